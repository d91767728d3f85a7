// Reads the settings-file key from the build settings (content/settings.json, member
// "settingsFileKey"): the key the game decrypts "01" with. The key is a setting, never written
// into code.
//
// Stateless. Not the game's reader of the build settings (that lives in zkextension); this one
// serves the content build tool and the content tests.
#pragma once

#include <optional>
#include <string>

namespace content {

class SettingsKeyFile {
public:
  // The key, or none with the reason in `error` (unreadable file, not JSON, member missing, or
  // not 22 printable ASCII characters).
  static std::optional<std::string> read(const std::string& path, std::string& error);
};

}  // namespace content
