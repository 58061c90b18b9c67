/*
 * Keeps the latest platform calls in memory, dropping the oldest when full, until the reader takes
 * them all and leaves the record empty.
 */
#include "platform/engine/calls.h"

#include <deque>

namespace calls {

namespace {
std::deque<Call> g_calls;
constexpr size_t kKeep = 5000;
}  // namespace

void record(const std::string& kind, const std::string& detail) {
  g_calls.push_back({kind, detail});
  if (g_calls.size() > kKeep) g_calls.pop_front();
}

std::vector<Call> take() {
  std::vector<Call> out(g_calls.begin(), g_calls.end());
  g_calls.clear();
  return out;
}

size_t pending() {
  return g_calls.size();
}

}  // namespace calls
