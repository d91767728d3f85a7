// What the lower layers ask of the start-up manager: the derived device key, the image set and
// the screen class chosen at start-up. The application layer (GameMgr) implements this and
// registers it at start-up; the registry holds it non-owning. Before registration, and in tests
// that register nothing, callers get nullptr and use their own defaults.
//
// Add a method only with a default body, so existing implementations keep building.
#pragma once

#include <string>

namespace zkextension {

class AppContext {
public:
  virtual ~AppContext() = default;
  virtual std::string getUniqueKey() { return {}; }    // the derived 32-character store key
  virtual int getResourceType() { return 2; }          // 1 "x4", 2 "x2", 3 "x1"
  virtual float getDimensionFactor() { return 1.0f; }  // 1 on phones, 2 on a pad
  virtual int getLayoutType() { return 0; }
  virtual int getOrientationType() { return 0; }  // 0 portrait, 1 landscape
};

AppContext* appContext();
void setAppContext(AppContext* context);

}  // namespace zkextension
