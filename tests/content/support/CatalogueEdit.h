// Test helper: the shipped catalogue sources as texts, with small edits applied to single rows
// (set or remove a field, drop a row, move a row to the front), read back into a catalogue.
// Lets a content-check test start from the real content and break exactly one thing.
#pragma once

#include "content/tools/CatalogueSources.h"

#include <map>
#include <string>
#include <vector>

namespace content_test {

struct RowEdit {
  enum class Kind { Set, RemoveField, DeleteRow, MoveToFront };
  Kind kind = Kind::Set;
  std::string file;     // e.g. "items.json"
  std::string idField;  // e.g. "id", "state", "level"
  long long idValue = 0;
  std::string field;  // "group", "cost.production" (Set, RemoveField)
  std::string json;   // the new value as JSON text (Set)
};

// Every source file of the shipped catalogue folder, by file name.
std::map<std::string, std::string> shippedSourceTexts();

// Applies the edits to the texts; false (with a message) when a row or field was not found.
bool applyEdits(std::map<std::string, std::string>& texts, const std::vector<RowEdit>& edits, std::string& error);

// Reads every section from the texts; schema problems go to `errors`.
content::CatalogueSources readTexts(const std::map<std::string, std::string>& texts, std::vector<std::string>& errors);

}  // namespace content_test
