#pragma once
// `ovrelund-board admin --db SPEC COMMAND ...`: the operator's tools, run against the store
// directly (SQLite or Redis alike), beside running servers, which list the change within their
// --cache-ms. docs/leaderboard.md says how to clean up after a flood with them.
#include <string>
#include <vector>

namespace board {

// `args` are what follows "admin". Writes to standard output; the exit code.
int runAdmin(const std::vector<std::string>& args);

// True when `address` lies in `range`: an address ("203.0.113.7", "2001:db8::1") or a prefix
// ("203.0.113.0/24", "2001:db8::/48"). False for anything unreadable.
bool inAddressRange(const std::string& address, const std::string& range);

}  // namespace board
