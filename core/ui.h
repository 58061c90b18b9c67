#pragma once
// The small kit every screen builds with: colours of the current palette, the switch-aware
// sounds, vibration and analytics, three-phase buttons, bursts and the blurred backdrop.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "core/themes.h"
#include "platform/display.h"
#include "platform/scene.h"

namespace ui {

// How long a screen change or an overlay's slide takes, in ms: every screen moves at this pace.
inline constexpr double kSlideMs = 200;

// The palette in use (theme[player.theme], theme 1 when that is out of range).
const Palette& palette();
display::Color colour(const Color& c);
// A role of the palette in use by name ("gray3"); white for an unknown role.
display::Color role(const char* name);

// The sound table, loaded once at start-up.
void loadSounds();
// Plays an effect ("sfx_coin") when sound effects are on.
void playSfx(const std::string& key);
// Stops the music channel in use and, when music is on, loops `key` on a free channel.
void playMusic(const std::string& key);
void stopMusic();
// 50 ms, when vibration is on.
void vibrateOnce();
// The one analytics event with its item name.
void logItem(const std::string& itemName);

// The contrast of two colours as the accessibility guidelines measure it (1 to 21); `front`
// is laid over `back` by its opacity first.
double contrastRatio(const display::Color& front, const display::Color& back);

// A shade as a band, bar, panel or button that carries words shows it: darkened, its hue kept,
// until every light ink the game writes there (green, cyan, yellow, white) reaches 4.5:1.
display::Color bandColour(const Color& shade);

// Text in the game's font.
display::Text* text(display::Group* parent, const std::string& s, double x, double y, double size,
                    const Color& colour, display::Align align = display::Align::Center);

// Lines of 16-point text centred on x, the first at y and each next 22 points lower, with
// the ids line1, line2, ...: the words a first-run screen opens with.
void introLines(display::Group* parent, std::initializer_list<const char*> lines, double x, double y,
                const Color& colour);

struct ButtonOptions {
  // Runs when the touch ends on the button; the screen checks its own guards inside.
  std::function<void()> onRelease{};
  // The object that lights up while touched (default: the button itself, when it is a rect
  // or an image) and the fill it shows then (default: the palette's white).
  display::Object* highlight = nullptr;
  std::optional<display::Color> lit{};
  // Inside a list: a drag of more than 5 points hands the touch to the list.
  display::ScrollList* list = nullptr;
  bool click = true;  // sfx_keyboard1 when the touch begins
  // Called with true when the button lights and false when it goes back (for extra looks:
  // a scale, an icon tint).
  std::function<void(bool lit)> onLight{};
};
// Makes `object` a three-phase button. Touches on it never reach what lies below.
void makeButton(display::Object* object, ButtonOptions options);

// A particle burst ("explode.json") at (x, y) in `parent`.
display::Emitter* burst(display::Group* parent, double x, double y, const std::string& file = "explode.json");

// The layer an overlay's bursts and rains play in: over its veil and panels, under the first
// text it shows (and so under all of them), so that no effect covers its words.
display::Group* effectsUnderText(display::Group* overlayView);

// Captures the screen blurred (size 10 both ways) into player.capture and lays it over `over`.
void captureBackdrop(display::Group* over);
void removeBackdrop();

// How a screen opens one of its overlays: zoom and fade over `time` ms. An overlay may have to
// wait for another to close, so the blurred backdrop over `backdropOver` (none when null) and
// whatever `onOpen` marks are laid only when its turn comes, never earlier.
scene::Options overlayOpening(display::Group* backdropOver, scene::Params params = {},
                              std::function<void()> onOpen = {}, double time = 200);

// A picture stretched over the whole content area, behind what follows (the screens' backdrop).
display::Image* background(display::Group* parent, const std::string& file = "art/bg_main.png");

// A veil over the whole content area that swallows every touch (overlays lay it first).
display::Rect* veil(display::Group* parent, const display::Color& fill);

}  // namespace ui
