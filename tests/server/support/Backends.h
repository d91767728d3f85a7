// Backends: the storage backends the server tests run on, as a test parameter. A test asks for
// a database location on its backend (an SQLite file in its scratch folder, or a fresh database
// on the process's throw-away PostgreSQL cluster) and opens storage or a server on it; where the
// PostgreSQL programs are missing the PostgreSQL variant skips with the reason.
#pragma once

#include "server/Storage.h"
#include "server/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace servertest {

enum class Backend { Sqlite, Postgres };

inline auto allBackends() {
  return ::testing::Values(Backend::Sqlite, Backend::Postgres);
}
std::string backendName(const ::testing::TestParamInfo<Backend>& info);
inline void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

// A new database's location (the server's database setting); empty with `why` when the backend
// cannot run here.
std::string newDatabase(Backend backend, const ScratchDir& dir, std::string& why);
// Storage on a location as the server opens it: PostgreSQL for postgresql://..., else SQLite.
std::unique_ptr<server::Storage> openStorage(const std::string& location, std::string& error);

}  // namespace servertest

// In a fixture's SetUp or a test: `location` becomes a new database on the test's backend, or the
// test skips (PostgreSQL not installed) or fails (it is installed but will not run).
#define TILVANE_NEW_DATABASE(location, backend, dir)                                               \
  do {                                                                                             \
    std::string why_;                                                                              \
    location = ::servertest::newDatabase(backend, dir, why_);                                      \
    if (location.empty() && why_.find("not installed") != std::string::npos) GTEST_SKIP() << why_; \
    ASSERT_FALSE(location.empty()) << why_;                                                        \
  } while (0)
