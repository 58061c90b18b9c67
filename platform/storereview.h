#pragma once
// The app store: the in-app review prompt and the game's store page.
#include <string>

namespace storereview {

bool promptAvailable();  // the in-app prompt exists on this device and system version
void showPrompt();
bool hasStorePage();  // the game's page in a store can be opened here
void openStorePage(const std::string& appId);
std::string systemVersion();  // the OS version as the device reports it ("10.3.1"), or ""

}  // namespace storereview
