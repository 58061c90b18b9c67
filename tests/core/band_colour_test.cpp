// The shades that carry words: in every palette, every light ink the game writes on a band (green,
// cyan, yellow, white) reads at 4.5:1 or better on the band's colour, the band keeps its hue, and
// a shade dark enough already is left as it is. The window's screenshots measure the same
// (tests/scripts/text_contrast.sh); this is the rule itself, in a moment.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/state.h"
#include "core/ui.h"
#include "support/fresh_game.h"

namespace {

using BandColour = FreshGameTest;

// A see-through band over the brightest ground it may lie on.
display::Color laidOnWhite(const display::Color& c) {
  return {c.r * c.a + (1 - c.a), c.g * c.a + (1 - c.a), c.b * c.a + (1 - c.a), 1};
}

TEST_F(BandColour, EveryLightInkReadsOnEveryBandOfEveryPalette) {
  ASSERT_EQ(theme.size(), constants.numthemes);
  for (int t = 1; t <= theme.size(); ++t) {
    player.theme = t;
    const Palette& p = ui::palette();
    const Color* shades[] = {&p.gray1,     &p.gray2,     &p.gray3,     &p.gray4,     &p.gray5,
                             &p.halfgray1, &p.halfgray2, &p.halfgray3, &p.halfgray4, &p.halfgray5};
    for (const Color* shade : shades) {
      SCOPED_TRACE("theme " + std::to_string(t) + " shade " + std::to_string(shade->r) + "," +
                   std::to_string(shade->g) + "," + std::to_string(shade->b) + "/" +
                   std::to_string(shade->a));
      const display::Color band = laidOnWhite(ui::bandColour(*shade));
      for (const Color* ink : {&p.textgreen, &p.textcyan, &p.textyellow, &p.textwhite}) {
        EXPECT_GE(ui::contrastRatio(ui::colour(*ink), band), 4.5);
      }
      // Darkened, not recoloured: the channels keep their proportions and the opacity stays.
      const display::Color made = ui::bandColour(*shade);
      const double k = std::max({shade->r, shade->g, shade->b}) > 0
                           ? std::max({made.r, made.g, made.b}) / std::max({shade->r, shade->g, shade->b})
                           : 1;
      EXPECT_NEAR(made.r, shade->r * k, 1e-9);
      EXPECT_NEAR(made.g, shade->g * k, 1e-9);
      EXPECT_NEAR(made.b, shade->b * k, 1e-9);
      EXPECT_EQ(made.a, shade->a);
      EXPECT_LE(k, 1.0);
    }
  }
  // A shade that reads already is left alone (theme 2's darkest grey).
  player.theme = 2;
  const display::Color dark = ui::bandColour(ui::palette().gray1);
  EXPECT_EQ(dark.r, ui::palette().gray1.r);
}

}  // namespace
