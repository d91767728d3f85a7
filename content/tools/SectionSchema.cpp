/*
 * Answers lookups about a section's layout by scanning its column list, skipping generated columns
 * throughout. SectionReader uses topFields and membersOf to decide which names in a source row are
 * unknown.
 */
#include "content/tools/SectionSchema.h"

#include <algorithm>

namespace content {

std::optional<std::size_t> SectionSchema::columnOf(const std::string& path) const {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!columns[i].isGenerated() && columns[i].path == path) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<std::string> SectionSchema::topFields() const {
  std::vector<std::string> fields;
  for (const ColumnRule& c : columns) {
    if (c.isGenerated()) {
      continue;
    }
    const std::string top = c.topField();
    // Several columns may share a top field, as "points[].x" and "points[].y" do; it is listed
    // once, at its first use.
    if (std::find(fields.begin(), fields.end(), top) == fields.end()) {
      fields.push_back(top);
    }
  }
  return fields;
}

std::vector<std::string> SectionSchema::membersOf(const std::string& top) const {
  std::vector<std::string> members;
  for (const ColumnRule& c : columns) {
    if (c.isGenerated() || c.topField() != top) {
      continue;
    }
    if (c.kind == ColumnKind::MemberTuple) {
      for (const std::string& m : c.tupleMembers) {
        members.push_back(m);
      }
      continue;
    }
    // "points[].x" adds "x"; a path without a dot adds nothing.
    const auto dot = c.path.rfind('.');
    if (dot != std::string::npos) {
      members.push_back(c.path.substr(dot + 1));
    }
  }
  return members;
}

}  // namespace content
