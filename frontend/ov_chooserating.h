#pragma once
// ov_chooserating: four faces ask how the player likes the game; only a face closes it.
void registerChooseRating();
