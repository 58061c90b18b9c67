// Display objects: the tree, transforms and bounds.
#include <algorithm>
#include <cmath>

#include "platform/display.h"
#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/motion.h"
#include "platform/utf8.h"

namespace display {

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Group:
      return "group";
    case Kind::Image:
      return "image";
    case Kind::Sprite:
      return "sprite";
    case Kind::Rect:
      return "rect";
    case Kind::Text:
      return "text";
    case Kind::TextField:
      return "textfield";
    case Kind::ScrollList:
      return "scrolllist";
    case Kind::Capture:
      return "capture";
    case Kind::Emitter:
      return "emitter";
  }
  return "object";
}

// The touch focus map holds plain pointers, so forgetObject must clear this one before the memory
// goes; a later move of the same finger would otherwise reach a dead object.
Object::~Object() {
  transition::cancelFor(this);
  engine::forgetObject(this);
  engine::internal::forgetDrawnSelf(this);
}

void Object::setSize(double w, double h) {
  width_ = w;
  height_ = h;
}

// The object must not be used after this call. One without a parent has to come from new and have
// no other owner, since it is deleted directly.
void Object::removeSelf() {
  if (parent_) {
    parent_->release(this);  // the returned owner deletes us on the way out
  } else {
    delete this;
  }
}

// The last child is the front one, so releasing and adopting again moves this object to the end.
// release() clears parent_, which is why the group is kept in p first.
void Object::toFront() {
  if (!parent_) return;
  Group* p = parent_;
  auto owned = p->release(this);
  p->adopt(std::move(owned));
}

void Object::toBack() {
  if (!parent_) return;
  Group* p = parent_;
  auto owned = p->release(this);
  // This insert bypasses adopt(), so the parent that release() cleared has to be set again by
  // hand.
  owned->parent_ = p;
  p->children_.insert(p->children_.begin(), std::move(owned));
}

void Object::moveBelow(Object* sibling) {
  if (!parent_ || !sibling || sibling == this || sibling->parent_ != parent_) return;
  Group* p = parent_;
  auto owned = p->release(this);
  owned->parent_ = p;
  // The sibling is looked up only after the release, because taking a child out shifts the others
  // and would spoil an earlier iterator. Moving C below A turns A, B, C into C, A, B.
  auto at = std::find_if(p->children_.begin(), p->children_.end(),
                         [sibling](const std::unique_ptr<Object>& c) { return c.get() == sibling; });
  p->children_.insert(at, std::move(owned));
}

// Local point (relative to this object's own origin) to parent coordinates.
static void toParent(const Object& o, double lx, double ly, double& px, double& py) {
  // Scale comes first, then rotation, then the move to the object's position. With xScale 2 and
  // rotation 90, the local point (1, 0) lands 2 below the origin, as y grows downwards.
  double sx = lx * o.xScale, sy = ly * o.yScale;
  double rad = o.rotation * M_PI / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  px = o.x + sx * c - sy * s;
  py = o.y + sx * s + sy * c;
}

void Object::localToContent(double lx, double ly, double& cx, double& cy) const {
  const Object* o = this;
  double px = lx, py = ly;
  // Each step takes the point one level up, and the root's own transform is applied too.
  while (o) {
    double nx, ny;
    toParent(*o, px, py, nx, ny);
    px = nx;
    py = ny;
    o = o->parent_;
  }
  cx = px;
  cy = py;
}

void Object::contentToLocal(double cx, double cy, double& lx, double& ly) const {
  // Undo the chain from the root down.
  std::vector<const Object*> chain;
  for (const Object* o = this; o; o = o->parent_) chain.push_back(o);
  double px = cx, py = cy;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Object& o = **it;
    // The steps of toParent() are undone in the opposite order: move back, rotate by the negative
    // angle, then divide by the scale.
    double dx = px - o.x, dy = py - o.y;
    double rad = -o.rotation * M_PI / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    double rx = dx * c - dy * s, ry = dx * s + dy * c;
    // A zero scale has flattened this axis and no division can bring the value back, so 0 stands
    // in for it.
    px = o.xScale != 0 ? rx / o.xScale : 0;
    py = o.yScale != 0 ? ry / o.yScale : 0;
  }
  lx = px;
  ly = py;
}

