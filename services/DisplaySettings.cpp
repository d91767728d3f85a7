/*
 * Carries the player's number notation between the store and UtilMgr's shared setting: load
 * applies what was saved, setNotation applies a new choice first and then saves it.
 */
#include "services/DisplaySettings.h"

#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

namespace services {

void DisplaySettings::load(zkextension::EncryptMgr& store) {
  zkextension::UtilMgr::setNumberNotation(zkextension::numberNotationFromInt(store.getIntegerForKey(kNotationKey, 0)));
}

void DisplaySettings::setNotation(zkextension::EncryptMgr& store, zkextension::NumberNotation notation) {
  zkextension::UtilMgr::setNumberNotation(notation);
  store.setIntegerForKey(kNotationKey, static_cast<int>(notation));
  store.flush();
}

}  // namespace services
