// KeyCode: the keys the game listens for. The window maps its keys onto these (Escape and the
// Android back button to Back).
#pragma once

namespace engine {

enum class KeyCode { None, Back, Menu, Enter, Backspace, Other };

}  // namespace engine
