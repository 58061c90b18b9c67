// The three wizard steps, driven as a player would: the title rule, the running totals of the
// design, the refusals, and Okay writing the app record once.
#include <gtest/gtest.h>

#include "economy/lifecycle.h"
#include "making/title_rules.h"
#include "making_fixture.h"
#include "platform/system.h"

namespace {

using WizardTest = MakingFixture;

// Counts the log lines that name the error sound; each comparison adds 1 or 0. Since reading the
// log empties it, a count covers the time since the previous read.
int errorSounds(const nlohmann::json& calls) {
  int n = 0;
  for (const auto& c : calls) n += c.get<std::string>().find("sfx_error") != std::string::npos;
  return n;
}

TEST(TitleRule, CutsAndRemovesWithoutSplittingCharacters) {
  struct Case {
    std::string in, out;
    bool cut, removed;
  } cases[] = {
      {"My App", "My App", false, false},
      {"abcdefghijklmno", "abcdefghijklmn", true, false},
      {"ab-cd", "abcd", false, true},
      {"   ", "   ", false, false},  // spaces only are a title, kept as they are
      {"Caf\xC3\xA9 Bar", "Caf Bar", false, true},
      // 13 letters and a two-byte letter make 14 characters: nothing is cut, the letter goes.
      {"abcdefghijklm\xC3\xA9", "abcdefghijklm", false, true},
      {"abcdefghijklmn\xC3\xA9", "abcdefghijklmn", true, false},
      {"a\xF0\x9F\x98\x80!b", "ab", false, true},
  };
  for (const auto& c : cases) {
    // The limit counts characters, not bytes, and cutting comes before removing. With 14 letters
    // and an accented one, the accented letter is the fifteenth and falls to the cut, so removed
    // stays false.
    TitleEdit e = applyTitleRule(c.in, 14);
    EXPECT_EQ(e.text, c.out) << c.in;
    EXPECT_EQ(e.cut, c.cut) << c.in;
    EXPECT_EQ(e.removed, c.removed) << c.in;
  }
}

TEST_F(WizardTest, TypingIsCorrectedOnTheSpotWithOneErrorSoundPerChange) {
  openWizard(1);
  cmd("tap title");
  // This title is exactly 14 characters long, the most that fits, so one more digit must be
  // dropped with a sound.
  cmd("type Quick Notes 12");
  cmd("calls");
  cmd("type 3");  // the fifteenth character
  // The shared design does not take the text while it is being typed; the title arrives there when
  // the step is left with Enter or Next.
  EXPECT_EQ(get("newapp.title"), "");
  EXPECT_EQ(driver::find("title")->content(), "Quick Notes 12");
  EXPECT_EQ(errorSounds(cmd("calls")["calls"]), 1);
  // Erasing three characters takes away " 12" and makes room, so the accented letter that follows
  // is refused for what it is and not for length.
  cmd("erase 3");
  cmd("type \xC3\xA9");
  EXPECT_EQ(driver::find("title")->content(), "Quick Notes");
  EXPECT_EQ(errorSounds(cmd("calls")["calls"]), 1);
  cmd("enter");
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "ov_appwiz2");
  EXPECT_EQ(get("newapp.title"), "Quick Notes");
}

// Every step's back (or cancel) and forward bars are the palette's see-through red and green.
TEST_F(WizardTest, TheBottomBarsAreHalfRedAndHalfGreen) {
  App& app = addFinishedApp("Bar Tone", 1, {1});
  app.price = 1;
  // The theme is set before the palette is fetched and the wizard opened, so both use the same
  // colours.
  player.theme = 4;
  const Palette& p = ui::palette();
  // The kind is checked before the cast, and a missing or different object yields a default
  // colour, so the comparison fails instead of the test crashing.
  auto fill = [](const char* id) {
    display::Object* o = driver::find(id);
    return o && o->kind() == display::Kind::Rect ? static_cast<display::Rect*>(o)->fill : display::Color{};
  };
  // The screen and the palette use two different colour types, so they are compared channel by
  // channel, alpha included.
  auto same = [](const display::Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  openWizard(1);
  EXPECT_TRUE(same(fill("cancel"), p.halfred));
  EXPECT_TRUE(same(fill("next"), p.halfgreen));
  // The first pass moves to step 2, whose forward bar is "next", and the second to step 3, where
  // it is "okay".
  for (const char* forward : {"next", "okay"}) {
    SCOPED_TRACE(forward);
    next();
    EXPECT_TRUE(same(fill("back"), p.halfred));
    EXPECT_TRUE(same(fill(forward), p.halfgreen));
  }
  EXPECT_LT(p.halfred.a, 1.0);
}

TEST_F(WizardTest, EmptyTitleFlashesTheBoxAndStays) {
  openWizard(1);
  cmd("calls");
  cmd("tap next");
  auto* box = static_cast<display::Image*>(driver::find("title_box"));
  // Checked straight after the tap, before the flash fades: a low green channel means the box has
  // turned red. After 600 ms it is back at 1.
  EXPECT_LT(box->fill.g, 0.5);
  EXPECT_EQ(errorSounds(cmd("calls")["calls"]), 1);
  cmd("wait 600");
  EXPECT_EQ(box->fill.g, 1);
  EXPECT_EQ(sceneName(), "ov_appwiz1");

  // Going back from step 2 shows an empty input again, and Next refuses again.
  nameTheApp("Pocket Chef");
  cmd("tap back");
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "ov_appwiz1");
  EXPECT_EQ(driver::find("title")->content(), "");
  next();
  EXPECT_EQ(sceneName(), "ov_appwiz1");
}

