#pragma once
// The game's side of the online top-apps board: entry names, scores, submissions, deletions
// and turning a fetched listing into topapps and each app's toprank.
//
// An entry name is the app title, the player id, "XXXX" and the developer name, spaces as "+":
// "My+App" + "QVQV8..." + "XXXX" + "Big+Co". The board compares names character by character,
// so every caller builds them here.
#include <optional>
#include <string>

#include "core/state.h"
#include "platform/leaderboard.h"

// Entry name of an app titled `title`, with the current player id and developer name.
std::string entryName(const std::string& title);

// (downloads / 100 + sales / 100 + adrevenue / 100) x average rating; nothing without ratings.
std::optional<double> appScore(const App& app);

// Adds or updates the app's entry with `score` rounded down (scores beyond what the board takes
// are capped). The answer is only logged.
void submitApp(const App& app, double score);

// Removes the entry of an app titled `title` (a rename or a deletion). The answer is only logged.
void removeAppEntry(const std::string& title);

// Fetches the whole board; getScoreHandler takes the answer.
void fetchTopApps();

void handleScore(const leaderboard::Result& result);
void deleteScoreHandler(const leaderboard::Result& result);
// No data: logs "no scores" and keeps topapps and every toprank. Otherwise topapps becomes the
// listing, and each of the player's apps whose entry is in it gets that rank (saved, all in one
// rewrite).
void getScoreHandler(const leaderboard::Result& result);
