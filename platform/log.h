#pragma once
// The debug log: plain printed lines without levels ("SOLD!"). The headless driver collects
// them for `log`; the window build also prints them to standard error.
#include <string>
#include <vector>

namespace debuglog {

void print(const std::string& line);
// Lines since the last take (the driver's `log`).
std::vector<std::string> take();
void setEcho(bool toStderr);

}  // namespace debuglog
