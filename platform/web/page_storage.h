#pragma once
// The documents folder lives in the browser's IndexedDB (Emscripten's IDBFS, mounted and read
// by the page before the game starts). IndexedDB is written a moment after each change, so every
// completed save is also copied at once into localStorage before the save returns, and the page
// takes the newer of the two at start (site/boot.js). Every completed save, picture or removal
// is then copied to IndexedDB; a store that cannot be written is reported in the game's log and
// the game plays on.
namespace webpage {

// Makes the save store's file steps keep each completed save at once and copy the folder to
// IndexedDB after it.
void useBrowserStorage();

}  // namespace webpage
