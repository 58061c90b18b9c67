#pragma once
// The game's entry: the main start-up routine, run once when the process starts, after the
// program has set up the platform (backend, documents folder, settings of the build).
#include "core/state.h"

void startGame();

// What the platform says the game starts on: which platform, how tall the screen is.
StartOptions startOptions();

// A fresh game in this process: every global with its start value and the store emptied in
// memory, the sounds, and every screen registered under its name. The start-up runs it first;
// the tests and the fuzz target run it before each case, so all of them start the same way.
void freshGame(const StartOptions& options);
