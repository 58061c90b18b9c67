// The social-network stand-in: it is ready ("init") on the next frame after init.
#include "platform/social.h"

#include "platform/engine/calls.h"
#include "platform/tasks.h"

namespace social {

void init(std::function<void(const std::string& event)> listener) {
  calls::record("social", "init");
  tasks::post([listener = std::move(listener)] {
    if (listener) listener("init");
  });
}

void reportInstall() {
  calls::record("social", "report install");
}

}  // namespace social
