#pragma once
// Studio names the new-studio screen suggests, every one typeable in the name field.
#include <array>

inline constexpr std::array<const char*, 13> kDevNameSuggestions = {{
    "Pixel Parlour",
    "Byte Harbour",
    "Tiny Lantern",
    "Northwind Apps",
    "Maple Circuit",
    "Quiet Fox Labs",
    "Paper Rocket",
    "Blue Teapot",
    "Lucky Gecko",
    "Cobble Code",
    "Moonlit Forge",
    "Sunny Loop",
    "Velvet Cactus",
}};
