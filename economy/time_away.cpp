/*
 * Turns the saved login stamp back into seconds and takes it from the current time. makeTimeStamp
 * tries each place in the text where a number begins; stampAt reads the fields there, and
 * plausible checks their ranges before the clock converts them. measureTimeAway leaves the result
 * in player.timegone for collectOffline to settle.
 */
#include "economy/time_away.h"

#include <cctype>

#include "core/state.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace {

// A run of 1 to 9 digits at `i`, moving `i` past it.
bool digits(const std::string& s, std::size_t& i, int& out) {
  std::size_t start = i;
  long long n = 0;
  // Nine digits reach 999999999 at most, which fits an int. A tenth digit makes the run fail below
  // instead of being left for the next field.
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 9) {
    n = n * 10 + (s[i] - '0');
    ++i;
  }
  if (i == start || (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))) return false;
  out = static_cast<int>(n);
  return true;
}

bool literal(const std::string& s, std::size_t& i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

// The position is passed by value, so a failed try does not move the scan in makeTimeStamp.
bool stampAt(const std::string& s, std::size_t i, gameclock::Fields& f) {
  return digits(s, i, f.year) && literal(s, i, '-') && digits(s, i, f.month) && literal(s, i, '-') &&
         digits(s, i, f.day) && literal(s, i, 'T') && digits(s, i, f.hour) && literal(s, i, ':') &&
         digits(s, i, f.minute) && literal(s, i, ':') && digits(s, i, f.second);
}

bool plausible(const gameclock::Fields& f) {
  // digits reads no minus sign, so the time fields need no lower bound. A second of 60 lets a leap
  // second through.
  return f.year >= 1970 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31 &&
         f.hour <= 23 && f.minute <= 59 && f.second <= 60;
}

}  // namespace

std::optional<int64_t> makeTimeStamp(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) continue;
    // Otherwise a number too long for digits would be tried again from its second digit and could
    // pass.
    if (i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))) continue;  // inside a number
    gameclock::Fields f;
    if (!stampAt(text, i, f)) continue;
    // The first text of the right shape decides: if its values are out of range, the search ends
    // here.
    if (!plausible(f)) return std::nullopt;
    return gameclock::fromFields(f);
  }
  return std::nullopt;
}

void measureTimeAway() {
  const int64_t now = gameclock::now();
  auto then = makeTimeStamp(player.lastlogin);
  if (!then) {
    debuglog::print("Couldn't read the time stamp: " + player.lastlogin);
    player.timegone = 0;
    return;
  }
  // Negative when the stamp lies ahead of the clock; collectOffline then settles nothing.
  player.timegone = now - *then;
  debuglog::print("now " + std::to_string(now) + ", last login " + std::to_string(*then) + ", time gone " +
                  std::to_string(player.timegone));
}
