/*
 * Turns an alert's captions into dialog buttons, skipping the empty ones, so a button's position
 * in the list can differ from the index it answers with.
 */
#include "app/AlertButtons.h"

namespace app {

std::vector<DialogButton> alertDialogButtons(const host::Alert& alert) {
  std::vector<DialogButton> buttons;
  if (!alert.returnCaption.empty()) buttons.push_back({alert.returnCaption, host::kReturnButton});
  if (!alert.otherCaption.empty()) buttons.push_back({alert.otherCaption, host::kOtherButton});
  if (!alert.cancelCaption.empty()) buttons.push_back({alert.cancelCaption, host::kCancelButton});
  if (buttons.empty()) buttons.push_back({"OK", host::kCancelButton});
  return buttons;
}

}  // namespace app
