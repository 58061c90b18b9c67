#pragma once
// The device: vibration, the system back key, the busy indicator, closing the app, starting it
// again, opening a web address outside the game. The back-key listener returns true when it used
// the key (the platform then does nothing else with it).
#include <functional>
#include <string>

namespace device {

void vibrate(int ms);
void setBackKeyListener(std::function<bool()> listener);  // empty: none
bool hasBackKeyListener();
bool pressBack();  // backends and the driver
void setBusyIndicator(bool on);
bool busyIndicator();
void closeApp();
bool closeRequested();
// Starts the game afresh as a new launch would, from what is saved (an imported studio), once
// the handler that asked has returned. The game sends no exit event: it has saved what it keeps.
void restart();
bool restartRequested();
void openUrl(const std::string& url);
std::string platformName();  // "android" or "ios"

}  // namespace device
