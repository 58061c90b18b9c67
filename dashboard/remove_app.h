#pragma once
// Deleting an app: the apps after it move down one slot with every field, the last slot's keys
// are reset, the board entry and the app's own icon file go.
// Slot `d` out of 1..numapps does nothing.
void removeApp(int d);