// The object's own box in its local coordinates (groups use their children).
static bool localBox(const Object& o, Bounds& b);

// Until `any` is set the box holds no point, so the first one replaces it whole; otherwise the
// zero corner of a fresh box could stretch the result to the origin.
static void extend(Bounds& b, bool& any, double x, double y) {
  if (!any) {
    b = {x, y, x, y};
    any = true;
    return;
  }
  b.xMin = std::min(b.xMin, x);
  b.yMin = std::min(b.yMin, y);
  b.xMax = std::max(b.xMax, x);
  b.yMax = std::max(b.yMax, y);
}

static bool childBoxInParent(const Object& child, Bounds& out) {
  Bounds lb;
  if (!localBox(child, lb)) return false;
  bool any = false;
  // All four corners are needed because rotation can make any of them the outermost: a box 10 wide
  // and 4 high turned by 90 degrees is 4 wide and 10 high.
  const double xs[2] = {lb.xMin, lb.xMax}, ys[2] = {lb.yMin, lb.yMax};
  for (double x : xs) {
    for (double y : ys) {
      double px, py;
      toParent(child, x, y, px, py);
      extend(out, any, px, py);
    }
  }
  return any;
}

// Returns false, with `b` untouched, for a group in which no child has a box. An empty group
// therefore adds nothing to its parent's bounds, rather than a point at its origin.
static bool localBox(const Object& o, Bounds& b) {
  if (o.kind() == Kind::Group) {
    const auto& g = static_cast<const Group&>(o);
    bool any = false;
    for (size_t i = 0; i < g.numChildren(); ++i) {
      Bounds cb;
      if (!childBoxInParent(*g.child(i), cb)) continue;
      // The child's box is already upright in this group's coordinates, so two opposite corners
      // are enough here.
      extend(b, any, cb.xMin, cb.yMin);
      extend(b, any, cb.xMax, cb.yMax);
    }
    return any;
  }
  // A scroll list counts with its own frame, from its top left corner and whatever its anchors
  // say; rows outside the frame do not widen it.
  if (o.kind() == Kind::ScrollList) {
    b = {0, 0, o.width(), o.height()};
    return true;
  }
  double w = o.width(), h = o.height();
  // The anchor is the fraction of the size that lies before the origin: width 100 with anchorX 0.5
  // spans -50 to 50.
  b = {-o.anchorX * w, -o.anchorY * h, (1 - o.anchorX) * w, (1 - o.anchorY) * h};
  return true;
}

// An empty group yields a box of no size at its own origin. For a rotated group the corners of its
// whole local box are turned, so the result can be wider than its children strictly need.
Bounds Object::contentBounds() const {
  Bounds lb;
  if (!localBox(*this, lb)) {
    double cx, cy;
    localToContent(0, 0, cx, cy);
    return {cx, cy, cx, cy};
  }
  Bounds out;
  bool any = false;
  const double xs[2] = {lb.xMin, lb.xMax}, ys[2] = {lb.yMin, lb.yMax};
  for (double x : xs) {
    for (double y : ys) {
      double cx, cy;
      localToContent(x, y, cx, cy);
      extend(out, any, cx, cy);
    }
  }
  return out;
}

bool Object::visibleOnScreen() const {
  // Being hidden is inherited: one invisible or fully transparent ancestor is enough.
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->isVisible || o->alpha <= 0) return false;
  }
  return true;
}

bool Object::dispatchTouch(const Touch& touch) {
  if (!touch_) return false;
  // The listener may delete this object; keep it alive by copy.
  TouchListener listener = touch_;
  return listener(touch);
}

// Measured from the children at each call and in the group's own coordinates, so the group's own
// scale and rotation do not count.
double Group::width() const {
  Bounds b;
  return localBox(*this, b) ? b.width() : 0;
}

double Group::height() const {
  Bounds b;
  return localBox(*this, b) ? b.height() : 0;
}

