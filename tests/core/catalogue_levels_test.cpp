// Catalogues, level rules, number formatting and palettes.
#include <cmath>
#include <set>

#include "core/catalogue.h"
#include "core/levels.h"
#include "fixture.h"

namespace coretest {
namespace {

// For tests that need the tables filled; those written with plain TEST below do without this
// set-up.
class CatalogueTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The store has to be loaded before initData, which takes the player's owned rows and feature
    // counts from it.
    settings.load();
    initData();
  }
};

TEST(GetCategory, NamesOneToFiveOnly) {
  EXPECT_EQ(getCategory(1), "games");
  EXPECT_EQ(getCategory(4), "social network");
  EXPECT_EQ(getCategory(5), "news & info");
  // The numbers just outside 1 to 5 and a negative one must give an empty result, not a
  // neighbouring name.
  for (int n : {0, 6, -1}) EXPECT_FALSE(getCategory(n)) << n;
}

TEST_F(CatalogueTest, CategoriesAsTabled) {
  ASSERT_EQ(categories.size(), 5u);
  // Categories and their features count from 1, so feature[8] is the last of eight. Only the first
  // category has eight; the others have seven.
  EXPECT_EQ(categories[1].feature.size(), 8u);
  for (int c = 2; c <= 5; ++c) EXPECT_EQ(categories[c].feature.size(), 7u);
  EXPECT_EQ(categories[1].feature[8], "Interstitial Ads");
  EXPECT_EQ(categories[1].cost[7], 400);
  EXPECT_EQ(categories[5].complexity[5], 4);
  // The three lists run in parallel: one index gives a feature's name, cost and complexity, so a
  // list of another length would pair them wrongly.
  for (const auto& c : categories) {
    EXPECT_EQ(c.complexity.size(), c.feature.size());
    EXPECT_EQ(c.cost.size(), c.feature.size());
  }
}

