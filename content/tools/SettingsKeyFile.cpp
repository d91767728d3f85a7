/*
 * Loads a JSON file and returns one string member once it passes a strict format test; the first
 * failing step sets the error text and ends the read.
 */
#include "content/tools/SettingsKeyFile.h"

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

namespace content {

std::optional<std::string> SettingsKeyFile::read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  rapidjson::Document doc;
  doc.Parse(s.c_str(), s.size());
  if (doc.HasParseError() || !doc.IsObject()) {
    error = path + ": not a JSON object";
    return std::nullopt;
  }
  const auto key = doc.FindMember("settingsFileKey");
  if (key == doc.MemberEnd() || !key->value.IsString()) {
    error = path + ": field \"settingsFileKey\": missing or not a string";
    return std::nullopt;
  }
  // The explicit length keeps an embedded NUL in the string, so it fails the test below instead of
  // cutting the value short.
  const std::string value(key->value.GetString(), key->value.GetStringLength());
  bool printable = value.size() == 22;
  for (const char c : value) {
    // Space and DEL are excluded, and bytes of multi-byte UTF-8 fail whether char is signed or
    // unsigned.
    printable = printable && c > 0x20 && c < 0x7f;
  }
  if (!printable) {
    error = path + ": field \"settingsFileKey\": must be 22 printable ASCII characters";
    return std::nullopt;
  }
  return value;
}

}  // namespace content
