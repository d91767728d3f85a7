// The C++ header of named column positions that the game's catalogue readers use instead of
// bare numbers: one struct per settings-file section (kSection, kCount and one kName = position
// per column), written from the section layouts so that the readers and the content tool share
// one column order. Column names come from the source field paths ("cost.food" → kCostFood,
// "points[].x" → kPointsX); the row-number column is kRowNumber and the constant columns are
// kSpare1, kSpare2, … in row order.
//
// Pure functions over SectionSchema; the tilvane-catalogue-columns program writes the result at
// build time. Not a reader of rows.
#pragma once

#include "content/tools/SectionSchema.h"

#include <string>
#include <vector>

namespace content {

struct ColumnNames {
  // "hair levels" → "HairLevels".
  static std::string sectionIdentifier(const std::string& sectionName);
  // The constant name of every column of a section, in row order.
  static std::vector<std::string> columnIdentifiers(const SectionSchema& schema);
  // Names that appear twice in a section (or clash with kSection / kCount), one line each;
  // empty when the header can be written.
  static std::vector<std::string> clashes(const std::vector<SectionSchema>& schemas);
  // The whole header text.
  static std::string header(const std::vector<SectionSchema>& schemas);
};

}  // namespace content
