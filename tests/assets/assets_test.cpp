// The shipped assets: every file the game names is there, in both resolutions, sprite sheets
// are laid out exactly as the game plays them, and the effect files carry every field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assets/asset_manifest.h"

namespace {

using assets_test::assetManifest;
using assets_test::assetsDir;
using assets_test::PixelSize;
using assets_test::pngSize;
using assets_test::scaledName;

// Reads the whole file as raw bytes; binary mode keeps line ends from being translated, which the
// signature checks below depend on. A file that cannot be opened comes back as an empty string, so
// the callers' size and emptiness checks also catch a missing file.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Images the game asks for by name, numbered families spelled out.
std::vector<std::string> imagesTheGameNames() {
  std::vector<std::string> names = {"load_bg.png",
                                    "load_logo.png",
                                    "art/anim_coin.png",
                                    "art/anim_energy.png",
                                    "art/bg_lines2.png",
                                    "art/bg_main.png",
                                    "art/bg_panel_bug.png",
                                    "art/bg_pop.png",
                                    "art/icon_app_categories.png",
                                    "art/icon_app_features.png",
                                    "art/icon_app_items.png",
                                    "art/icon_app_prices.png",
                                    "art/icon_apps.png",
                                    "art/icon_arrow.png",
                                    "art/icon_bug.png",
                                    "art/icon_campaign.png",
                                    "art/icon_cancel.png",
                                    "art/icon_charts.png",
                                    "art/icon_continue.png",
                                    "art/icon_delete.png",
                                    "art/icon_launch.png",
                                    "art/icon_newapp.png",
                                    "art/icon_next.png",
                                    "art/icon_offline.png",
                                    "art/icon_okay.png",
                                    "art/icon_shop.png",
                                    "art/icon_smile1.png",
                                    "art/icon_update.png",
                                    "art/item_badge_onlinemktg.png",
                                    "art/item_beach.png",
                                    "art/item_book_cplus.png",
                                    "art/item_book_meditation.png",
                                    "art/item_book_ux.png",
                                    "art/item_city.png",
                                    "art/item_iguana.png",
                                    "art/item_pet_turtle.png",
                                    "art/item_plant.png",
                                    "art/item_robot.png",
                                    "art/item_window.png",
                                    "art/na_bglist.png",
                                    "art/na_btnicon.png",
                                    "art/na_btnicon_android.png",
                                    "art/na_iconmask.png",
                                    "art/na_iconmask_android.png",
                                    "art/na_textbox.png",
                                    "art/option_off.png",
                                    "art/option_on.png",
                                    "art/pbar_mask.png",
                                    "art/sprite_clap.png",
                                    "art/sprite_dance1.png",
                                    "art/sprite_dance2.png",
                                    "art/sprite_dance3.png",
                                    "art/sprite_jump.png",
                                    "art/tab_ptr.png",
                                    "art/title_app.png",
                                    "art/title_ovrelund.png"};
  // A stem and its last number, counted from 1: {"art/symbol", 17} becomes art/symbol1.png to
  // art/symbol17.png. When a family grows, raise its number here or the new images go unchecked by
  // this list.
  const std::vector<std::pair<std::string, int>> families = {
      {"art/symbol", 17},           {"art/avatar", 20},     {"art/sprite_head", 4}, {"art/monitor", 4},
      {"art/tutorial_balloon", 26}, {"art/icon_appshop", 6}};  // tier t and t + 1, t up to 5
  for (const auto& [stem, last] : families)
    for (int n = 1; n <= last; ++n) names.push_back(stem + std::to_string(n) + ".png");
  // These rows share a prefix as the families do, but end in a word: "book" becomes
  // art/shop_icon_book.png.
  for (const char* row : {"book",   "online", "badge",  "robot",    "appshop",  "chair",     "monitor",
                          "window", "turtle", "iguana", "plant",    "campaign", "wallpaper", "floor",
                          "themes", "coffee", "desk",   "facebook", "twitter",  "video",     "energy"})
    names.push_back(std::string("art/shop_icon_") + row + ".png");
  return names;
}

// Compares one way only: a name in the list must be in the manifest, while a manifest image that
// the list lacks is not reported.
TEST(Assets, EveryImageTheGameNamesIsInTheManifest) {
  const auto manifest = assetManifest();
  // A missing manifest.txt reads as an empty set. Stopping here gives one clear message instead of
  // a failure for each name in the list.
  ASSERT_FALSE(manifest.empty()) << "tools/art/manifest.txt is missing or empty";
  for (const auto& name : imagesTheGameNames()) EXPECT_TRUE(manifest.count(name)) << name;
}

// Walks the manifest and not the list above, so images the list lacks are measured too. With an
// empty manifest the loop has nothing to do; the test before this one reports that case.
TEST(Assets, EveryManifestImageShipsPlainTwiceAndFourTimesTheSize) {
  for (const auto& name : assetManifest()) {
    const auto plain = pngSize(assetsDir() / name);
    // ASSERT leaves the test at the first unreadable image, so the optional is never dereferenced
    // empty below.
    ASSERT_TRUE(plain) << name << " is missing or not a PNG";
    // A width of 0 has to be ruled out on its own: 0 times 2 is still 0, so the comparison with
    // the larger files would accept it.
    EXPECT_GT(plain->width, 0u) << name;
    for (int k : {2, 4}) {
      const auto scaled = pngSize(assetsDir() / scaledName(name, k));
      ASSERT_TRUE(scaled) << scaledName(name, k) << " is missing or not a PNG";
      // A plain image of 240 x 40 needs twins of exactly 480 x 80 and 960 x 160. The parentheses
      // around PixelSize{...} are required, because the macro would otherwise split its arguments
      // at the comma inside the braces.
      EXPECT_EQ(*scaled, (PixelSize{plain->width * k, plain->height * k})) << scaledName(name, k);
    }
  }
}

TEST(Assets, SpriteSheetsHoldTheirFramesExactly) {
  struct Sheet {
    const char* file;
    std::uint32_t frameW, frameH, frames, sheetW, sheetH;  // sheet 0 x 0: one row of frames
  };
  // The sheet size is written out as well as the frame size, so a different grid with the same
  // number of cells fails. For sprite_dance1, 996 / 249 = 4 columns and 930 / 310 = 3 rows, which
  // hold its 12 frames.
  const Sheet sheets[] = {
      {"art/sprite_dance1.png", 249, 310, 12, 996, 930}, {"art/sprite_dance2.png", 160, 330, 15, 800, 990},
      {"art/sprite_dance3.png", 215, 325, 8, 860, 650},  {"art/sprite_jump.png", 170, 412, 8, 680, 824},
      {"art/anim_energy.png", 40, 40, 6, 240, 40},       {"art/anim_coin.png", 40, 40, 6, 240, 40},
      {"art/sprite_clap.png", 137, 320, 4, 0, 0},
  };
  for (const auto& s : sheets) {
    const auto size = pngSize(assetsDir() / s.file);
    ASSERT_TRUE(size) << s.file;
    // A sheetW of 0 selects the single row: sprite_clap is 137 * 4 = 548 wide and 320 high.
    const PixelSize expected =
        s.sheetW ? PixelSize{s.sheetW, s.sheetH} : PixelSize{s.frameW * s.frames, s.frameH};
    EXPECT_EQ(*size, expected) << s.file << " is " << size->width << "x" << size->height;
    // Frames run left to right, top to bottom: the grid must hold them all with no empty row.
    const std::uint32_t cols = size->width / s.frameW, rows = size->height / s.frameH;
    // The divisions above drop any remainder, so a sheet with part of a frame left over would
    // still give a plausible grid. These two checks refuse it.
    EXPECT_EQ(size->width % s.frameW, 0u) << s.file;
    EXPECT_EQ(size->height % s.frameH, 0u) << s.file;
    EXPECT_GE(cols * rows, s.frames) << s.file;
    // Unused cells must be fewer than one row: 12 frames in a 4 x 4 grid leave 4 cells, which is
    // not below 4 columns, so that fails. The subtraction is unsigned; with too few cells it wraps
    // to a huge number and this check fails along with the one before.
    EXPECT_LT(cols * rows - s.frames, cols) << s.file;
  }
}

// Checks a [low, high] pair; equal ends are allowed, for a value that does not vary. A failed
// ASSERT leaves only this helper, and the calling test goes on with its next line.
void expectRange(const nlohmann::json& v, const std::string& what) {
  ASSERT_TRUE(v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) << what;
  EXPECT_LE(v[0].get<double>(), v[1].get<double>()) << what << " runs backwards";
}

TEST(Assets, EffectFilesCarryEveryFieldTheEmitterReads) {
  const auto manifest = assetManifest();
  for (const char* file : {"explode.json", "pop.json", "dollars.json"}) {
    // Adds the file name to the failures of this round, since most messages below name only the
    // field.
    SCOPED_TRACE(file);
    const auto text = readFile(assetsDir() / file);
    ASSERT_FALSE(text.empty());
    // With exceptions turned off, malformed text gives a discarded value instead of a throw, and
    // is_object() is false for it.
    const auto fx = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(fx.is_object()) << "does not parse";

    // The contains() test must come first here and below: on a json object that is not const, []
    // with an absent key inserts a null entry.
    ASSERT_TRUE(fx.contains("texture") && fx["texture"].is_string());
    EXPECT_TRUE(manifest.count(fx["texture"].get<std::string>())) << "texture not shipped";
    // A whole number written as 20.0 is refused, because the parser stores it as a floating-point
    // value.
    ASSERT_TRUE(fx.contains("count") && fx["count"].is_number_integer());
    EXPECT_GT(fx["count"].get<int>(), 0);
    // Zero is accepted for these two, unlike for the count above.
    for (const char* field : {"duration", "radius"}) {
      ASSERT_TRUE(fx.contains(field) && fx[field].is_number()) << field;
      EXPECT_GE(fx[field].get<double>(), 0) << field;
    }
    for (const char* field : {"lifetime", "speed", "angle"}) {
      ASSERT_TRUE(fx.contains(field)) << field;
      expectRange(fx[field], field);
    }
    // The range check has already put the low end at or below the high end, so a positive low end
    // makes the whole range positive.
    EXPECT_GT(fx["lifetime"][0].get<double>(), 0) << "particles that never live";
    ASSERT_TRUE(fx.contains("gravity") && fx["gravity"].is_array() && fx["gravity"].size() == 2);
    ASSERT_TRUE(fx.contains("scale") && fx["scale"].is_array() && fx["scale"].size() == 2);
    // The scale is a pair of pairs, one range for the start and one for the end, so [[0.5, 1], [0,
    // 0.2]] passes and a flat [0.5, 1] fails.
    expectRange(fx["scale"][0], "scale start");
    expectRange(fx["scale"][1], "scale end");
    ASSERT_TRUE(fx.contains("alpha") && fx["alpha"].is_array() && fx["alpha"].size() == 2);
    ASSERT_TRUE(fx.contains("colors") && fx["colors"].is_array() && !fx["colors"].empty());
    // Colours are four fractions from 0 to 1, so a channel written as 255 fails. The number check
    // runs before the comparisons, which keeps a string from being compared with a number.
    for (const auto& c : fx["colors"]) {
      ASSERT_TRUE(c.is_array() && c.size() == 4) << c.dump();
      for (const auto& part : c) EXPECT_TRUE(part.is_number() && part >= 0 && part <= 1) << c.dump();
    }
    ASSERT_TRUE(fx.contains("blend") && fx["blend"].is_string());
    EXPECT_TRUE(fx["blend"] == "add" || fx["blend"] == "normal") << fx["blend"];
  }
}

TEST(Assets, EverySoundOfTheSoundTableShips) {
  for (const char* file :
       {"track_main.mp3", "track_game.mp3", "sfx_keyboard1.mp3", "sfx_error.mp3", "sfx_slide.mp3",
        "sfx_popout.mp3", "sfx_coin.mp3", "sfx_addxp.mp3", "sfx_levelup.mp3", "sfx_appcomplete.mp3",
        "sfx_beep1.mp3", "sfx_beep2.mp3", "sfx_beep3.mp3", "sfx_cheer.mp3", "sfx_droptable.mp3",
        "sfx_thud.mp3", "sfx_fallwhistle.mp3", "sfx_conk.mp3"}) {
    const auto data = readFile(assetsDir() / file);
    // An absent file has size 0 and stops here, which also keeps data[0] and data[1] in range. The
    // casts below are needed where char is signed: the byte 0xff would read as -1 and never equal
    // 0xff.
    ASSERT_GT(data.size(), 64u) << file;
    // An ID3 tag, or straight into an MPEG frame (11 sync bits).
    const bool mp3 = data.rfind("ID3", 0) == 0 || (static_cast<unsigned char>(data[0]) == 0xff &&
                                                   (static_cast<unsigned char>(data[1]) & 0xe0) == 0xe0);
    EXPECT_TRUE(mp3) << file << " is not an MP3";
  }
  // substr(0, 4) is valid even on an empty string, so a missing file fails the comparison and does
  // not throw.
  EXPECT_EQ(readFile(assetsDir() / "alarm.caf").substr(0, 4), "caff") << "alarm.caf is not a CAF file";
}

TEST(Assets, TheFontShipsWithItsLicence) {
  const auto font = readFile(assetsDir() / "chava.regular.ttf");
  ASSERT_GT(font.size(), 12u);
  // The length 4 has to be given: the literal begins with a zero byte, and without a length the
  // string would be empty.
  EXPECT_EQ(font.substr(0, 4), std::string("\x00\x01\x00\x00", 4)) << "not a TrueType font";
  // A missing licence file reads as empty text, where find() returns npos, so this line checks
  // both presence and content.
  EXPECT_NE(readFile(assetsDir() / "FONT-LICENSE.txt").find("Open Font License"), std::string::npos);
}

TEST(Assets, PngSizeRejectsWhatIsNotAPng) {
  const auto dir = std::filesystem::temp_directory_path() / "ovrelund_assets_test";
  std::filesystem::create_directories(dir);
  // The cases stop pngSize at different steps. The first two are shorter than the 24 bytes it
  // reads, jpeg.png is long enough (44 bytes) but has the wrong signature, and nohdr.png has the
  // right signature with IDAT where IHDR belongs. Strings with zero bytes inside carry their
  // length, 16 for the last one: 8 of signature, 4 of chunk length, 4 of chunk type.
  const std::pair<const char*, std::string> cases[] = {
      {"empty.png", ""},
      {"short.png", std::string("\x89PNG\r\n\x1a\n", 8)},
      {"jpeg.png", std::string("\xff\xd8\xff\xe0") + std::string(40, '\0')},
      {"nohdr.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(16, '\x01')},
  };
  for (const auto& [name, bytes] : cases) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before pngSize opens it.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    EXPECT_FALSE(pngSize(dir / name)) << name;
  }
  // A file that cannot be opened gives the same empty result as a malformed one. The checks are
  // EXPECT, so a failure still reaches the clean-up below.
  EXPECT_FALSE(pngSize(dir / "absent.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
