// Finding objects the way the driver names them, and what counts as visible.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/drive/driver.h"

namespace driver {

namespace {

// Visible means drawn now: every ancestor shown, inside the screen, and inside any list it
// scrolls in.
bool isShown(const display::Object* o) {
  // The centre and bounds below are worked out only for objects that pass this check, which is the
  // object's own answer about being shown.
  if (!o->visibleOnScreen()) return false;
  display::Bounds b = o->contentBounds();
  double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  // Only an object wholly past an edge is dropped: x from -5 to 5 still counts, x from -9 to -1
  // does not.
  if (b.xMax < 0 || b.yMax < 0 || b.xMin > display::contentWidth() || b.yMin > display::contentHeight()) {
    return false;
  }
  for (const display::Object* p = o->parent(); p; p = p->parent()) {
    // The centre alone is tested, so a half-scrolled row counts while its middle is inside, and
    // nested lists must each contain it.
    if (p->kind() == display::Kind::ScrollList && !p->contentBounds().contains(cx, cy)) return false;
  }
  return true;
}

void collect(display::Group& g, std::vector<display::Object*>& out) {
  for (size_t i = 0; i < g.numChildren(); ++i) {
    display::Object* c = g.child(i);
    // Skipping here, before the recursion, drops a hidden group's whole subtree with it.
    if (!c->isVisible) continue;
    // A group goes in ahead of its children, which keeps the list in drawing order.
    out.push_back(c);
    if (c->kind() == display::Kind::Group || c->kind() == display::Kind::ScrollList) {
      collect(static_cast<display::Group&>(*c), out);
    }
  }
}

// Every shown object in drawing order (last drawn = topmost).
std::vector<display::Object*> drawOrder() {
  std::vector<display::Object*> all, shown;
  collect(display::stage(), all);
  for (auto* o : all) {
    if (isShown(o)) shown.push_back(o);
  }
  return shown;
}

void sortReading(std::vector<display::Object*>& v) {
  std::stable_sort(v.begin(), v.end(), [](display::Object* a, display::Object* b) {
    display::Bounds ba = a->contentBounds(), bb = b->contentBounds();
    if (std::abs(ba.yMin - bb.yMin) > 0.5) return ba.yMin < bb.yMin;
    return ba.xMin < bb.xMin;
  });
}

bool matches(display::Object* o, const std::string& kind, const std::string& what) {
  // Ids match objects of any kind; the other two forms also check the kind, so a text reading like
  // a picture's name is not taken for the picture.
  if (kind == "id") return o->id == what;
  if (kind == "img") {
    return (o->kind() == display::Kind::Image || o->kind() == display::Kind::Sprite) && o->content() == what;
  }
  return (o->kind() == display::Kind::Text || o->kind() == display::Kind::TextField) && o->content() == what;
}

}  // namespace

std::vector<display::Object*> visibleObjects() {
  auto v = drawOrder();
  sortReading(v);
  return v;
}

// "text:Play#2" becomes kind text, content "Play", nth 2: the second such text in reading order.
// Without a prefix the name is an id.
display::Object* find(const std::string& name) {
  std::string kind = "id", what = name;
  if (name.rfind("img:", 0) == 0) {
    kind = "img";
    what = name.substr(4);
  } else if (name.rfind("text:", 0) == 0) {
    kind = "text";
    what = name.substr(5);
  }
  int nth = 0;
  auto hash = what.rfind('#');
  // A '#' with nothing or a non-digit after it stays part of the name.
  if (hash != std::string::npos && hash + 1 < what.size() &&
      std::all_of(what.begin() + hash + 1, what.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    nth = std::stoi(what.substr(hash + 1));
    what = what.substr(0, hash);
  }
  auto order = drawOrder();
  std::vector<display::Object*> hits;
  for (auto* o : order) {
    if (matches(o, kind, what)) hits.push_back(o);
  }
  if (hits.empty()) return nullptr;
  // Must come before sortReading, while hits are still in drawing order. "#0" ends up here too.
  if (nth == 0) return hits.back();  // the topmost
  sortReading(hits);
  // nth counts from 1; a number past the last hit finds nothing.
  return nth <= static_cast<int>(hits.size()) ? hits[nth - 1] : nullptr;
}

}  // namespace driver
