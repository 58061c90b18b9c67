#pragma once
// Which way a review is asked for on iOS: the in-app prompt from system 10.3 on, the store
// page before that or when the version cannot be read.
#include <string>

bool inAppReviewByVersion(const std::string& systemVersion);
