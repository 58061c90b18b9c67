#pragma once
// The title screen m_title: the room drops in, the logo spins in, then play, options and the
// leaderboard or credits. Test ids: see docs/driver.md.
void registerTitle();
