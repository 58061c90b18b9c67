// The options screen's switches and themes, and the credits page's way back.
#include "frontend_fixture.h"

using OptionsTest = FrontendTest;

namespace {

// The casts are unchecked, so `id` must name a group whose first child is a rectangle; that
// rectangle's fill carries the switch's state.
display::Color iconColour(const std::string& id) {
  auto* g = static_cast<display::Group*>(driver::find(id));
  return static_cast<display::Rect*>(g->child(0))->fill;
}
// Blue is not looked at: (0.9, 0.2, 0.8) counts as red, while (0.9, 0.9, 0.2) does not.
bool isRed(const display::Color& c) {
  return c.r > 0.5 && c.g < 0.5;
}

}  // namespace

TEST_F(OptionsTest, SwitchIconsShowTheirStateAndMusicFollowsAtOnce) {
  sfx = 1;
  music = 0;
  vibrate = 0;
  open("m_options");
  EXPECT_FALSE(isRed(iconColour("sound_icon")));
  EXPECT_TRUE(isRed(iconColour("music_icon")));
  calls();

  cmd("tap music");
  auto c = calls();
  EXPECT_EQ(count(c, "play track_main.mp3"), 1);
  EXPECT_EQ(saved("music"), 1);
  EXPECT_FALSE(isRed(iconColour("music_icon")));
  // Read while the music plays, because the stop below sets it back to 0 and the logged stop names
  // this channel.
  int channel = availableChannel;
  EXPECT_NE(channel, 0);
  cmd("tap music");
  c = calls();
  EXPECT_EQ(count(c, "sound: stop " + std::to_string(channel)), 1);
  EXPECT_EQ(availableChannel, 0);
  EXPECT_EQ(saved("music"), 0);

  cmd("tap vibrate");  // on: one sample buzz
  cmd("tap vibrate");  // off: none
  // Both taps fall into this one batch, hence one buzz but two toggle events.
  c = calls();
  EXPECT_EQ(count(c, "vibrate: 50 ms"), 1);
  EXPECT_EQ(count(c, item("Toggle vibrate")), 2);

  cmd("tap sound");
  EXPECT_EQ(saved("sfx"), 0);
  EXPECT_TRUE(isRed(iconColour("sound_icon")));
  // Empties the log of whatever the switching-off tap played, so the count below covers the next
  // tap alone.
  calls();
  cmd("tap sound");  // silent now: the touch itself makes no click
  EXPECT_EQ(count(calls(), "sfx_keyboard1"), 0);
}

TEST_F(OptionsTest, LockedThemeExplainsItselfOwnedThemeIsTaken) {
  player.themes = OneBased<int>(6, 0);
  player.themes[1] = player.themes[2] = 1;
  open("m_options");
  EXPECT_TRUE(visible("theme3_lock"));
  EXPECT_FALSE(visible("theme2_lock"));
  // Taken before the locked tap, to show that a refused theme leaves the mark in place.
  double markX = driver::find("theme_current")->x;
  cmd("tap theme4");
  cmd("wait 200");
  EXPECT_EQ(overlayName(), "ov_tutorial");
  EXPECT_EQ(driver::find("theme_current")->x, markX);
  EXPECT_EQ(player.theme, 1);
  scene::hideOverlay(scene::Effect::None, 0);
  cmd("wait 100");

  cmd("tap theme2");
  EXPECT_EQ(saved("player.theme"), 2);
  EXPECT_EQ(driver::find("theme_current")->x, driver::find("theme2")->x);
  // Looked up after the tap, with no reopening in between: the new palette must already be on the
  // screen.
  display::Color after = static_cast<display::Rect*>(driver::find("sound"))->fill;
  EXPECT_EQ(after.r, theme[2].gray1.r);
  EXPECT_EQ(after.g, theme[2].gray1.g);

  // Every palette owned: no locks.
  player.themes = OneBased<int>(6, 1);
  open("m_options");
  for (int t = 1; t <= 6; ++t) EXPECT_FALSE(visible("theme" + std::to_string(t) + "_lock")) << t;
}

TEST_F(OptionsTest, BackButtonAndCreditsPageLeadToTheTitle) {
  for (const char* screen : {"m_options", "m_credits"}) {
    open(screen);
    cmd(std::string("tap ") + (std::string(screen) == "m_options" ? "back" : "page"));
    cmd("wait 300");
    EXPECT_EQ(sceneName(), "m_title") << screen;
  }
  open("m_credits");
  EXPECT_TRUE(showsText("VERSION 1.0.2"));
  EXPECT_TRUE(showsText("TAP ANYWHERE TO GO BACK"));
  cmd("tap credit1_2");  // an address is plain text: the tap goes to the page below
  cmd("wait 300");
  // Nothing earlier in this test empties the log, so the zero covers the visits above too.
  EXPECT_EQ(count(calls(), "device: open"), 0);
}
