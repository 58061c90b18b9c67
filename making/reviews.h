#pragma once
// The launch-day reviews: eight per star count, each three lines of at most 28 characters, and
// the handles of the reviewers who sign them.
#include <array>
#include <string>

struct Review {
  const char* line1;
  const char* line2;  // may be empty
  const char* tail;   // the end of the review on line 3, or "" when line 3 is only the signature
};

inline constexpr int kReviewsPerStar = 8;
inline constexpr int kHandles = 38;
inline constexpr size_t kReviewLineLimit = 28;

// The review `number` (1..8) for `stars` (1..5).
const Review& reviewFor(int stars, int number);
// Handle n (1..38).
const char* handle(int n);
// Line 3 of a review signed by `who`: "- who", or the tail, " - " and who.
std::string signatureLine(const Review& review, const std::string& who);