TEST_F(CatalogueTest, ShopRowsFillEveryRoleTheShopReliesOn) {
  // ASSERT, because the checks below index rows up to 27 directly.
  ASSERT_GE(shopitems.size(), 27u);
  const ShopItem& book = shopitems[2];
  EXPECT_EQ(book.title1, "Book: Advanced C+++");
  EXPECT_EQ(book.price, 100);
  EXPECT_EQ(shopitems[5].unlockon, 4);
  // Row 1 is a heading, which is why the loop over the upgrades starts at row 2.
  EXPECT_EQ(shopitems[1].itemtype, ItemType::Heading);

  struct Special {
    int index;
    ItemType itemtype;
    int energy;
  } specials[] = {{constants.fbID, ItemType::FreeReward, 3},
                  {constants.twitterID, ItemType::FreeReward, 3},
                  {constants.videoadID, ItemType::FreeReward, 1},
                  {constants.freeenergy, ItemType::Heading, 0}};
  // Collects the four row numbers; a set drops duplicates, so a size of 4 at the end proves that
  // no two of the constants point at the same row.
  std::set<int> indices;
  for (const auto& s : specials) {
    ASSERT_TRUE(shopitems.has(s.index)) << s.index;
    EXPECT_GT(s.index, 27) << "rows 2 to 27 have fixed roles";
    EXPECT_EQ(shopitems[s.index].itemtype, s.itemtype);
    EXPECT_EQ(shopitems[s.index].energy, s.energy);
    indices.insert(s.index);
  }
  EXPECT_EQ(indices.size(), 4u);

  // Upgrades unlock only on levels whose level-up announces new items (or the given rows' own).
  const std::set<int> announced = {1, 2, 3, 4, 6, 8, 10, 11, 12, 15, 20};
  for (int i = 2; i <= 27; ++i) {
    const ShopItem& row = shopitems[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(row.itemtype, ItemType::Upgrade);
    EXPECT_GT(row.price, 0);
    EXPECT_GT(row.energy, 0);
    EXPECT_GT(row.xp, 0);
    EXPECT_FALSE(row.icon.empty());
    // The limit counts bytes, so a character outside ASCII would use up more than one of the 22.
    EXPECT_LE(row.title1.size(), 22u);
    EXPECT_LE(row.title2.size(), 22u);
    EXPECT_TRUE(announced.count(row.unlockon));
  }
  // A row that needs another is never offered before it.
  const std::pair<int, int> needs[] = {{9, 8},  {10, 9},  {11, 10}, {12, 11}, {15, 14}, {16, 21}, {18, 17},
                                       {20, 3}, {22, 16}, {23, 15}, {24, 14}, {26, 3},  {27, 13}};
  // In {9, 8}, row 9 needs row 8, so its unlock level may equal that of row 8 but not be lower.
  // The needed row can stand later in the table, as in {16, 21}, so row order alone proves
  // nothing.
  for (auto [row, needed] : needs) EXPECT_GE(shopitems[row].unlockon, shopitems[needed].unlockon) << row;
}

// A kind comes back from its number (the purchase question's parameter); a number that names none,
// however odd, comes back as nothing.
TEST(ItemTypeOf, NamesTheThreeKindsAndNothingElse) {
  EXPECT_EQ(itemTypeOf(1), ItemType::Upgrade);
  EXPECT_EQ(itemTypeOf(97), ItemType::FreeReward);
  EXPECT_EQ(itemTypeOf(99), ItemType::Heading);
  // 97.5 must not be cut down to 97 and taken for a free reward. 1e300 and NaN do not fit an int,
  // and a plain cast of them has no defined result in C++.
  for (double n : {0.0, 2.0, 98.0, -1.0, 97.5, 1e300, -1e300, std::nan("")})
    EXPECT_EQ(itemTypeOf(n), std::nullopt) << n;
}

TEST_F(CatalogueTest, OwnedRowsLoadButTheVideoIsOfferedAgainEachStart) {
  // The starting point, before the test writes anything: the last row is not owned and the last
  // category offers three features.
  EXPECT_EQ(settings.get("player.items[" + std::to_string(shopitems.size()) + "]"), Value(0));
  EXPECT_EQ(settings.get("player.catfeatures[5]"), Value(3));
  settings.set("player.items[8]", 1);
  settings.set("player.items[" + std::to_string(constants.videoadID) + "]", 1);
  settings.set("player.catfeatures[2]", 5);
  settings.set("player.catfeatures[3]", 99);
  // A second initData plays the next start of the game over the values just stored. Row 8 keeps
  // its 1, while the video row is put back to 0 both in memory and in the store.
  initData();
  EXPECT_EQ(player.items[8], 1);
  EXPECT_EQ(player.items[constants.videoadID], 0);
  EXPECT_EQ(settings.get("player.items[" + std::to_string(constants.videoadID) + "]"), Value(0));
  EXPECT_EQ(player.catfeatures[2], 5);
  // Category 3 has seven features, so the stored 99 falls back to the starting 3, while the 5
  // stored for category 2 is within range and kept.
  EXPECT_EQ(player.catfeatures[3], 3) << "more features than the category has reads as absent";
}

// The rule is 10 * level + 10: level 4 needs 50 and level 99 needs 1000.
TEST(FindXP, TenMorePerLevel) {
  EXPECT_EQ(findXP(1), 20);
  EXPECT_EQ(findXP(2), 30);
  EXPECT_EQ(findXP(4), 50);
  EXPECT_EQ(findXP(99), 1000);
}

TEST_F(CatalogueTest, UnlocksClimbFromANewGame) {
  player.catfeatures.assign(5, 3);
  // Indexed by level, hence 32 entries for a highest level of 31. Levels not filled in below, such
  // as 13 and 17, expect a default Unlocks.
  Unlocks expect[32];
  expect[2] = {1, 1, 0, 0};
  expect[5] = {1, 1, 0, 0};
  expect[10] = {0, 1, 1, 1};
  expect[15] = {0, 1, 1, 1};
  for (int l : {3, 4, 6, 8, 11, 12, 20}) expect[l] = {0, 0, 1, 1};
  for (int l : {7, 9, 14, 16, 19, 21, 25, 27, 29}) expect[l] = {0, 0, 0, 1};
  // The levels must be climbed in order on one player, because unlockItems raises the player's
  // limits as it goes and the totals after the loop are the sum of these calls.
  for (int level = 2; level <= 31; ++level) {
    EXPECT_EQ(unlockItems(level), expect[level]) << "level " << level;
    if (level == 2) {
      EXPECT_EQ(player.skill_cat_limit, 4);
    }
    if (level == 28) {
      // The price skill stands at 19 here and ends at 20, so its last step comes at one of levels
      // 29 to 31.
      EXPECT_EQ(player.skill_price, 19);
    }
  }
  EXPECT_EQ(player.skill_cat_limit, 5);
  EXPECT_EQ(player.skill_price, 20);
  // The counts start at 3 and end at 7. For games that is one short of the eight features in its
  // table; for the others it is the full seven.
  EXPECT_EQ(player.catfeatures[1], 7) << "the eighth games feature is never offered";
  for (int c = 2; c <= 5; ++c) EXPECT_EQ(player.catfeatures[c], 7);
  // The test saves nothing itself, so these values show that unlockItems writes the new limits to
  // the store as well as to the player.
  EXPECT_EQ(settings.get("player.skill_price"), Value(20));
  EXPECT_EQ(settings.get("player.catfeatures[4]"), Value(7));
  EXPECT_EQ(settings.get("player.skill_cat_limit"), Value(5));

  // At the limit the flag still announces a category, and nothing rises.
  EXPECT_EQ(unlockItems(5), (Unlocks{1, 1, 0, 0}));
  EXPECT_EQ(player.skill_cat_limit, 5);
}

TEST(AddCommas, GroupsTheWholePartOnly) {
  // The minus sign is not counted as a digit when grouping, decimals stay ungrouped, and 1e15 is
  // written out in full without an exponent.
  struct Case {
    double value;
    const char* text;
  } numbers[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {86400, "86,400"},
                 {1000000, "1,000,000"},
                 {-1234, "-1,234"},
                 {1234.5, "1,234.5"},
                 {-0.25, "-0.25"},
                 {1e15, "1,000,000,000,000,000"}};
  for (const auto& c : numbers) EXPECT_EQ(addCommas(c.value), c.text) << c.value;
  // The text form picks the first number out of its surroundings: "$12345 coins" gives "12,345". A
  // minus counts only directly before a digit, so "a-b1000" loses it, a point with no digits after
  // it is dropped, and text without a number gives an empty string.
  struct TextCase {
    const char* in;
    const char* out;
  } texts[] = {{"86400", "86,400"}, {"-1234.5678", "-1,234.5678"}, {"$12345 coins", "12,345"},
               {"12.", "12"},       {"a-b1000", "1,000"},          {"none", ""}};
  for (const auto& c : texts) EXPECT_EQ(addCommas(std::string(c.in)), c.out) << c.in;
}

TEST(Themes, SixPalettesWithTheirShadesAndOneTranslucentKey) {
  // There is no fixture here, so the globals are put to their start values first, theme 1 among
  // them.
  resetState();
  ASSERT_EQ(theme.size(), 6u);
  EXPECT_EQ(player.theme, 1);
  // Channels are stored as fractions from 0 to 1. Adding 0.5 rounds to the nearest byte; without
  // it, a value that comes back as 63.999 would be cut to 63.
  auto byte = [](double v) { return static_cast<int>(v * 255 + 0.5); };
  EXPECT_EQ(byte(theme[1].gray1.g), 64);
  EXPECT_EQ(byte(theme[4].gray3.r), 120);
  EXPECT_EQ(byte(theme[6].btn7.g), 181);
  for (int t = 1; t <= 6; ++t) {
    const Palette& p = theme[t];
    EXPECT_EQ(p.halfgray2.r, p.gray2.r);
    EXPECT_EQ(byte(p.halfgray2.a), 192);
    EXPECT_EQ(byte(p.halfblack.a), 128);
    // One of the two keys is see-through in each palette: btn4 in palettes 3 and 6, btn8 in the
    // other four, at 144 of 255.
    const bool btn4Translucent = t == 3 || t == 6;
    EXPECT_EQ(byte(p.btn4.a), btn4Translucent ? 144 : 255) << t;
    EXPECT_EQ(byte(p.btn8.a), btn4Translucent ? 255 : 144) << t;
  }
  // The roles every palette shares, with their opacity.
  const struct {
    const char* role;
    int r, g, b, a;
  } shared[] = {{"black", 0, 0, 0, 255},           {"white", 255, 255, 255, 255},
                {"red", 255, 0, 0, 255},           {"green", 0, 255, 0, 255},
                {"halfblack", 0, 0, 0, 128},       {"halfred", 255, 0, 0, 192},
                {"halfwhite", 255, 255, 255, 128}, {"halfgreen", 0, 255, 0, 192},
                {"textblack", 0, 0, 0, 255},       {"textwhite", 255, 255, 255, 255},
                {"textgreen", 0, 255, 0, 255},     {"textyellow", 255, 255, 0, 255},
                {"textcyan", 0, 253, 255, 255},    {"textlightyellow", 253, 240, 138, 255},
                {"textblue", 0, 0, 255, 255}};
  for (int t = 1; t <= 6; ++t) {
    for (const auto& role : shared) {
      // The role is looked up by its name, so a null result means the palette has no such role and
      // must stop the test before it is dereferenced.
      const Color* c = paletteRole(theme[t], role.role);
      ASSERT_NE(c, nullptr) << role.role;
      // Comparing all four channels as one vector makes a failure print the whole colour, not just
      // the first channel that differs.
      EXPECT_EQ(std::vector<int>({byte(c->r), byte(c->g), byte(c->b), byte(c->a)}),
                std::vector<int>({role.r, role.g, role.b, role.a}))
          << "theme " << t << " " << role.role;
    }
  }
}

}  // namespace
}  // namespace coretest
