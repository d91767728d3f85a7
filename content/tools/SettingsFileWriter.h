// Turns a read catalogue into the settings file the game loads: the plain JSON text
// {"d": [section 0, ..., section 10]} with every row positional, and that text encrypted with
// the settings key (host text cipher, no associated data).
//
// Stateless. Writes nothing to disk itself except through writeEncrypted.
#pragma once

#include "content/tools/CatalogueSources.h"

#include <optional>
#include <string>

namespace content {

class SettingsFileWriter {
public:
  // Compact JSON of all eleven sections in section order.
  static std::string plainText(const CatalogueSources& catalogue);

  // The encrypted form of plainText; none when the cipher fails.
  static std::optional<std::string> encrypt(const std::string& plain, const std::string& key);
  // The plain text of an encrypted settings file; none when the key is wrong or the text altered.
  static std::optional<std::string> decrypt(const std::string& cipherText, const std::string& key);

  // Writes the text to `path` through a temporary file renamed into place, creating the folder.
  // False (with a reason in `error`) when any step fails.
  static bool writeFile(const std::string& path, const std::string& text, std::string& error);
};

}  // namespace content
