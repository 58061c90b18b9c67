#pragma once
// The one-time tutorial balloons of the screens (the charts', the shop's, the wizard's, the
// coding room's, the dashboard's stats balloon), each guarded by a flag of player.
#include "core/state.h"

// Opens ov_tutorial with balloon `whichpart`, guarded by `flag` (a saved field of player). The
// flag is spent when the balloon opens, not when it is asked for: one that waits behind another
// overlay and dies with its screen comes again next time.
void showOneTimeBalloon(int whichpart, int Player::*flag);
