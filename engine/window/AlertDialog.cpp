/*
 * Turns a list of button labels into one blocking SDL message box and gives back the index of the
 * pressed label.
 */
#include "engine/window/AlertDialog.h"

#include <SDL.h>

namespace engine {

std::optional<int> showAlertDialog(GLWindow* parent, const std::string& title, const std::string& message,
                                   const std::vector<std::string>& buttons) {
  if (buttons.empty() || (parent != nullptr && parent->isOffscreen())) return std::nullopt;
  std::vector<SDL_MessageBoxButtonData> data(buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    data[i].flags = 0;
    if (i == 0) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // With a single button both conditions hold, so the same button answers Return and Escape.
    if (i + 1 == buttons.size()) data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data[i].buttonid = static_cast<int>(i);
    data[i].text = buttons[i].c_str();
  }
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = parent != nullptr ? static_cast<SDL_Window*>(parent->getSDLWindow()) : nullptr;
  box.title = title.c_str();
  box.message = message.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  // The preset -1, which SDL also reports when the box closes without a button, fails the range
  // check and becomes none.
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0 || pressed >= static_cast<int>(buttons.size()))
    return std::nullopt;
  return pressed;
}

}  // namespace engine
