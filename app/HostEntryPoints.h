// The library's entry points that the host calls (surface changes, activity resume, alert
// answers, advert events), forwarded to the managers that own them. Registered with the host
// bridge at start-up.
#pragma once

#include "host/Host.h"

namespace app {

class HostEntryPoints : public host::EntryPoints {
public:
  void nativeOnSurfaceChanged(int width, int height) override;
  void nativeActivityResume() override;
  void alertDidDismiss(const std::string& alertId, int buttonIndex) override;
  void nativeCloseFullScreenAdv() override;
  void nativeClickFullScreenAdv() override;
  void nativeShowZkAdv() override;
};

}  // namespace app
