// The analytics stand-in: every event is only recorded, for the driver's `calls`.
#include "platform/analytics.h"

#include "platform/engine/calls.h"

namespace analytics {

void init() {
  calls::record("analytics", "init");
}

void logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
  std::string detail = name;
  for (const auto& [key, value] : params) detail += " " + key + "=" + value;
  calls::record("analytics", detail);
}

}  // namespace analytics
