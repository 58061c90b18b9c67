#pragma once
// The once-a-second sales tick. The loading screen starts it on a repeating 1000 ms timer that
// nothing stops; no other code calls it.
//
// It counts a second of play and gives every finished app one chance to sell. The counters it
// raises (playtime, money, networth, today's daysales, each app's downloads, sales and
// adrevenue) stay in memory until the suspend and exit handlers save them; it saves only a new
// rating and a newly won net-worth star.
void globalTimer();
