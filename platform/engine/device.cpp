// The device: vibration, the back key, the busy indicator, closing and starting again, web addresses.
#include "platform/device.h"

#include <utility>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"

namespace device {

namespace detail {
std::function<bool()> g_back;
// Cards laid on the stage by a service, oldest first, each with what closes it.
std::vector<std::pair<display::Weak<display::Object>, std::function<void()>>> g_cards;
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

// The topmost card still on the stage closes; false when there is none.
bool closeTopCard() {
  while (!g_cards.empty()) {
    auto [card, close] = g_cards.back();
    g_cards.pop_back();
    if (card && close) {
      close();
      return true;
    }
  }
  return false;
}

bool pressBack() {
  // A card of the platform's own covers the game: the key is the card's, as a system sheet's.
  if (closeTopCard()) return true;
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
void closeOnBackKey(display::Object* card, std::function<void()> close) {
  device::detail::g_cards.emplace_back(card, std::move(close));
}
void setPlatformName(const std::string& name) {
  device::detail::g_platform = name;
}
void resetDevice() {
  device::detail::g_back = nullptr;
  device::detail::g_cards.clear();
  device::detail::g_busy = false;
  device::detail::g_close = false;
  device::detail::g_restart = false;
}
}  // namespace engine