TEST_F(WizardTest, CancelOfAnUpdateForgetsTheUpdate) {
  addFinishedApp("Snap Fix", 2, {1, 2});
  openWizard(1);
  // Opening the wizard on a slot that already holds an app makes it an update, with the old title
  // filled in.
  EXPECT_EQ(get("newapp.update"), 1);
  EXPECT_EQ(driver::find("title")->content(), "Snap Fix");
  EXPECT_TRUE(visible("text:Edit your app title?"));
  cmd("tap cancel");
  cmd("wait 300");
  // The flag lives in the shared design, which outlasts the scene, so cancelling has to clear it.
  EXPECT_EQ(get("newapp.update"), 0);
  EXPECT_EQ(sceneName(), "m_menu");
}

TEST_F(WizardTest, NewAppTotalsFollowTheTicksAndRefuseAnEmptyDesign) {
  // Opens four features of category 1, so that the fourth can be ticked.
  player.catfeatures[1] = 4;
  openWizard(1);
  nameTheApp("Rocket Run");
  EXPECT_EQ(driver::find("category")->content(), "games");
  EXPECT_EQ(driver::find("cost")->content(), "200");
  EXPECT_EQ(driver::find("complexity")->content(), "Complexity: 3");
  EXPECT_EQ(fileOf("feature1_tick"), "art/option_on.png");
  cmd("tap feature2");
  cmd("tap feature4");
  // Feature 1 is ticked from the start with 200 and 3; the two further ticks add 600 and 8.
  EXPECT_EQ(driver::find("cost")->content(), "800");
  EXPECT_EQ(driver::find("complexity")->content(), "Complexity: 11");
  for (const char* f : {"feature1", "feature2", "feature4"}) cmd(std::string("tap ") + f);
  // With all three unticked both totals return to exactly 0, so a new design has no base charge,
  // and Next refuses it by flashing the list.
  EXPECT_EQ(driver::find("cost")->content(), "0");
  EXPECT_EQ(driver::find("complexity")->content(), "Complexity: 0");
  cmd("tap next");
  cmd("wait 100");
  EXPECT_LT(static_cast<display::Image*>(driver::find("feature_list"))->fill.g, 0.5);
  cmd("wait 600");
  EXPECT_EQ(sceneName(), "ov_appwiz2");

  // Category arrows stop at 1 and at the skill limit, and a change drops the ticks.
  cmd("tap cat_left");
  EXPECT_EQ(driver::find("category")->content(), "games");
  // The result must be the category at the skill limit, so taps beyond it do nothing.
  for (int i = 0; i < 4; ++i) cmd("tap cat_right");
  EXPECT_EQ(driver::find("category")->content(), getCategory(player.skill_cat_limit).value());
  // All ticks were off before the change, so this one shows that a new category begins with its
  // first feature chosen.
  EXPECT_EQ(fileOf("feature1_tick"), "art/option_on.png");
  EXPECT_EQ(get("newfeatures[1]"), 1);
}

TEST_F(WizardTest, NotEnoughMoneyRefusesButExactMoneyPasses) {
  // One coin less than the 200 the design costs, to test the edge of the rule.
  player.money = 199;
  openWizard(1);
  nameTheApp("Tight");
  cmd("tap next");
  // The short wait looks at the cost while it is still red; the 600 ms further down let the flash
  // end before the next try.
  cmd("wait 100");
  EXPECT_EQ(sceneName(), "ov_appwiz2");
  EXPECT_LT(static_cast<display::Text*>(driver::find("cost"))->fill.g, 0.5);
  // The money changes while the step is open, so Next has to compare with the current balance and
  // not with one read on entry.
  player.money = 200;
  cmd("wait 600");
  next();
  EXPECT_EQ(sceneName(), "ov_appwiz3");
  EXPECT_EQ(get("newapp.cost"), 200);
}

