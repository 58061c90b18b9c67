/*
 * Hands the gathered keys to settings in a single call and empties the batch whether or not that
 * call succeeds, so the batch can be filled afresh.
 */
#include "economy/save_batch.h"

#include "core/settings.h"

bool SaveBatch::commit() {
  if (values_.empty()) return true;
  bool ok = settings.setMany(values_);
  values_.clear();
  return ok;
}
