#include "server/ServerLog.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace server {

void setUpServerLog(spdlog::level::level_enum level) {
  auto logger = spdlog::stderr_logger_mt("tilvane-server");
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %-5l %n: %v");
  logger->set_level(level);
  // Warnings and errors reach the terminal at once; the rest may wait for the next line.
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(std::move(logger));
}

std::optional<spdlog::level::level_enum> logLevelNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    spdlog::level::level_enum level;
  };
  for (const Named& n :
       {Named{"debug", spdlog::level::debug}, Named{"info", spdlog::level::info}, Named{"warn", spdlog::level::warn},
        Named{"error", spdlog::level::err}, Named{"off", spdlog::level::off}}) {
    if (n.name == name) return n.level;
  }
  return std::nullopt;
}

}  // namespace server
