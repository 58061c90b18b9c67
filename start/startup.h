#pragma once
// The game's entry: the main start-up routine, run once when the process starts, after the
// program has set up the platform (backend, documents folder, settings of the build).
void startGame();
