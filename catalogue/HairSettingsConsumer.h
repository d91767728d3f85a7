// What the catalogue hands to the hair manager: the hair level rows (settings section 7) and the
// palette rows (section 8), each a JSON array of positional rows. The hair layer implements this
// and registers it with GameSettingMgr::setHairSettingsConsumer before the catalogue is first
// built; the catalogue holds it non-owning and calls each method once per load, sections in order.
//
// Not for: anything else of the hair manager; the sections are only valid during the call.
#pragma once

#include <rapidjson/document.h>

namespace catalogue {

class HairSettingsConsumer {
public:
  virtual ~HairSettingsConsumer() = default;
  virtual void loadPixmanSettings(const rapidjson::Value& section) = 0;
  virtual void loadHairColorSettings(const rapidjson::Value& section) = 0;
};

}  // namespace catalogue
