#pragma once
// What the game does when the platform starts, suspends, resumes or closes it, and the listeners
// the start-up hands to the platform services. The start-up registers them; the title screen
// also starts the game network with initCallback.
#include <string>

#include "platform/ads.h"
#include "platform/gamenetwork.h"
#include "platform/system.h"

// Start, resume, suspend and exit. Reports every one as handled.
bool onSystemEvent(systemevents::AppEvent event);

// A notification that arrives while the game runs: the alert for a local one, nothing for a
// remote one.
void onNotification(const notifications::Arrival& arrival);
// The alert when the game was opened from a notification (the first step of the start-up).
void showLaunchAlert(const notifications::Notification& n);

// The result of a game-network start or sign-in.
void initCallback(const gamenetwork::Result& result);

// The advert service's phases.
void adListener(const ads::Event& event);

// The social network's events.
void facebookListener(const std::string& event);

// Saves the sales tick's counters (economy/live_counters.h) in one rewrite.
void saveTickCounters();

// The daily reminder's text, as the notification shows it.
inline constexpr const char* kReminderText = "It's a great day! Wanna check out how much your apps earned?";
