// A modal dialog over the desktop window (SDL's message box): a title, a message and up to three
// buttons, shown until the player presses one. The first button answers Return, the last one
// answers Escape. Blocks the calling (main) thread while it is open. Holds nothing.
// Not for windows of the offscreen driver, which has no screen to show a dialog on.
#pragma once

#include "engine/window/GLWindow.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The index into buttons of the one pressed; none when no dialog could be shown (no display,
// no buttons) or it was closed without a button.
std::optional<int> showAlertDialog(GLWindow* parent, const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttons);

}  // namespace engine
