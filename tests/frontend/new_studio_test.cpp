// A first run through the title screen and both new-studio screens, as a player goes.
#include "frontend_fixture.h"

using NewStudioTest = FrontendTest;

TEST_F(NewStudioTest, FirstRunFromTitleThroughNameAndFundsToDashboard) {
  openTitle();
  calls();
  cmd("tap play");
  cmd("tap play");  // a second quick tap changes nothing
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_devname");
  auto c = calls();
  EXPECT_EQ(count(c, item("Start new game")), 1);

  cmd("type Fourteen chars");
  cmd("type x");  // the fifteenth character is cut
  EXPECT_EQ(driver::find("name_field")->content(), "Fourteen chars");
  cmd("erase 6");
  calls();
  cmd("type !");  // refused with the error sound, the text as it was
  EXPECT_EQ(driver::find("name_field")->content(), "Fourteen");
  EXPECT_EQ(count(calls(), "sfx_error"), 1);
  cmd("type Co");
  cmd("enter");
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_funds");
  // The name waits for the funds: a studio is saved whole or not at all.
  EXPECT_EQ(get("player.name"), std::string("FourteenCo"));
  EXPECT_EQ(get("player.joined"), std::string("3 7, 2020"));
  EXPECT_TRUE(saved("player.name").is_null() || saved("player.name") == "");

  EXPECT_TRUE(showsText("Savings: 1,499"));
  cmd("tap option1");
  cmd("tap option3");  // only the first choice counts
  cmd("tap option2");
  EXPECT_EQ(saved("player.money"), 1499);
  EXPECT_EQ(saved("player.networth"), 1499);
  EXPECT_EQ(saved("player.name"), std::string("FourteenCo"));
  EXPECT_EQ(saved("player.joined"), std::string("3 7, 2020"));
  EXPECT_EQ(driver::find("money")->content(), "1,499");
  c = calls();
  EXPECT_EQ(count(c, item("Chose Option 1")), 1);
  EXPECT_EQ(count(c, "ITEM_NAME=Chose Option"), 1);
  cmd("wait 1500");
  EXPECT_EQ(sceneName(), "m_funds");  // the coins fly for two seconds
  cmd("wait 800");
  EXPECT_EQ(sceneName(), "m_menu");
}

TEST_F(NewStudioTest, SuggestionsChangeEveryThreeSecondsUntilSubmitted) {
  open("m_devname", 100);
  EXPECT_FALSE(visible("suggestion"));
  cmd("wait 3000");
  ASSERT_TRUE(visible("suggestion"));
  EXPECT_EQ(driver::find("suggestion")->content().rfind("Suggestion: ", 0), 0u);
  int slides = 0;
  for (int i = 0; i < 3; ++i) {
    calls();
    cmd("wait 3000");
    slides += count(calls(), "sfx_slide");
  }
  EXPECT_EQ(slides, 3);
  cmd("enter");  // an empty name is accepted
  calls();
  cmd("wait 6000");
  EXPECT_EQ(count(calls(), "sfx_slide"), 0);
  EXPECT_EQ(get("player.name"), std::string(""));
}

TEST_F(NewStudioTest, FundsAmountsAreFixedAtBuildAndAddToMoneyAlreadyThere) {
  player.money = 1;  // a replayed new game
  open("m_funds");
  EXPECT_TRUE(showsText("Savings: 1,499"));
  cmd("tap option1");
  EXPECT_EQ(saved("player.money"), 1500);
  EXPECT_EQ(saved("player.networth"), 1500);

  // The draws stay inside their bands and change from one visit to the next.
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    open("m_funds");
    std::string t = driver::find("option2_title")->content();
    int amount = std::stoi(t.substr(t.find(": ") + 2).erase(1, 1));
    EXPECT_GE(amount, 2500);
    EXPECT_LE(amount, 3000);
    seen.insert(t);
    std::string f = driver::find("option3_title")->content();
    int borrowed = std::stoi(f.substr(f.find(": ") + 2).erase(1, 1));
    EXPECT_GE(borrowed, 4500);
    EXPECT_LE(borrowed, 5500);
  }
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(NewStudioTest, PlayWithANameResumesTheGame) {
  player.name = "Blue Teapot";
  openTitle();
  calls();
  cmd("tap play");
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_menu");
  EXPECT_EQ(count(calls(), item("Resume game")), 1);
}
