// ConfigLoader: builds a ServerConfig from the defaults, then a JSON configuration file, then
// command-line flags (later sources win). Unknown keys and flags, wrong types and out-of-range
// values are errors, so a typo never silently runs with a default.
#pragma once

#include "server/ServerConfig.h"

#include <string>
#include <vector>

namespace server {

struct ConfigResult {
  ServerConfig config;
  std::string error;       // empty on success
  bool helpAsked = false;  // --help was given: print usageText() and stop
  std::string configFile;  // the file read, if any (kept for reloads)
};

class ConfigLoader {
public:
  // Applies a JSON document over `config`. Returns an error sentence or empty text.
  static std::string applyJson(const std::string& jsonText, ServerConfig& config);
  // Reads the file and applies it.
  static std::string applyFile(const std::string& path, ServerConfig& config);
  // Defaults, then the file named by --config (if any), then every other flag.
  static ConfigResult fromArguments(const std::vector<std::string>& arguments);
  static std::string usageText();
};

}  // namespace server
