#pragma once
// The documents folder lives in the browser's IndexedDB (Emscripten's IDBFS, mounted and read
// by the page before the game starts, once this tab holds the game). IndexedDB is written a
// moment after each change, so every completed save is also copied at once into localStorage
// before the save returns, and the page takes the newer of the two at start. Every completed
// save, picture or removal is then copied to IndexedDB; a store that cannot be written is
// reported and the game plays on. A tab that another has taken the game from writes nothing
// (js/storage.js, js/tabs.js).
namespace webpage {

// Makes the save store's file steps keep each completed save at once and copy the folder to
// IndexedDB after it.
void useBrowserStorage();

}  // namespace webpage
