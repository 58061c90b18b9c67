#pragma once
// The once-a-second sales tick. The loading screen starts it on a repeating 1000 ms timer that
// nothing stops; no other code calls it.
//
// It counts a second of play and gives every finished app one chance to sell. The counters it
// raises (economy/live_counters.h) stay in memory between saves: it saves them itself every
// kLiveSaveSeconds of play, with the time stamp, and the suspend and exit handlers save them
// too. A new rating and a newly won net-worth star are saved in the tick that made them.
void globalTimer();
