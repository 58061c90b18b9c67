/*
 * Sends each coin through a chain of three transitions, every one started when the one before
 * completes. A coin swells for 300 ms at a random spot near the centre, shrinks for 100 ms, then
 * flies to the target and removes itself. The function returns at once, while the coins go on by
 * themselves.
 */
#include "frontend/coin_burst.h"

#include "core/ui.h"
#include "platform/motion.h"
#include "platform/random.h"

void coinBurst(display::Group* layer, display::Object* target, int n) {
  double cx = display::contentWidth() / 2, cy = display::contentHeight() / 2;
  // The callbacks run up to 300 + 100 + 400 = 800 ms later, when the target or layer may be gone,
  // so both are held weakly and looked up again at each use.
  display::Weak<display::Object> goal(target);
  display::Weak<display::Group> where(layer);
  for (int i = 0; i < n; ++i) {
    // Six 40 x 40 frames, one turn every 300 ms.
    display::Sprite* coin = display::newSprite(layer, "art/anim_coin.png", 40, 40, 6, 300);
    coin->id = "coin" + std::to_string(i + 1);
    coin->x = cx + rnd::between(-100, 100);
    coin->y = cy + rnd::between(-100, 100);
    coin->xScale = coin->yScale = 0.1;
    coin->play();
    // Differing flight times spread the arrivals, and with them the sounds, between 600 and 800 ms
    // after the start.
    double flight = rnd::between(200, 400);
    transition::to(coin, {.xScale = 0.8, .yScale = 0.8},
                   {.time = 300, .onComplete = [coin, goal, where, flight] {
                      transition::to(coin, {.xScale = 0.5, .yScale = 0.5},
                                     {.time = 100, .onComplete = [coin, goal, where, flight] {
                                        if (display::Group* g = where.get()) ui::burst(g, coin->x, coin->y);
                                        // If the target has gone, the coin stays where it is for
                                        // the flight time and still finishes with its sound and
                                        // removal.
                                        double tx = coin->x, ty = coin->y;
                                        if (display::Object* t = goal.get()) {
                                          display::Bounds b = t->contentBounds();
                                          double lx = 0, ly = 0;
                                          // The bounds are in screen coordinates but a coin's x
                                          // and y belong to its parent, so the middle of the
                                          // target is converted. It is measured as the flight
                                          // begins, so a target that moved before then is still
                                          // met.
                                          coin->parent()->contentToLocal((b.xMin + b.xMax) / 2,
                                                                         (b.yMin + b.yMax) / 2, lx, ly);
                                          tx = lx;
                                          ty = ly;
                                        }
                                        transition::to(coin, {.x = tx, .y = ty, .xScale = 0.3, .yScale = 0.3},
                                                       {.time = flight, .onComplete = [coin, where, tx, ty] {
                                                          ui::playSfx("sfx_addxp");
                                                          if (display::Group* g = where.get())
                                                            ui::burst(g, tx, ty);
                                                          // The finished coin would otherwise stay in the
                                                          // layer until the layer itself went.
                                                          coin->removeSelf();
                                                        }});
                                      }});
                    }});
  }
}
