/*
 * Hands out new, default-filled records already held by a RefPtr.
 */
#include "war/WarRecord.h"

namespace war {

engine::RefPtr<WarRecord> WarRecord::create() {
  return engine::RefPtr<WarRecord>::adopt(new WarRecord());
}

}  // namespace war
