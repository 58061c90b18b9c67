#pragma once
// ov_confirmquit: the title screen's "quit?" question, opened and closed by the back key.
void registerConfirmQuit();
