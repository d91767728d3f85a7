// What the catalogue hands to the tutorial manager: the tutorial state rows (settings section 9)
// and the tutorial text rows (section 10), each a JSON array of positional rows. The simulation
// implements this and registers it with GameSettingMgr::setTutorialSettingsConsumer before the
// catalogue is first built; the catalogue holds it non-owning and calls each method once per
// load, sections in order.
//
// Not for: anything else of the tutorial; the sections are only valid during the call.
#pragma once

#include <rapidjson/document.h>

namespace catalogue {

class TutorialSettingsConsumer {
public:
  virtual ~TutorialSettingsConsumer() = default;
  virtual void loadSettings(const rapidjson::Value& section) = 0;
  virtual void loadStringSettings(const rapidjson::Value& section) = 0;
};

}  // namespace catalogue
