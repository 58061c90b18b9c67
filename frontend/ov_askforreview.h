#pragma once
// ov_askforreview: after a happy face, the invitation to review the game in its store.
void registerAskForReview();
// Whether its OK leads anywhere in this build: the in-app prompt, or the store page. A build
// with neither does not invite the player to rate the game at all.
bool reviewCanBeLeft();
