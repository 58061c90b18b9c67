#pragma once
// The frame loop and the device input that feeds it. Backends and the driver talk to this;
// the game does not.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/display.h"

namespace engine {

constexpr double kFrameMs = 1000.0 / 30.0;

struct ContentArea {
  double width = 320, height = 480;
  double scale = 1;  // device pixels per point
};
// The display configuration's rule for a W x H pixel screen.
ContentArea computeContentArea(int pixelWidth, int pixelHeight);
void configureDisplay(int pixelWidth, int pixelHeight);
int screenPixelWidth();
int screenPixelHeight();
const ContentArea& contentArea();

// Runs one frame at time `nowMs`: posted tasks, timers, transitions, sprites, particles,
// enter-frame listeners, then the backend draws.
void runFrame(double nowMs);
// Runs every frame due in the next `ms` of virtual time (the headless clock moves with it).
void advance(double ms);
double frameTime();  // time of the last frame run
long long framesRun();

// A loop that sleeps (the window's and the page's plain play) runs a frame only when one has work.
// nextDue() is when the next one has, on the frame clock: a frame after the last while something
// moves or waits for a frame (a transition, particles, an enter-frame listener, posted work), else
// when the first timer is due, a delayed transition begins or a playing sprite shows its next
// picture, never sooner than a frame after the last; kNever when nothing is due at all. (A sound
// that has ended frees its channel at the next frame that runs, whenever that is: no more than the
// second of the sales tick away, and nothing waits on it.)
constexpr double kNever = std::numeric_limits<double>::infinity();
double nextDue();
// Input arriving while the loop sleeps: the frame clock is brought up towards `nowMs` as the idle
// frames in between would have brought it (to within a frame of the next due moment at most), so
// whatever the input starts is timed from now and nothing due is passed over.
void catchUp(double nowMs);
// Called (from any thread) whenever work is posted, so a sleeping loop wakes to run it.
void setWakeUp(void (*wake)());

// Listeners called every frame with the frame's length in ms.
int addEnterFrame(std::function<void(double dtMs)> fn);
void removeEnterFrame(int id);

// How many device pixels make one CSS pixel: the page's devicePixelRatio, 1 in a desktop
// window; a phone's 2 unless the backend says otherwise.
void setPixelRatio(double ratio);
double pixelRatio();
// The smallest touch area a control gets, in content points: 44 CSS pixels on this screen.
double minTouchPoints();

// Where a control answers a touch (touch_areas.cpp): its drawn bounds, grown invisibly to at
// least minTouchPoints() a side and kept on the screen, stopping halfway towards any other
// control that would take the same room. A control grows over the one it lies on (a button
// over its row or panel, any control over a scrolling list) and never outside its list.
struct TouchArea {
  display::Object* object = nullptr;
  display::Bounds drawn;  // as drawn, inside the lists it scrolls in
  display::Bounds area;   // where a touch reaches it
};
// Every control a touch can reach now, in the order a touch tries them (topmost first; a
// control wholly under another one, such as a veil, is left out).
std::vector<TouchArea> touchAreas();

// Device input, in content coordinates. A touch begins on the first control whose touch area
// holds it and that takes it.
void touch(display::Touch::Phase phase, int id, double x, double y);
// Sends began and ended at (x, y).
void tap(double x, double y);
// A mouse wheel at (x, y): the topmost visible list there that an overlay does not cover
// scrolls by `dy` points (positive: further down the list). False when no list is there.
bool scrollAt(double x, double y, double dy);
// Types into a text field as a phone's keyboard does: one whole character at a time, one edit
// event each, stopping once the field loses the focus on the way.
void typeInto(display::TextField& field, const std::string& text);

// Internal hand-offs between objects and the touch dispatcher.
void handTouchTo(display::Object* object, const display::Touch& touch);
void forgetObject(display::Object* object);
// The object that will receive the next phase of touch `id`, or nullptr.
display::Object* touchFocus(int id);

// Everything created so far (stage children, timers, transitions, tasks, focus) is dropped.
void resetAll();
// Live display objects in the whole tree (for memory checks).
size_t liveObjects();

// A card a platform service lays on the stage over every screen (an advert, the photo picker):
// the back key closes the topmost one still there, as a phone's back key closes a system sheet,
// and the game does not hear that press. `close` does what the card's own close control does.
void closeOnBackKey(display::Object* card, std::function<void()> close);

// The device's platform name ("android" or "ios") and a clean device (no back-key listener,
// busy indicator off, no close asked, no card waiting for the back key).
void setPlatformName(const std::string& name);
void resetDevice();
// No listener for application events or notifications, nothing scheduled, no launch from a
// notification: the system as a new install finds it.
void resetSystem();

}  // namespace engine
