// The buttons an alert offers, in the order the player sees them, shared by the desktop dialog
// and the in-game alert layer. Plain data; holds nothing.
#pragma once

#include "host/AlertQueue.h"

#include <string>
#include <vector>

namespace app {

// A button of an alert: its caption and the button index the game is answered with.
struct DialogButton {
  std::string caption;
  int index;
  bool operator==(const DialogButton&) const = default;
};
// The buttons of an alert in the order shown: return, other, cancel (those with a caption;
// Return presses the first, Escape the last). An alert with no caption at all gets one "OK"
// button that answers as cancel.
std::vector<DialogButton> alertDialogButtons(const host::Alert& alert);

}  // namespace app
