// The debug log: kept for the driver (bounded) and echoed to standard error in the window build.
#include "platform/log.h"

#include <deque>
#include <iostream>

namespace debuglog {

namespace {
std::deque<std::string> g_lines;
bool g_echo = false;
constexpr size_t kKeep = 5000;
}  // namespace

void print(const std::string& line) {
  if (g_echo) std::cerr << line << "\n";
  g_lines.push_back(line);
  if (g_lines.size() > kKeep) g_lines.pop_front();
}

std::vector<std::string> take() {
  std::vector<std::string> out(g_lines.begin(), g_lines.end());
  g_lines.clear();
  return out;
}

void setEcho(bool toStderr) {
  g_echo = toStderr;
}

}  // namespace debuglog
