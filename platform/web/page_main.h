#pragma once
// The game in a browser tab: the page's canvas draws, Web Audio plays, pointer events are the
// finger, and the frame loop runs on the browser's animation frames at the engine's 30 a second
// while something moves, asleep until the next due moment while nothing does.
// Driven (`drive`), the driver's commands come in through `ovrelund.drive(line)` on the
// virtual clock instead, as with the window's --drive.
#include <functional>
#include <optional>

namespace webpage {

struct PageOptions {
  bool drive = false;                        // commands from the page's script, on the virtual clock
  int screenW = 640, screenH = 960;          // device pixels of the page when it opened
  std::optional<long long> launchLocalTime;  // the virtual clock's start (local seconds); now if unset
};

// Sets the page up, opens the first scene with `startContent` and starts the frame loop. Returns
// at once: the browser calls the loop from then on.
int run(const PageOptions& options, std::function<void()> startContent);

// Around each input or page event: before it reaches the game, the frame clock catches up on the
// time the loop slept through (so what the event starts is timed from now); after it, posted work
// runs, what changed is painted and the loop looks again at what is due.
void beforeEvent();
void afterEvent();

// The game asked to close (the player quit): the exit save, and the page's closed notice. True
// when it has closed now.
bool closeIfAsked();

// Before each turn of the loop (page_events.cpp): the game ends in this tab if another has taken
// it or an imported studio restarts it, and pauses or plays as the page's state says. False when
// nothing may run here.
bool mayTurn();

}  // namespace webpage
