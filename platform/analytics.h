#pragma once
// Analytics: one event name with text parameters. Fire and forget.
#include <map>
#include <string>

namespace analytics {

void init();
void logEvent(const std::string& name, const std::map<std::string, std::string>& params);

}  // namespace analytics
