#pragma once
// ov_askforreview: after a happy face, the invitation to review the game in its store.
void registerAskForReview();
