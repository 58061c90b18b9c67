/*
 * Resets the platform in a fixed order, from the engine down to the records, and offers a restart
 * built on that reset.
 */
#include "platform/services/fresh_platform.h"

#include "platform/drive/driver.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/services/ads_standin.h"
#include "platform/services/gamenetwork_standin.h"
#include "platform/services/photos_standin.h"
#include "platform/services/standins.h"
#include "platform/tasks.h"

void freshPlatform() {
  // The screens go first: hiding one may still call a service.
  engine::resetAll();
  tasks::runPending();
  engine::resetDevice();
  engine::resetSystem();
  standins::setPresent(true);
  ads::resetStandIn();
  gamenetwork::resetStandIn();
  photos::resetStandIn();
  leaderboard::reset();
  driver::reset();
  // Emptied after the resets above, so calls recorded while the screens went are dropped too.
  calls::take();
  debuglog::take();
}

void restartPlatform() {
  const bool standIns = standins::present();
  freshPlatform();
  standins::setPresent(standIns);
}
