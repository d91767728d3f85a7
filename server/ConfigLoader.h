// ConfigLoader: lays a JSON configuration file over a ServerConfig (ServerCommandLine reads the
// file named by --config before the flags, and a serving process re-reads it on SIGHUP). Unknown
// keys, wrong types and out-of-range values are errors, so a typo never silently runs with a
// default; a refused file leaves the configuration as it was.
#pragma once

#include "server/ServerConfig.h"

#include <string>

namespace server {

class ConfigLoader {
public:
  // Applies a JSON document over `config`. Returns an error sentence or empty text.
  static std::string applyJson(const std::string& jsonText, ServerConfig& config);
  // Reads the file and applies it.
  static std::string applyFile(const std::string& path, ServerConfig& config);
};

}  // namespace server
