#pragma once
// How fast the game's rules let a score grow, read from docs/balance.md ("What a score can reach
// in a given time"): the board holds an entry back from the listing while its score is more than
// its key could have earned since the board first saw that key, and shows it once the key is old
// enough. Keys the board saw less than a day ago are young: on a full board their entries take
// at most a hundredth of the places, so a flood of new keys cannot push the players out.
#include <array>
#include <cstddef>
#include <string>

namespace board::plausible {

// The most a score can be `seconds` after its key was first seen.
long long maxScore(long long seconds);
// How old a key must be before `score` is plausible (0 for scores a new key may have at once).
long long ageNeeded(long long score);

// The bound's three numbers (square, linear, head start) as text, for a store that works it out
// itself (Redis's scripts).
std::array<std::string, 3> coefficients();

inline constexpr long long kYoungSeconds = 24 * 60 * 60;
// Places of a full listing that entries of young keys may take at most (1 % of 10,000).
inline constexpr std::size_t kYoungPlaces = 100;

}  // namespace board::plausible
