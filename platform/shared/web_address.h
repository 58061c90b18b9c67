#pragma once
// Whether a web address may be handed to the system's browser: only web pages, never files or
// programs. Every backend that opens addresses asks this first.
#include <string>

namespace device {

bool isWebAddress(const std::string& url);

}  // namespace device
