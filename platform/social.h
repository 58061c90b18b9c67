#pragma once
// The social network: initialised once; reports the app's install. The listener gets "init"
// when the service is ready.
#include <functional>
#include <string>

namespace social {

void init(std::function<void(const std::string& event)> listener);
void reportInstall();

}  // namespace social
