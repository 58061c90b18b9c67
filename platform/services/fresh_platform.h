#pragma once
// For the tests and the fuzz target, which play many games in one process: everything the platform
// keeps while a game runs goes back to how a new install finds it. The engine drops its tree,
// scenes, timers, transitions, sound channels, touches and posted tasks; the device and the system
// forget their listeners, the scheduled notifications and any launch from one; the stand-ins of
// adverts, the game network and the photo picker sign out and forget (and stand in, as the tests
// and the fuzz target check what the game asks of them); the leaderboard client goes
// back to the built-in one, unconfigured; the driver lets go of fingers held down and forgets a
// `quit`; the platform calls and the debug log are emptied. What was set up around the game stays:
// the backend, the clock, the folders, the settings of the build, the random seed and a forced
// reachability answer.
//
// A real process needs none of this: it starts fresh.
void freshPlatform();

// An imported studio starts the game again in the same process, as a new launch would: everything
// freshPlatform forgets is forgotten, but the stand-ins stay as the program set them (the window a
// player runs has none, the headless driver has them all).
void restartPlatform();
