#pragma once
// Setting up the platform before the game starts: folders, settings of the build, the random
// source, the reachability answer.
#include <string>

#include "app/options.h"

// Returns false (with a message) when the settings of the build cannot be read.
bool setUpPlatform(const LaunchOptions& options, std::string& error);
