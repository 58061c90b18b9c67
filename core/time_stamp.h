#pragma once
// The local time stamp kept in player.lastlogin: "2024-03-05T07:08:09Z". The "Z" is written
// although the time is local; readers take the fields as local time.
#include <cstdint>
#include <string>

std::string timeStampOf(int64_t seconds);
// The stamp of gameclock::now().
std::string currentTimeStamp();
