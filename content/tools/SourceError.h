// One problem found in a catalogue source: the file, the row (index in the file's "rows" array
// and the row's id when it could be read), the field path and what is wrong. text() gives the
// single line the build tool prints.
//
// Plain value. Not an exception: readers collect these and return them.
#pragma once

#include <optional>
#include <string>

namespace content {

struct SourceError {
  std::string file;
  std::optional<std::size_t> rowIndex;  // none for file-level problems
  std::string rowLabel;                 // e.g. "id 17", "state 3, step 1"; empty when unknown
  std::string field;                    // field path, e.g. "cost.food", "requires[2]"; may be empty
  std::string message;

  // "items.json: row index 3 (id 17): field \"cost.food\": expected an integer, found a string"
  std::string text() const;
};

}  // namespace content
