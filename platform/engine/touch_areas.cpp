// Where each control answers a touch. A finger is far blunter than the drawn controls of a
// 320-point screen, so every control answers over at least 44 x 44 CSS pixels: a smaller one is
// grown invisibly around its drawn bounds. Growth never takes what another control draws or
// needs: where two controls would meet, each stops halfway between them. Nothing of this is
// drawn; only the touch dispatch and the driver's `objects` see it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"

namespace engine {

namespace {

using display::Bounds;

// Device pixels per CSS pixel: a phone's 2 until the backend tells its own.
double g_pixelRatio = 2;

constexpr double kMinTouchCssPixels = 44;
// A control drawn smaller than this (one still popping in from nothing) is not grown: it would
// answer where nothing can be seen yet.
constexpr double kSmallestGrown = 1;
constexpr double kEverywhere = std::numeric_limits<double>::infinity();

struct Candidate {
  display::Object* object;
  Bounds drawn;  // inside the lists it scrolls in
  Bounds clip;   // those lists' bounds: nothing of it answers outside them
  Bounds reach;  // as far as it may grow, before any neighbour is heard
  bool surface;  // a list that scrolls under its rows: a ground for the controls, no neighbour
};

Bounds intersect(const Bounds& a, const Bounds& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

bool isEmpty(const Bounds& b) {
  return b.xMax < b.xMin || b.yMax < b.yMin;
}

bool overlaps(const Bounds& a, const Bounds& b) {
  return std::min(a.xMax, b.xMax) > std::max(a.xMin, b.xMin) &&
         std::min(a.yMax, b.yMax) > std::max(a.yMin, b.yMin);
}

bool within(const display::Object* o, const display::Object* ancestor) {
  for (const display::Object* p = o->parent(); p; p = p->parent()) {
    if (p == ancestor) return true;
  }
  return false;
}

bool encloses(const Bounds& outer, const Bounds& inner) {
  return outer.xMin <= inner.xMin && outer.yMin <= inner.yMin && outer.xMax >= inner.xMax &&
         outer.yMax >= inner.yMax;
}

// How far a control may reach along one axis: its drawn [lo, hi] widened on both sides by all it
// lacks of `size`, so that a side a neighbour blocks can be made up on the other, and kept on the
// screen [0, limit] (a control drawn off it keeps what it draws).
void reachAxis(double& lo, double& hi, double size, double limit) {
  double missing = size - (hi - lo);
  if (missing <= 0) return;
  lo = std::max(lo - missing, std::min(0.0, lo));
  hi = std::min(hi + missing, std::max(limit, hi));
}

// Within what it may reach [lo, hi], the control takes `size` (or all of it where that is less),
// as nearly centred on its drawn [drawnLo, drawnHi] as the room allows.
void takeAxis(double& lo, double& hi, double drawnLo, double drawnHi, double size) {
  size = std::max(size, drawnHi - drawnLo);
  if (hi - lo <= size) return;
  double start = std::clamp((drawnLo + drawnHi - size) / 2, lo, hi - size);
  lo = start;
  hi = start + size;
}

// In the order a touch tries them: topmost first, a group's children before the group.
void collect(display::Object* o, const Bounds& clip, std::vector<Candidate>& out) {
  if (!o->isVisible && !o->isHitTestable) return;
  const bool isList = o->kind() == display::Kind::ScrollList;
  if (o->kind() == display::Kind::Group || isList) {
    auto* g = static_cast<display::Group*>(o);
    Bounds inner = isList ? intersect(clip, o->contentBounds()) : clip;
    if (!isEmpty(inner)) {
      for (size_t i = g->numChildren(); i-- > 0;) collect(g->child(i), inner, out);
    }
  }
  if (!o->hasTouchListener()) return;
  if (!o->visibleOnScreen() && !o->isHitTestable) return;
  Bounds drawn = intersect(o->contentBounds(), clip);
  if (isEmpty(drawn)) return;
  out.push_back({o, drawn, clip, drawn, isList});
}

// Splits the room between two neighbours that would both take it: halfway between them, across
// a line that parts them. Neither loses anything it draws.
void splitAxis(double aLo, double aHi, double bLo, double bHi, double& aMin, double& aMax, double& bMin,
               double& bMax) {
  if (aLo + aHi <= bLo + bHi) {  // a lies before b
    double mid = (aHi + bLo) / 2;
    aMax = std::min(aMax, std::max(aHi, mid));
    bMin = std::max(bMin, std::min(bLo, mid));
  } else {
    splitAxis(bLo, bHi, aLo, aHi, bMin, bMax, aMin, aMax);
  }
}

// How far apart two drawn controls are (0 where they touch or overlap).
double distance(const Bounds& a, const Bounds& b) {
  double dx = std::max({0.0, b.xMin - a.xMax, a.xMin - b.xMax});
  double dy = std::max({0.0, b.yMin - a.yMax, a.yMin - b.yMax});
  return std::hypot(dx, dy);
}

double areaOf(const Bounds& b) {
  return std::max(0.0, b.width()) * std::max(0.0, b.height());
}

void shareBetween(const Candidate& a, Bounds& areaA, const Candidate& b, Bounds& areaB) {
  const Bounds &da = a.drawn, &db = b.drawn;
  const double gapX = std::max(db.xMin - da.xMax, da.xMin - db.xMax);
  const double gapY = std::max(db.yMin - da.yMax, da.yMin - db.yMax);
  Bounds xa = areaA, xb = areaB, ya = areaA, yb = areaB;
  splitAxis(da.xMin, da.xMax, db.xMin, db.xMax, xa.xMin, xa.xMax, xb.xMin, xb.xMax);
  splitAxis(da.yMin, da.yMax, db.yMin, db.yMax, ya.yMin, ya.yMax, yb.yMin, yb.yMax);
  // Side by side, the line runs between them; diagonally either line parts them, and the one
  // that costs the two less room is taken; overlapping, the lesser overlap decides.
  bool alongX;
  if (gapX >= 0 && gapY >= 0) {
    alongX = areaOf(xa) + areaOf(xb) >= areaOf(ya) + areaOf(yb);
  } else {
    alongX = gapX >= gapY;
  }
  areaA = alongX ? xa : ya;
  areaB = alongX ? xb : yb;
}

}  // namespace

void setPixelRatio(double ratio) {
  if (ratio > 0) g_pixelRatio = ratio;
}

double pixelRatio() {
  return g_pixelRatio;
}

double minTouchPoints() {
  // A point is contentScale device pixels, a CSS pixel pixelRatio of them.
  double scale = contentArea().scale > 0 ? contentArea().scale : 1;
  return kMinTouchCssPixels * g_pixelRatio / scale;
}

std::vector<TouchArea> touchAreas() {
  std::vector<Candidate> all;
  const Bounds everywhere{-kEverywhere, -kEverywhere, kEverywhere, kEverywhere};
  display::Group& root = display::stage();
  // While an overlay shows, only it and what lies above it can be touched.
  display::Object* floor = internal::modalFloor();
  for (size_t i = root.numChildren(); i-- > 0;) {
    display::Object* layer = root.child(i);
    collect(layer, everywhere, all);
    if (layer == floor) break;
  }

  // A control wholly under another one (a veil that swallows every touch) never answers; a group
  // that listens is not under its own children.
  std::vector<Candidate> live;
  for (const Candidate& c : all) {
    bool covered = std::any_of(live.begin(), live.end(), [&](const Candidate& above) {
      return encloses(above.drawn, c.drawn) && !within(above.object, c.object);
    });
    if (!covered) live.push_back(c);
  }

  const double size = minTouchPoints(), w = display::contentWidth(), h = display::contentHeight();
  for (Candidate& c : live) {
    if (c.surface || c.drawn.width() < kSmallestGrown || c.drawn.height() < kSmallestGrown) continue;
    reachAxis(c.reach.xMin, c.reach.xMax, size, w);
    reachAxis(c.reach.yMin, c.reach.yMax, size, h);
    c.reach = intersect(c.reach, c.clip);
  }

  // Neighbours share out the room nearest first: a pair further apart then sees what the nearer
  // ones have left, and often needs no line at all.
  struct Pair {
    size_t a, b;
    double distance;
  };
  std::vector<Pair> pairs;
  for (size_t i = 0; i < live.size(); ++i) {
    for (size_t j = i + 1; j < live.size(); ++j) {
      const Candidate &a = live[i], &b = live[j];
      if (a.surface || b.surface || !overlaps(a.reach, b.reach)) continue;
      // A control laid on another (a button on its row, the row on its panel) grows over it.
      if (encloses(a.drawn, b.drawn) || encloses(b.drawn, a.drawn)) continue;
      pairs.push_back({i, j, distance(a.drawn, b.drawn)});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
  std::vector<Bounds> area;
  for (const Candidate& c : live) area.push_back(c.reach);
  for (const Pair& p : pairs) {
    if (overlaps(area[p.a], area[p.b])) shareBetween(live[p.a], area[p.a], live[p.b], area[p.b]);
  }
  for (size_t i = 0; i < live.size(); ++i) {
    if (live[i].surface) continue;
    const Bounds& d = live[i].drawn;
    takeAxis(area[i].xMin, area[i].xMax, d.xMin, d.xMax, size);
    takeAxis(area[i].yMin, area[i].yMax, d.yMin, d.yMax, size);
  }

  std::vector<TouchArea> out;
  out.reserve(live.size());
  for (size_t i = 0; i < live.size(); ++i) out.push_back({live[i].object, live[i].drawn, area[i]});
  return out;
}

}  // namespace engine
