/*
 * Plays earned experience into the header point by point. startXpAward fixes a target and starts a
 * 50 ms timer; each tick of step adds a point, finishLevel handles a filled level, and the tick
 * that finds the target reached saves the result and calls onFinished. Until that save the new
 * points and levels are held in memory, and addingxp stays true while the count runs. energyBurst
 * animates the tokens for a level's energy and can also be called on its own.
 */
#include "progression/xp_award.h"

#include <memory>

#include "core/levels.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/stars.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/motion.h"
#include "platform/random.h"

namespace {

// State of one running award, shared by its timer callbacks. layer is weak and may go first, but
// bars is a plain pointer and must outlive the award.
struct Award {
  const void* owner = nullptr;
  display::Weak<display::Group> layer;
  ui::MainBars* bars = nullptr;
  XpAwardEdges edges;
  // The startxp value at which counting stops, measured from the current level's zero.
  int64_t target = 0;
  int fromLevel = 1;
  bool leveledUp = false;
  // Stars won on the way, written with the rest of the level-up at the end.
  SaveChanges stars;
  timers::Handle timer;
};

// Where a header figure sits, in the coordinates of `layer`.
void placeOf(display::Object* figure, display::Group* layer, double& x, double& y) {
  // Without a figure the place falls back to the top centre of the screen.
  double cx = display::contentWidth() / 2, cy = 16;
  if (figure) {
    display::Bounds b = figure->contentBounds();
    cx = (b.xMin + b.xMax) / 2;
    cy = (b.yMin + b.yMax) / 2;
  }
  layer->contentToLocal(cx, cy, x, y);
}

// Runs when startxp has just met nextxp. At level 99 the energy is still given but level, startxp
// and target stay, so counting runs on past nextxp to the target.
void finishLevel(Award& a) {
  display::Group* layer = a.layer.get();
  if (layer && a.bars) {
    double x, y;
    placeOf(a.bars->level, layer, x, y);
    ui::burst(layer, x, y);
  }
  player.energy += 2;
  if (layer) energyBurst(a.owner, layer, a.bars, 2);
  animatingobject = true;
  if (player.level < 99) {
    ui::playSfx("sfx_levelup");
    a.leveledUp = true;
    player.level += 1;
    player.nextxp = findXP(player.level);
    // Moves the target into the new level: from 90 of 100 with 25 earned it is 115, then 15 once
    // the level rises, leaving 15 points to count from 0.
    a.target -= player.startxp;
    player.startxp = 0;
    if (a.bars) a.bars->refreshLevel();
    int star = player.level == 3 ? 2 : player.level == 25 ? 8 : 0;
    if (star) {
      // The star's changes are collected in the award, so that they are written together with the
      // level that won them.
      winStar(star, [&a](const std::string& key, int value) { a.stars.emplace_back(key, value); });
      if (a.edges.onStar) a.edges.onStar(star);
    }
  }
  if (player.level == 3) unlockAchievement(7);
  if (player.level == 10) unlockAchievement(8);
}

void step(const std::shared_ptr<Award>& a) {
  if (player.startxp < a->target) {
    player.xp += 1;
    player.startxp += 1;
    if (a->bars) a->bars->refreshLevel();
    if (player.startxp == player.nextxp) finishLevel(*a);
    ui::playSfx("sfx_addxp");
    return;
  }
  // Reached on the tick after the last point. The flag is cleared first, so onFinished already
  // finds addingxp false.
  addingxp = false;
  timers::cancel(a->timer);
  // The experience, the levels it reached, their stars and their unlocks in one rewrite: a
  // game killed in between must not keep a level without what it unlocked.
  SaveChanges changes = {{playerKey(&Player::startxp), player.startxp},
                         {playerKey(&Player::nextxp), player.nextxp},
                         {playerKey(&Player::level), player.level},
                         {playerKey(&Player::xp), player.xp},
                         {playerKey(&Player::energy), player.energy}};
  changes.insert(changes.end(), a->stars.begin(), a->stars.end());
  Unlocks unlocked;
  // unlockLevelsAbove is handed changes, so it must run before setMany writes them.
  if (a->leveledUp) unlocked = unlockLevelsAbove(a->fromLevel, changes);
  settings.setMany(changes);
  if (a->edges.onFinished) a->edges.onFinished(a->leveledUp, unlocked);
}

}  // namespace

void startXpAward(const void* owner, display::Group* layer, ui::MainBars* bars, XpAwardEdges edges) {
  auto a = std::make_shared<Award>();
  a->owner = owner;
  a->layer = layer;
  a->bars = bars;
  a->edges = std::move(edges);
  a->target = player.startxp + player.xpearned;
  // Kept because several levels may rise before the unlocks are worked out.
  a->fromLevel = player.level;
  addingxp = true;
  auto begin = [a] {
    // The timer holds the award; cancelling it (or its owner going) lets the award go too.
    a->timer = timers::every(
        50, [a] { step(a); }, a->owner);
  };
  if (a->edges.firstStepDelay > 0) {
    timers::after(a->edges.firstStepDelay, begin, owner);
  } else {
    begin();
  }
}

void energyBurst(const void* owner, display::Group* layer, ui::MainBars* bars, int n) {
  if (!layer) return;
  (void)owner;  // the tokens live in `layer`; their transitions die with it
  double cx = display::contentWidth() / 2, cy = display::contentHeight() / 2;
  for (int i = 0; i < n; ++i) {
    // Each token grows for 300 ms, shrinks for 100 and flies for 200 to 400, so it lands about 600
    // to 800 ms after the start.
    display::Sprite* token = display::newSprite(layer, "art/anim_energy.png", 40, 40, 6, 300);
    if (!token) continue;
    token->id = "energy_token";
    double lx, ly;
    layer->contentToLocal(cx + rnd::between(-100, 100), cy + rnd::between(-100, 100), lx, ly);
    token->x = lx;
    token->y = ly;
    token->xScale = token->yScale = 0.1;
    token->play();
    display::Weak<display::Group> home(layer);
    display::Weak<display::Sprite> me(token);
    transition::to(token, {.xScale = 0.8, .yScale = 0.8},
                   {.time = 300, .onComplete = [home, me, bars] {
                      display::Sprite* t = me.get();
                      display::Group* l = home.get();
                      // The weak pointers are checked anew at each stage, as the token or the
                      // layer may have gone in between.
                      if (!t || !l) return;
                      ui::burst(l, t->x, t->y);
                      animatingobject =
                          false;  // the burst after the tokens have grown frees the screen again
                      transition::to(t, {.xScale = 0.5, .yScale = 0.5},
                                     {.time = 100, .onComplete = [home, me, bars] {
                                        display::Sprite* t2 = me.get();
                                        display::Group* l2 = home.get();
                                        if (!t2 || !l2) return;
                                        // Without an energy figure the token keeps its own place
                                        // and just shrinks there.
                                        double tx = t2->x, ty = t2->y;
                                        if (bars && bars->energy) placeOf(bars->energy, l2, tx, ty);
                                        transition::to(t2, {.x = tx, .y = ty, .xScale = 0.3, .yScale = 0.3},
                                                       {.time = static_cast<double>(rnd::between(200, 400)),
                                                        .onComplete = [home, me, bars] {
                                                          display::Group* l3 = home.get();
                                                          if (bars) bars->refreshEnergy();
                                                          if (display::Sprite* t3 = me.get()) {
                                                            if (l3) ui::burst(l3, t3->x, t3->y);
                                                            t3->removeSelf();
                                                          }
                                                        }});
                                      }});
                    }});
  }
}
