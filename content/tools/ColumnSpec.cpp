/*
 * Creates column specs through one factory per column kind, and tells whether a spec reads the
 * source and under which top-level field. The function bodies match those of ColumnRule and use
 * the same ColumnKind and TextRole values, but the two are separate types, so a change in one
 * doesn't reach the other. Fields a factory doesn't set keep the defaults of the type.
 */
#include "content/tools/ColumnSpec.h"

#include <utility>

namespace content {

ColumnSpec ColumnSpec::integer(std::string path, std::int64_t min, std::int64_t max) {
  ColumnSpec c;
  c.kind = ColumnKind::Integer;
  c.path = std::move(path);
  c.minInt = min;
  c.maxInt = max;
  return c;
}

// Reuses integer for kind, path and bounds, then lets the field be absent. The fallback isn't
// compared with min and max.
ColumnSpec ColumnSpec::optionalInteger(std::string path, std::int64_t min, std::int64_t max, std::int64_t fallback) {
  ColumnSpec c = integer(std::move(path), min, max);
  c.required = false;
  c.defaultInt = fallback;
  return c;
}

// Always optional, so the fallback is a mandatory argument.
ColumnSpec ColumnSpec::decimal(std::string path, double min, double max, double fallback) {
  ColumnSpec c;
  c.kind = ColumnKind::Decimal;
  c.path = std::move(path);
  c.required = false;
  c.minDecimal = min;
  c.maxDecimal = max;
  c.defaultDecimal = fallback;
  return c;
}

ColumnSpec ColumnSpec::text(std::string path, TextRole role) {
  ColumnSpec c;
  c.kind = ColumnKind::Text;
  c.path = std::move(path);
  c.role = role;
  return c;
}

// Marks the column as one to leave out when absent rather than fill with a default; a column
// placed after it would lose its fixed position.
ColumnSpec ColumnSpec::trailingOptionalText(std::string path, TextRole role) {
  ColumnSpec c = text(std::move(path), role);
  c.required = false;
  c.omitWhenAbsent = true;
  return c;
}

ColumnSpec ColumnSpec::flag(std::string path, bool fallback) {
  ColumnSpec c;
  c.kind = ColumnKind::Flag;
  c.path = std::move(path);
  c.required = false;
  c.defaultFlag = fallback;
  return c;
}

// Optional, and min and max are meant for the single elements, not for the length of the list.
ColumnSpec ColumnSpec::integerList(std::string path, std::int64_t min, std::int64_t max) {
  ColumnSpec c;
  c.kind = ColumnKind::IntegerList;
  c.path = std::move(path);
  c.required = false;
  c.minInt = min;
  c.maxInt = max;
  return c;
}

// `members` is kept in the order given, so callers fix the order of the values by the order of the
// names.
ColumnSpec ColumnSpec::memberTuple(std::string path, std::vector<std::string> members, std::int64_t min,
                                   std::int64_t max) {
  ColumnSpec c;
  c.kind = ColumnKind::MemberTuple;
  c.path = std::move(path);
  c.required = false;
  c.tupleMembers = std::move(members);
  c.minInt = min;
  c.maxInt = max;
  return c;
}

// Takes a minimum length, which integerList doesn't, and leaves `required` untouched.
ColumnSpec ColumnSpec::listMember(std::string path, std::int64_t min, std::int64_t max, std::size_t minSize) {
  ColumnSpec c;
  c.kind = ColumnKind::ListMember;
  c.path = std::move(path);
  c.minInt = min;
  c.maxInt = max;
  c.minListSize = minSize;
  return c;
}

ColumnSpec ColumnSpec::constantInteger(std::int64_t value) {
  ColumnSpec c;
  c.kind = ColumnKind::ConstantInt;
  c.required = false;
  c.constantInt = value;
  return c;
}

ColumnSpec ColumnSpec::constantDecimalValue(double value) {
  ColumnSpec c;
  c.kind = ColumnKind::ConstantDecimal;
  c.required = false;
  c.constantDecimal = value;
  return c;
}

ColumnSpec ColumnSpec::rowNumber() {
  ColumnSpec c;
  c.kind = ColumnKind::RowNumber;
  c.required = false;
  return c;
}

// Lists the three kinds whose factories set no path; a further kind without a source has to be
// added to this test.
bool ColumnSpec::isGenerated() const {
  return kind == ColumnKind::ConstantInt || kind == ColumnKind::ConstantDecimal || kind == ColumnKind::RowNumber;
}

// Searches for either separator and keeps what stands before the first: "limits.food" is cut at
// index 6 and gives "limits". A path with neither, such as "id", comes back whole, and an empty
// path stays empty.
std::string ColumnSpec::topField() const {
  const auto cut = path.find_first_of(".[");
  return cut == std::string::npos ? path : path.substr(0, cut);
}

}  // namespace content
