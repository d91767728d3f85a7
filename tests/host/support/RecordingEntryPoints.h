// Entry points that record every call the host makes, in order, and register themselves for
// the lifetime of the object.
#pragma once

#include "host/Host.h"

#include <functional>
#include <string>
#include <vector>

namespace host_test {

// Only one object should live at a time: a second would take over the registration, and whichever
// is destroyed first leaves none registered.
class RecordingEntryPoints : public host::EntryPoints {
public:
  RecordingEntryPoints() { host::setEntryPoints(this); }
  ~RecordingEntryPoints() override { host::setEntryPoints(nullptr); }

  void nativeOnSurfaceChanged(int width, int height) override {
    calls.push_back("surface " + std::to_string(width) + "x" + std::to_string(height));
  }
  void nativeActivityResume() override { calls.push_back("resume"); }
  void alertDidDismiss(const std::string& alertId, int buttonIndex) override {
    // Recorded before the hook runs, so calls that the hook triggers come later in the list.
    // Button -1 on id x gives "alert x -1".
    calls.push_back("alert " + alertId + " " + std::to_string(buttonIndex));
    if (onAlert) onAlert(alertId, buttonIndex);
  }
  void nativeCloseFullScreenAdv() override {
    calls.push_back("close advert");
    if (onAdvertClosed) onAdvertClosed();
  }
  void nativeClickFullScreenAdv() override { calls.push_back("click advert"); }
  void nativeShowZkAdv() override { calls.push_back("show own advert"); }

  std::vector<std::string> calls;
  // Optional hooks, skipped while empty, that let a test call back into the host during a
  // delivery.
  std::function<void(const std::string&, int)> onAlert;
  std::function<void()> onAdvertClosed;
};

}  // namespace host_test
