#pragma once
// The system back key. Screens that answer it install the handler when they have been shown and
// remove it when they are about to hide; onKeyEvent decides by the current scene and overlay.
void installKeyHandler();
void removeKeyHandler();
// Handles one back press; true when the game used it.
bool onKeyEvent();