// Takes ownership and puts the child in front. `child` already owns the object, so the old group's
// pointer must let go of it without deleting; the emptied slot is then swept out.
void Group::adopt(std::unique_ptr<Object> child) {
  if (child->parent_ && child->parent_ != this) {
    engine::internal::forgetDrawn(child.get());
    // Moving between groups: take it out of the old one without deleting it.
    auto& siblings = child->parent_->children_;
    for (auto& s : siblings) {
      if (s.get() == child.get()) {
        s.release();
        break;
      }
    }
    siblings.erase(std::remove(siblings.begin(), siblings.end(), nullptr), siblings.end());
  }
  child->parent_ = this;
  children_.push_back(std::move(child));
}

// A child without a parent passes into this group's ownership, so the caller must not delete it.
// Inserting a child that is already here brings it to the front.
void Group::insert(Object* child) {
  if (!child || child == this) return;
  if (child->parent_) {
    Group* old = child->parent_;
    auto owned = old->release(child);
    adopt(std::move(owned));
  } else {
    adopt(std::unique_ptr<Object>(child));
  }
}

// Hands ownership to the caller, or null when `child` is not in this group. A caller that ignores
// the result deletes the child.
std::unique_ptr<Object> Group::release(Object* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // Gone, or about to take another place in the order: its area is painted again either way.
      engine::internal::forgetDrawn(child);
      std::unique_ptr<Object> owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void Group::removeAll() {
  // Children may hold listeners that touch siblings while dying; take them out first.
  auto doomed = std::move(children_);
  children_.clear();
  for (auto& c : doomed) c->parent_ = nullptr;
  doomed.clear();
}

// Sprites and emitters enter and leave the frame loop's list with their own lifetime, so that list
// of plain pointers holds no dead ones.
Sprite::Sprite() {
  engine::internal::addAnimated(this);
}
Sprite::~Sprite() {
  engine::internal::removeAnimated(this);
}
Emitter::Emitter() {
  engine::internal::addAnimated(this);
}
Emitter::~Emitter() {
  engine::internal::removeAnimated(this);
}

// Only the loop count starts afresh; the frame and the time within the loop stay, so a stopped
// sprite goes on from where it is.
void Sprite::play() {
  playing = true;
  loopsDone_ = 0;
}

void Sprite::setFrame(int f) {
  frame = std::clamp(f, 1, std::max(1, frameCount));
  // The clock is set to the start of the frame so that playing goes on from it: frame 3 of 4 in an
  // 800 ms loop means 400 ms.
  elapsed_ = (frame - 1) * (loopTime / std::max(1, frameCount));
}

void Sprite::advance(double ms) {
  if (!playing || frameCount <= 1 || loopTime <= 0) return;
  elapsed_ += ms;
  while (elapsed_ >= loopTime) {
    elapsed_ -= loopTime;
    ++loopsDone_;
    // A loopCount of 0 or less repeats without end. A counted run stops on the last frame instead
    // of wrapping to the first.
    if (loopCount > 0 && loopsDone_ >= loopCount) {
      playing = false;
      frame = frameCount;
      return;
    }
  }
  // At 450 ms into an 800 ms loop of 4 frames, 450 / 200 rounds down to 2, which is frame 3. The
  // clamp catches a quotient that rounds up to frameCount.
  frame = 1 + static_cast<int>(elapsed_ / (loopTime / frameCount));
  frame = std::clamp(frame, 1, frameCount);
}

// Returns -1 when no change is coming. With frames of 200 ms and 450 ms elapsed, the next change
// is at 600, so the answer is 150.
double Sprite::untilNextFrame() const {
  if (!playing || frameCount <= 1 || loopTime <= 0) return -1;
  double step = loopTime / frameCount;
  double shown = std::floor(elapsed_ / step);
  return std::max(0.0, (shown + 1) * step - elapsed_);
}

void Text::setText(const std::string& text) {
  // Screens write their figures again every tick: the same words need no measuring, nor painting.
  if (measured_ && text == text_) return;
  text_ = text;
  measure();
}

void Text::setFont(const std::string& font, double size) {
  font_ = font;
  fontSize_ = size;
  measure();
}

void Text::setWrapWidth(double width) {
  wrapWidth_ = width;
  measure();
}

// Shrinks the font by half points down to minSize and only then drops characters from the end. If
// not even one character fits beside the dots, the text ends up as "..." alone.
void fitText(Text* text, double maxWidth, double minSize) {
  if (!text || maxWidth <= 0) return;
  const std::string font = text->font();
  double size = text->fontSize();
  while (text->width() > maxWidth && size - 0.5 >= minSize) {
    size -= 0.5;
    text->setFont(font, size);
  }
  if (text->width() <= maxWidth) return;
  std::string cut = text->text();
  while (!cut.empty()) {
    // Steps back over UTF-8 continuation bytes to the lead byte, so the cut takes a whole
    // character.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.erase(end);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (measureText(cut + "...", font, size, 0).w <= maxWidth) break;
  }
  text->setText(cut + "...");
}

void Text::measure() {
  measured_ = true;
  Size s = measureText(text_, font_, fontSize_, wrapWidth_);
  // A wrapped text is as wide as its wrap width, even when its lines are shorter.
  width_ = wrapWidth_ > 0 ? wrapWidth_ : s.w;
  height_ = s.h;
}

void TextField::emit(Event::Phase phase, const std::string& oldText, const std::string& added) {
  if (!listener_) return;
  Event e;
  e.phase = phase;
  e.text = text_;
  e.oldText = oldText;
  e.newCharacters = added;
  // Called through a copy, so a listener that replaces itself or removes the field does not
  // destroy the function that is running.
  Listener l = listener_;
  l(*this, e);
}

void TextField::typeCharacters(const std::string& chars) {
  std::string old = text_;
  text_ += chars;
  emit(Event::Phase::Editing, old, chars);
}

// Each erased character sends its own Editing event, and the loop ends early once the text is
// empty.
void TextField::eraseCharacters(int count) {
  for (int i = 0; i < count && !text_.empty(); ++i) {
    std::string old = text_;
    // Erase one whole UTF-8 character.
    text_.erase(utf8::lastCharStart(text_));
    emit(Event::Phase::Editing, old, "");
  }
}

void TextField::submit() {
  emit(Event::Phase::Submitted, text_, "");
}
void TextField::focusGained() {
  emit(Event::Phase::Began, text_, "");
}
void TextField::focusLost() {
  emit(Event::Phase::Ended, text_, "");
}

ScrollList::ScrollList() {
  // The rows belong in this inner group; scrolling moves the group and leaves the list's own
  // position alone.
  content_ = insert(std::make_unique<Group>());
  addTouchListener([this](const Touch& t) { return onTouch(t); });
}

double ScrollList::scrollY() const {
  return -content_->y;
}

double ScrollList::contentHeight() const {
  Bounds b;
  bool any = false;
  for (size_t i = 0; i < content_->numChildren(); ++i) {
    Bounds cb = content_->child(i)->contentBounds();
    // Measure relative to the content group's own origin.
    double ox, oy;
    content_->localToContent(0, 0, ox, oy);
    extend(b, any, cb.xMin - ox, cb.yMin - oy);
    extend(b, any, cb.xMax - ox, cb.yMax - oy);
  }
  // Only the lower edge counts, measured from the content's origin, so a gap above the first row
  // is included: rows at 10 to 50 and 60 to 110 give 110.
  return any ? std::max(0.0, b.yMax) : 0;
}

void ScrollList::scrollTo(double y) {
  // Content shorter than the list leaves no room to scroll, and the clamp then pins it to the top.
  double maxScroll = std::max(0.0, contentHeight() - height());
  content_->y = -std::clamp(y, 0.0, maxScroll);
}

// Takes over a touch that another object may be holding. The grab point is set here because the
// list need not have seen that touch begin.
void ScrollList::takeFocus(const Touch& touch) {
  engine::handTouchTo(this, touch);
  grabY_ = touch.y;
  grabScroll_ = scrollY();
}

bool ScrollList::onTouch(const Touch& t) {
  switch (t.phase) {
    case Touch::Phase::Began:
      grabY_ = t.y;
      grabScroll_ = scrollY();
      return true;
    case Touch::Phase::Moved:
      // Measured from the grab point, not from the last move: grabbed at y 300 with scroll 40, a
      // finger at 250 gives 40 + 50 = 90.
      scrollTo(grabScroll_ - (t.y - grabY_));
      return true;
    case Touch::Phase::Ended:
    case Touch::Phase::Cancelled:
      return true;
  }
  return true;
}

}  // namespace display
