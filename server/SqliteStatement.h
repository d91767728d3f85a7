// SqliteStatement: one prepared SQLite statement, finalized with the object. Values are only ever
// bound as parameters, never pasted into the SQL text. Not thread-safe; SqliteStorage serialises
// its use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStatement {
public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool valid() const { return stmt_ != nullptr; }

  // Parameters are 1-based, as in SQLite. Each returns *this so calls chain.
  SqliteStatement& bind(int index, std::int64_t value);
  SqliteStatement& bind(int index, double value);
  SqliteStatement& bind(int index, std::string_view text);
  SqliteStatement& bindBlob(int index, std::string_view bytes);

  // One step: true while a row is ready. done() tells a finished statement from an error.
  bool step();
  bool done() const { return done_; }
  bool failed() const { return failed_; }
  // Runs to completion; true when the statement finished without error.
  bool run();
  // Clears bindings and state for the next use.
  void reset();

  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  std::string blob(int column) const;
  bool isNull(int column) const;

private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace server
