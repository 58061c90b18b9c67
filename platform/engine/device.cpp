// The device: vibration, the back key, the busy indicator, closing and starting again, web addresses.
#include "platform/device.h"

#include "platform/engine/backend.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"

namespace device {

namespace detail {
std::function<bool()> g_back;
bool g_busy = false;
bool g_close = false;
bool g_restart = false;
std::string g_platform = "android";
}  // namespace detail
using namespace detail;

void vibrate(int ms) {
  calls::record("vibrate", std::to_string(ms) + " ms");
  engine::backend().vibrate(ms);
}

void setBackKeyListener(std::function<bool()> listener) {
  g_back = std::move(listener);
}
bool hasBackKeyListener() {
  return static_cast<bool>(g_back);
}

bool pressBack() {
  if (!g_back) return false;
  auto l = g_back;
  return l();
}

void setBusyIndicator(bool on) {
  if (on != g_busy) calls::record("device", on ? "busy on" : "busy off");
  g_busy = on;
}

bool busyIndicator() {
  return g_busy;
}

void closeApp() {
  calls::record("device", "close app");
  g_close = true;
}

bool closeRequested() {
  return g_close;
}

void restart() {
  calls::record("device", "restart");
  g_restart = true;
}

bool restartRequested() {
  return g_restart;
}

void openUrl(const std::string& url) {
  calls::record("device", "open " + url);
  engine::backend().openUrl(url);
}

std::string platformName() {
  return g_platform;
}

}  // namespace device

namespace engine {
void setPlatformName(const std::string& name) {
  device::detail::g_platform = name;
}
void resetDevice() {
  device::detail::g_back = nullptr;
  device::detail::g_busy = false;
  device::detail::g_close = false;
  device::detail::g_restart = false;
}
}  // namespace engine
