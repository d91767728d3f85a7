/*
 * Runs a table of names through server::logLevelNamed, comparing each answer with the expected
 * spdlog level or nullopt.
 */
#include "server/ServerLog.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerLog, LevelsAreNamedAsTheSettingWritesThem) {
  struct Case {
    const char* name;
    std::optional<spdlog::level::level_enum> level;
  };
  // Matching is exact: "INFO" is refused for its case, "err" because the setting spells it
  // "error".
  for (const Case& c :
       {Case{"debug", spdlog::level::debug}, Case{"info", spdlog::level::info}, Case{"warn", spdlog::level::warn},
        Case{"error", spdlog::level::err}, Case{"off", spdlog::level::off}, Case{"INFO", std::nullopt},
        Case{"err", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(server::logLevelNamed(c.name), c.level) << c.name;
  }
}

}  // namespace
