#pragma once
// Registers every screen and overlay of the game under its name.
void registerScreens();
