/*
 * Gives the screens their shared helpers for colours, sounds, text, buttons, overlays and
 * backdrops. Colours are taken from the player's theme at the moment of the call, so objects
 * already built keep their old ones. loadSounds has to run before playSfx or playMusic can find
 * anything; an unknown key plays nothing. The music channel is kept in availableChannel and the
 * backdrop in player.capture, one of each, and starting a new one first ends the old.
 */
#include "core/ui.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/sounds.h"
#include "core/state.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/device.h"

namespace ui {

namespace {

// A static inside the function exists from the first call on, whatever the order in which other
// globals are set up.
std::map<std::string, audio::Sound>& soundTable() {
  static std::map<std::string, audio::Sound> table;
  return table;
}

// Points at the object's live fill, so writing through it recolours the object. Kinds other than
// Rect and Image give null, and makeButton then leaves their colour alone.
display::Color* fillOf(display::Object* o) {
  if (!o) return nullptr;
  if (o->kind() == display::Kind::Rect) return &static_cast<display::Rect*>(o)->fill;
  if (o->kind() == display::Kind::Image) return &static_cast<display::Image*>(o)->fill;
  return nullptr;
}

}  // namespace

const Palette& palette() {
  int t = player.theme;
  // A theme number out of range, such as 0 or 7 of six, falls back to the first palette. The theme
  // list must already be filled, as theme 1 is read without a test.
  if (t < 1 || t > theme.size()) t = 1;
  return theme[t];
}

display::Color colour(const Color& c) {
  return {c.r, c.g, c.b, c.a};
}

// An unknown name gives opaque white instead of failing.
display::Color role(const char* name) {
  const Color* c = paletteRole(palette(), name);
  return c ? colour(*c) : display::Color{1, 1, 1, 1};
}

void loadSounds() {
  auto& table = soundTable();
  for (const auto& s : kSounds) {
    std::string key = s.key;
    // The "mus_" at the start of a key decides that a file is streamed; the others are loaded as
    // sounds.
    table[key] = key.rfind("mus_", 0) == 0 ? audio::loadStream(s.file) : audio::loadSound(s.file);
  }
}

void playSfx(const std::string& key) {
  if (sfx != 1) return;
  auto it = soundTable().find(key);
  if (it != soundTable().end() && it->second) audio::play(it->second);
}

void playMusic(const std::string& key) {
  // Comes before the setting is tested, so a call with music switched off still silences what was
  // playing.
  stopMusic();
  if (music != 1) return;
  auto it = soundTable().find(key);
  if (it == soundTable().end() || !it->second) return;
  int channel = audio::findFreeChannel();
  // Without a free channel nothing starts, and availableChannel stays at the 0 that stopMusic
  // left.
  if (channel) availableChannel = audio::play(it->second, channel, -1);
}

void stopMusic() {
  if (availableChannel) audio::stop(availableChannel);
  // The 0 makes a second call do nothing, so it cannot stop a sound that has since taken the
  // channel.
  availableChannel = 0;
}

void vibrateOnce() {
  if (vibrate == 1) device::vibrate(50);
}

void logItem(const std::string& itemName) {
  analytics::logEvent(
      "SELECT_CONTENT",
      {{"CONTENT_TYPE", "EVENT"}, {"ITEM_ID", "ZR1"}, {"ITEM_NAME", itemName}, {"VALUE", "1"}});
}

display::Text* text(display::Group* parent, const std::string& s, double x, double y, double size,
                    const Color& c, display::Align align) {
  display::Text* t = display::newText(parent, s, x, y, fontname, size);
  t->fill = colour(c);
  t->align = align;
  // The anchor follows the alignment, so x is the left edge of left-aligned text and the right
  // edge of right-aligned text.
  if (align == display::Align::Left) t->anchorX = 0;
  if (align == display::Align::Right) t->anchorX = 1;
  return t;
}

void introLines(display::Group* parent, std::initializer_list<const char*> lines, double x, double y,
                const Color& colour) {
  int n = 0;
  for (const char* line : lines) {
    // Lines stand 22 apart and ids count from 1: the third line is at y + 44 with id "line3".
    text(parent, line, x, y + n * 22, 16, colour)->id = "line" + std::to_string(n + 1);
    ++n;
  }
}

void makeButton(display::Object* object, ButtonOptions o) {
  if (!object) return;
  // Kept as a bare pointer in the listener, so a separate highlight object must live as long as
  // the button can be touched.
  display::Object* lightObj = o.highlight ? o.highlight : object;
  // Settled when the button is made; a later change of theme does not reach it.
  display::Color lit = o.lit ? *o.lit : colour(palette().white);
  // Shared, because the light function is copied into the listener and its copies must see the
  // same saved colour. A held value also means that the object is lit now.
  auto saved = std::make_shared<std::optional<display::Color>>();
  auto light = [lightObj, lit, saved, onLight = o.onLight](bool on) {
    if (onLight) onLight(on);
    display::Color* f = fillOf(lightObj);
    if (!f) return;
    // Only the first call saves the colour. Saving again while lit would keep the lit colour as
    // the original.
    if (on && !*saved) {
      *saved = *f;
      *f = lit;
    } else if (!on && *saved) {
      *f = **saved;
      saved->reset();
    }
  };
  object->addTouchListener([o, light](const display::Touch& t) {
    using P = display::Touch::Phase;
    switch (t.phase) {
      case P::Began:
        if (o.click) playSfx("sfx_keyboard1");
        light(true);
        break;
      case P::Moved:
        // Any movement puts the light out, but the release still counts unless the list takes
        // over. That needs more than 5 units in either direction, so a shaky tap remains a tap.
        light(false);
        if (o.list && (std::abs(t.x - t.xStart) > 5 || std::abs(t.y - t.yStart) > 5)) o.list->takeFocus(t);
        break;
      case P::Ended:
        // The light goes out before onRelease, since the handler may remove the object that would
        // be recoloured.
        light(false);
        if (o.onRelease) o.onRelease();
        break;
      case P::Cancelled:
        light(false);
        break;
    }
    return true;
  });
}

namespace {

// Relative luminance as WCAG defines it: channels are made linear, then weighted. Black gives 0
// and white 1.
double luminance(const display::Color& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

}  // namespace

// A see-through front is first mixed with the back; the back counts as opaque. White on black
// gives 1.05 / 0.05 = 21, and equal colours give 1.
double contrastRatio(const display::Color& front, const display::Color& back) {
  const double a = std::clamp(front.a, 0.0, 1.0);
  display::Color laid{front.r * a + back.r * (1 - a), front.g * a + back.g * (1 - a),
                      front.b * a + back.b * (1 - a), 1};
  double l1 = luminance(laid), l2 = luminance(back);
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// Darkens a shade until green text on it reaches a contrast of 4.5, and leaves it alone if it
// already does. Opaque white starts at about 1.37 and ends at 0.38 of its brightness.
display::Color bandColour(const Color& shade) {
  // Green is the darkest of the light inks: what it reads on, the others read on too.
  const display::Color ink = colour(palette().textgreen);
  // A see-through shade is judged over the brightest ground it may lie on.
  const display::Color white{1, 1, 1, 1};
  auto laid = [&white](const display::Color& c) {
    return display::Color{c.r * c.a + white.r * (1 - c.a), c.g * c.a + white.g * (1 - c.a),
                          c.b * c.a + white.b * (1 - c.a), 1};
  };
  display::Color c = colour(shade);
  const display::Color base = c;
  // Each step scales the original shade, not the previous result, so the steps do not multiply.
  // Opacity stays as it was.
  for (double k = 1.0; k > 0 && contrastRatio(ink, laid(c)) < 4.5; k -= 0.02)
    c = {base.r * k, base.g * k, base.b * k, base.a};
  return c;
}

display::Emitter* burst(display::Group* parent, double x, double y, const std::string& file) {
  return display::newEmitter(parent, file, x, y);
}

display::Group* effectsUnderText(display::Group* view) {
  display::Group* layer = nullptr;
  display::Object* firstText = nullptr;
  for (std::size_t i = 0; i < view->numChildren(); ++i) {
    display::Object* c = view->child(i);
    // An existing layer is used again, so repeated calls do not pile up groups. The cast relies on
    // this id being given only to groups.
    if (!layer && c->id == "overlay_effects") layer = static_cast<display::Group*>(c);
    if (!firstText && c->kind() == display::Kind::Text) firstText = c;
  }
  if (!layer) {
    layer = display::newGroup(view);
    layer->id = "overlay_effects";
  }
  // Moving it under the first text puts it under the later ones too. Without a text among the
  // direct children the layer stays where it is.
  if (firstText) layer->moveBelow(firstText);
  return layer;
}

void captureBackdrop(display::Group* over) {
  // The old backdrop goes first, or it would show up in the new picture.
  removeBackdrop();
  display::Capture* c = display::captureScreen(over, 10, 10);
  c->id = "backdrop";
  player.capture = c;
}

void removeBackdrop() {
  // The object may already have gone with its group, so the handle is tested before removal.
  if (display::Object* c = player.capture.get()) c->removeSelf();
  player.capture.reset();
}

scene::Options overlayOpening(display::Group* backdropOver, scene::Params params,
                              std::function<void()> onOpen, double time) {
  // A weak handle, because the group may be removed before the overlay opens; the capture is then
  // skipped. The picture is taken at opening, not when these options are made, and before the
  // caller's own onOpen.
  display::Weak<display::Group> over(backdropOver);
  bool backdrop = backdropOver != nullptr;
  return {.effect = scene::Effect::ZoomFade,
          .time = time,
          .params = std::move(params),
          .onOpen = [over, backdrop, onOpen = std::move(onOpen)] {
            if (backdrop) {
              if (display::Group* g = over.get()) captureBackdrop(g);
            }
            if (onOpen) onOpen();
          }};
}

display::Image* background(display::Group* parent, const std::string& file) {
  double w = display::contentWidth(), h = display::contentHeight();
  display::Image* bg = display::newImageRect(parent, file, w, h);
  // The image may be null, for instance when its file cannot be loaded, and is then returned as
  // null, so callers must test it.
  if (bg) {
    bg->x = w / 2;
    bg->y = h / 2;
  }
  return bg;
}

display::Rect* veil(display::Group* parent, const display::Color& fill) {
  double w = display::contentWidth(), h = display::contentHeight();
  display::Rect* r = display::newRect(parent, w / 2, h / 2, w, h);
  r->fill = fill;
  // Lets the veil catch touches even when its fill is invisible. The listener below answers true
  // to each one, so nothing underneath receives it.
  r->isHitTestable = true;
  r->addTouchListener([](const display::Touch&) { return true; });
  return r;
}

}  // namespace ui
