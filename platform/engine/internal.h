#pragma once
// Seams between the engine's own files; nothing outside platform/engine and the backends uses these.
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace engine::internal {

void fireTimersUntil(double nowMs);
void stepTransitions(double nowMs);
void resetTimers();
void resetTransitions();

void audioFrame();
void resetAudio();

// The virtual millisecond clock the headless build runs on.
void setVirtualMillis(double ms);
double virtualMillis();

// While a new screen waits for its pictures the game's time stands still: timers and
// transitions do not move, and once released they go on as if no time had passed (each hold is
// released once; holds nest). Frames, drawing and sprites' pictures go on meanwhile.
void holdGameTime();
void releaseGameTime();
bool gameTimeHeld();
// Moves every timer's and transition's clock on by `ms` (the time the game stood still).
void shiftTimers(double ms);
void shiftTransitions(double ms);
// The pictures (full paths) that `root` and everything in it draws but the backend cannot draw yet.
std::vector<std::string> picturesNotReady(display::Object* root);

// The view of the overlay showing now (touches stop there), or nullptr.
display::Object* modalFloor();
void forgetKeyboardFocus(display::Object* object);
void setFocus(int touchId, display::Object* object);

// Objects that move by themselves every frame (sprites, particle bursts), kept in a list so the
// frame loop need not walk the whole tree.
void addAnimated(display::Object* object);
void removeAnimated(display::Object* object);

// An object, with all that is in it, leaves its place among its siblings or the tree: the areas
// it was drawn on are painted again (platform/engine/damage.cpp). The self form is a deletion's:
// the children take their own leave.
void forgetDrawn(const display::Object* subtree);
void forgetDrawnSelf(const display::Object* object);
void resetDamage();

// Whether work is posted and waits for the next frame.
bool tasksWaiting();
// The engine's own motion: a transition running, or one whose delay ends before `untilMs`.
bool transitionsMoving(double untilMs);
// When the first delayed transition begins; infinity when none waits.
double nextTransitionStart();
// When the earliest timer is due; infinity when none is.
double nextTimerDue();

// Background work (both variants of runInBackground): whatever the work throws is caught and
// reported, so a failing job never ends the game and its `done` still runs.
void runReportingFailure(const std::function<void()>& work);
// The report, safe from any thread: a line in the game's log, written on the game thread.
void reportBackgroundFailure(const std::string& what);

}  // namespace engine::internal