TEST_F(WizardTest, UpdateCostsAreMeasuredAgainstTheFeaturesBefore) {
  player.catfeatures[2] = 5;
  addFinishedApp("Lens Kit", 2, {1, 4, 5}).iap = 1;
  openWizard(1);
  next();
  // The first 12 characters are "Complexity: ", so what is left is the number: an unchanged update
  // reads 400/9.
  auto totals = [&] {
    return driver::find("cost")->content() + "/" + driver::find("complexity")->content().substr(12);
  };
  EXPECT_EQ(totals(), "400/9");
  cmd("tap feature2");
  EXPECT_EQ(totals(), "700/13");
  cmd("tap feature2");
  EXPECT_EQ(totals(), "400/9");
  // Unticking a feature the app already has raises both totals, by 200 and 3, because taking it
  // out is work too. Ticking it again brings back 400/9, so changes are measured from the released
  // app and do not pile up.
  cmd("tap feature1");
  EXPECT_EQ(totals(), "600/12");
  cmd("tap feature1");
  EXPECT_EQ(totals(), "400/9");
  // The update takes this value over from the app record.
  EXPECT_EQ(get("newapp.iap"), 1);
}

// An update while a launch or campaign boost runs: the boost still ends at the next day change,
// back to the rate it was raised from with the update's +1 on it.
TEST_F(WizardTest, AnUpdateDuringABoostKeepsItsRiseWhenTheBoostEnds) {
  App& app = addFinishedApp("Lens Kit", 2, {1});
  // The fall-back rate stays at the 5 set by the fixture. Okay then adds 1 to both, giving 16 and
  // 6, so the boost is still recognisable as one.
  app.conversionrate = 15;  // boosted from 5
  openWizard(1);
  next();
  next();
  cmd("tap okay");
  cmd("wait 800");
  EXPECT_EQ(saved("player.apps[1].conversionrate"), 16);
  EXPECT_EQ(saved("player.apps[1].lastconversionrate"), 6);

  // A day away; the dashboard settles it and runs the day change.
  systemevents::setListener(onSystemEvent);
  // The order matters: the clock moves between suspend and resume, so the game finds a day of
  // 86400 seconds gone when it wakes.
  cmd("event suspend");
  moveClock(86400);
  cmd("event resume");
  systemevents::setListener({});
  go("m_menu");
  cmd("wait 1500");
  EXPECT_EQ(get("player.apps[1].conversionrate"), 6) << "the boost ended, the update's rise stays";
  EXPECT_EQ(saved("player.apps[1].conversionrate"), 6);
}

TEST_F(WizardTest, OkayCommitsOnceAndOpensTheFirstStint) {
  openWizard(1);
  nameTheApp("Rocket Run");
  next();
  EXPECT_EQ(driver::find("price")->content(), "1");
  cmd("tap price_right");
  cmd("tap price_right");  // the skill allows 2
  EXPECT_EQ(driver::find("price")->content(), "2");
  cmd("tap price_left");
  cmd("tap price_left");
  // Three taps from a price of 2 go to 1 and to free, and the third has nowhere to go. The two
  // taps right then start from free and end at 2.
  cmd("tap price_left");
  EXPECT_EQ(driver::find("price")->content(), "free");
  EXPECT_FALSE(visible("price_coin"));
  cmd("tap price_right");
  cmd("tap price_right");
  cmd("calls");
  cmd("tap okay");
  // Okay is tapped twice at once and again 100 ms later, while the scene is changing. One app may
  // be created and the cost taken once, so money ends at 5000 - 200 = 4800.
  cmd("tap okay");
  cmd("wait 100");
  cmd("tap okay");
  int created = 0;
  auto calls = cmd("calls")["calls"];
  for (const auto& c : calls) created += c.get<std::string>().find("Create new app") != std::string::npos;
  EXPECT_EQ(created, 1) << calls.dump();
  EXPECT_EQ(saved("player.numapps"), 1);
  // The photo number moves on with each new app, even when no picture was picked.
  EXPECT_EQ(saved("player.appphotoID"), 2);
  EXPECT_EQ(saved("player.money"), 4800);
  EXPECT_EQ(saved("player.networth"), 4800);
  EXPECT_EQ(saved("player.apps[1].title"), "Rocket Run");
  EXPECT_EQ(saved("player.apps[1].complexity"), 3);
  EXPECT_EQ(saved("player.apps[1].progress"), 0);
  EXPECT_EQ(saved("player.apps[1].price"), 2);
  // The first rate for complexity 3 at a price of 2 is 1. Both rates start equal, which means that
  // no boost is running.
  EXPECT_EQ(saved("player.apps[1].conversionrate"), 1);
  EXPECT_EQ(saved("player.apps[1].lastconversionrate"), 1);
  EXPECT_EQ(saved("player.apps[1].feature[1]"), 1);
  // Features that were not chosen are saved as 0 too, up to the tenth.
  EXPECT_EQ(saved("player.apps[1].feature[10]"), 0);
  EXPECT_EQ(saved("player.apps[1].lifespan"), 8);
  cmd("wait 800");
  EXPECT_EQ(sceneName(), "m_game");
  EXPECT_EQ(get("newapp.update"), 0);
}

}  // namespace
