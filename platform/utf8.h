#pragma once
// Stepping through UTF-8 text by whole characters, for every place that cuts, counts or feeds
// text one character at a time (typing, erasing, fitting names, the title and name rules).
// Text comes from players and other players' names, so nothing here trusts it: no call reads
// past the end, and bad bytes never stop a loop. Going forward, the lead byte says how long a
// character is (a stray byte counts as one); counting and stepping back skip the continuation
// bytes (10xxxxxx). On valid UTF-8 the two agree.
#include <cstddef>
#include <string>

namespace utf8 {

// True for a continuation byte (10xxxxxx), which never starts a character.
bool isContinuation(unsigned char byte);

// Bytes the character starting with `lead` claims by its lead byte: 4, 3, 2, or 1 for ASCII and
// a stray byte.
std::size_t leadLength(unsigned char lead);

// Bytes of the character that starts at `at`, by its lead byte and never past the end.
std::size_t charBytes(const std::string& text, std::size_t at);

// Characters in the text: every byte that is not a continuation byte starts one.
std::size_t countChars(const std::string& text);

// Bytes up to the end of the first `limit` characters (counted as countChars does).
std::size_t prefixBytes(const std::string& text, std::size_t limit);

// Where the last character of non-empty text starts (0 when only continuation bytes lead up).
std::size_t lastCharStart(const std::string& text);

}  // namespace utf8
