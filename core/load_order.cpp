/*
 * Loads the store first, then fills the records before the catalogues.
 */
#include "core/load_order.h"

#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/settings.h"

void readSave() {
  settings.load();
  loadData();
  initData();
}

void rereadSave() {
  loadData();
  initData();
}
