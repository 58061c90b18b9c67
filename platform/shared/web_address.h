#pragma once
// Web addresses and where they lead. isWebAddress: whether an address may be handed to the
// system's browser (only web pages, never files or programs); every backend that opens addresses
// asks it first. isThisMachine: whether a host named in an address is this machine, by the
// address it names rather than by its text; the board's clients speak plain HTTP to no other.
#include <string>
#include <string_view>

namespace device {

bool isWebAddress(const std::string& url);

// True for "localhost", an IPv4 address in 127.0.0.0/8 written as four decimal parts, and ::1
// (with or without its brackets). A name that only starts like one ("127.evil.example") is not.
bool isThisMachine(std::string_view host);

}  // namespace device
