#pragma once
// The documents folder lives in the browser's IndexedDB (Emscripten's IDBFS, mounted and read
// by the page before the game starts). Every completed save, picture or removal is copied to
// IndexedDB at once, so a reload right after loses nothing; a store that cannot be written is
// reported in the game's log and the game plays on.
namespace webpage {

// Makes the save store's file steps copy the folder to IndexedDB after each completed change.
void useBrowserStorage();

}  // namespace webpage
