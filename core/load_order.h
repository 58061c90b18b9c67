#pragma once
// The order in which a start-up reads the save into the game, in one place: the start-up, the
// loading screen, the tests and the fuzz target all read it through these.

// The first reading: the store from its file, the records (loadData) and the catalogues with the
// owned items (initData).
void readSave();
// The loading screen's second reading: the records and catalogues again, now that the owned shop
// items are known (the stars that depend on them are derived only on this pass).
void rereadSave();
