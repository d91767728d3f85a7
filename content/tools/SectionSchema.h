// The layout of one settings-file section: which source file it is read from, the ordered
// output columns (position in the list = position in the row), and which fields identify a row
// (used in error messages and to reject a repeated id).
//
// Plain value; the eleven tables are built by CatalogueSchema. Holds no rows.
#pragma once

#include "content/tools/ColumnRule.h"

#include <optional>
#include <string>
#include <vector>

namespace content {

struct SectionSchema {
  int section = 0;       // index in the settings file's "d" array
  std::string name;      // short name, e.g. "items"
  std::string fileName;  // source file name inside the catalogue folder, e.g. "items.json"
  std::vector<ColumnRule> columns;
  std::vector<std::string> idFields;  // paths that together identify a row; must be unique

  // The position of the column that reads the given path, if any.
  std::optional<std::size_t> columnOf(const std::string& path) const;
  // The top-level field names a source row may carry ("note" is always allowed).
  std::vector<std::string> topFields() const;
  // Member names allowed inside the object or list-element field `top` (empty when `top` is a
  // plain field).
  std::vector<std::string> membersOf(const std::string& top) const;
};

}  // namespace content
