/*
 * Passes suspend, resume and exit to the game, with flags that make repeated calls do nothing and
 * leave the app unable to suspend or resume after exit(). suspend() tells the game first and then
 * holds sound and clock; resume() restores both before telling it.
 */
#include "platform/sdl/lifecycle.h"

#include "platform/system.h"
#include "platform/tasks.h"

namespace sdlwin {

void Lifecycle::suspend() {
  // A second pass would find every channel already paused, and suspendAll() would forget which
  // ones to resume.
  if (suspended_ || exited_) return;
  suspended_ = true;
  systemevents::dispatch(systemevents::AppEvent::Suspend);
  tasks::runPending();
  audio_.suspendAll();
  if (clock_) clock_->pause();
}

void Lifecycle::resume() {
  if (!suspended_ || exited_) return;
  suspended_ = false;
  if (clock_) clock_->resume();
  audio_.resumeAll();
  systemevents::dispatch(systemevents::AppEvent::Resume);
  tasks::runPending();
}

void Lifecycle::exit() {
  if (exited_) return;
  exited_ = true;
  systemevents::dispatch(systemevents::AppEvent::Exit);
  tasks::runPending();
}

}  // namespace sdlwin
