#pragma once
// The studio room of the coding screen: background, window and view, every owned decoration,
// the best monitor owned and the desk panel.
// Test ids: room_bg, room_window, room_view, floor, monitor, and item2 .. item24 for the
// decorations shown (by shop row).
#include "platform/display.h"

struct CodingRoom {
  display::Image* monitor = nullptr;
  double monitorX = 0, monitorY = 0;  // centre of the monitor art (300 x 200)
  double deskTop = 0;                 // top edge of the desk panel
  display::Color keyGround;           // what the key pad stands on: the desk, or the floor over it
  display::Group* front = nullptr;    // above the monitor: what stands in front of it
};

// Builds the room into `parent` from player.items. The key pad goes above it.
CodingRoom buildCodingRoom(display::Group* parent);

// The monitor art for the items owned: row 23 before 15 before 14, else the first monitor.
const char* bestMonitor();
