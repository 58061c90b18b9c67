#pragma once
// Handing work back to the game thread. Everything the game sees runs on one thread; a worker
// (an HTTP request, the reachability probe) posts its result here and the frame loop runs it
// at the start of the next frame, in the order posted. post() is the only call that is safe
// from another thread.
#include <chrono>
#include <functional>

namespace tasks {

void post(std::function<void()> work);

// Runs everything posted so far (the frame loop calls this; tests may too). Returns how many ran.
int runPending();

// Blocking work on a background worker; `done` then runs on the game thread with the result.
// Used by clients whose requests must not stall a frame. Work that throws is caught: the failure
// goes to the game's log and `done` still runs.
void runInBackground(std::function<void()> work, std::function<void()> done);

// Waits until every background job started so far has finished and its `done` has been posted
// (the headless driver uses this so a `wait` sees answers deterministically).
void drainBackground();

// Waits for every background job and joins its worker (and it runs again, as a last resort, when
// the program ends, so no worker outlives it).
void joinBackground();

// The programs' way out: waits at most `grace` for the background jobs and joins their workers.
// False when some are still running (a request to a board that does not answer): they are
// abandoned, since their answers would only be logged, and the caller must then end the process
// at once (std::_Exit) rather than run its static destructors under a live worker.
bool joinBackgroundWithin(std::chrono::milliseconds grace);

}  // namespace tasks
