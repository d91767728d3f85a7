// The server's log: spdlog's default logger, writing one line per event to standard error with
// the time, the level and the text. The server logs through spdlog's functions (spdlog::info,
// spdlog::warn, ...) once setUpServerLog has run; request contents and secrets are never logged.
#pragma once

#include <optional>
#include <string_view>

#include <spdlog/common.h>

namespace server {

// Installs the logger (standard error, "2027-01-03 09:15:41.123 info  tilvane-server: ...") at
// the given level.
void setUpServerLog(spdlog::level::level_enum level = spdlog::level::info);

// The level a setting names: "debug", "info", "warn", "error" or "off"; none for another text.
std::optional<spdlog::level::level_enum> logLevelNamed(std::string_view name);

}  // namespace server
