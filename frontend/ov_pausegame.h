#pragma once
// ov_pausegame: the coding screen's pause, opened and closed by the back key.
void registerPauseGame();
