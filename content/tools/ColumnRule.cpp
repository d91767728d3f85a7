/*
 * Creates column rules, one factory per kind of column, and answers two questions about a finished
 * rule. Each factory starts from the defaults in the struct and sets only the fields its kind
 * uses, so a rule is required unless its factory clears `required`. The optional variants build on
 * the plain ones and then loosen them.
 */
#include "content/tools/ColumnRule.h"

#include <utility>

namespace content {

// Both bounds are inclusive.
ColumnRule ColumnRule::integer(std::string path, std::int64_t min, std::int64_t max) {
  ColumnRule c;
  c.kind = ColumnKind::Integer;
  c.path = std::move(path);
  c.minInt = min;
  c.maxInt = max;
  return c;
}

// The fallback isn't compared with the range, so the caller has to choose one that fits.
ColumnRule ColumnRule::optionalInteger(std::string path, std::int64_t min, std::int64_t max, std::int64_t fallback) {
  ColumnRule c = integer(std::move(path), min, max);
  c.required = false;
  c.defaultInt = fallback;
  return c;
}

// Decimals have no required form: each one carries a fallback for when the field is left out.
ColumnRule ColumnRule::decimal(std::string path, double min, double max, double fallback) {
  ColumnRule c;
  c.kind = ColumnKind::Decimal;
  c.path = std::move(path);
  c.required = false;
  c.minDecimal = min;
  c.maxDecimal = max;
  c.defaultDecimal = fallback;
  return c;
}

ColumnRule ColumnRule::text(std::string path, TextRole role) {
  ColumnRule c;
  c.kind = ColumnKind::Text;
  c.path = std::move(path);
  c.role = role;
  return c;
}

// `omitWhenAbsent` drops the value instead of writing a default, which works only for the last
// column, since later values would otherwise move up.
ColumnRule ColumnRule::trailingOptionalText(std::string path, TextRole role) {
  ColumnRule c = text(std::move(path), role);
  c.required = false;
  c.omitWhenAbsent = true;
  return c;
}

ColumnRule ColumnRule::flag(std::string path, bool fallback) {
  ColumnRule c;
  c.kind = ColumnKind::Flag;
  c.path = std::move(path);
  c.required = false;
  c.defaultFlag = fallback;
  return c;
}

ColumnRule ColumnRule::integerList(std::string path, std::int64_t min, std::int64_t max) {
  ColumnRule c;
  c.kind = ColumnKind::IntegerList;
  c.path = std::move(path);
  c.required = false;
  c.minInt = min;
  c.maxInt = max;
  return c;
}

// The order of `members` becomes the order of the written array, whatever order the source object
// uses.
ColumnRule ColumnRule::memberTuple(std::string path, std::vector<std::string> members, std::int64_t min,
                                   std::int64_t max) {
  ColumnRule c;
  c.kind = ColumnKind::MemberTuple;
  c.path = std::move(path);
  c.required = false;
  c.tupleMembers = std::move(members);
  c.minInt = min;
  c.maxInt = max;
  return c;
}

// Unlike integerList, this stays required and sets a minimum length; the bounds apply to each
// element.
ColumnRule ColumnRule::listMember(std::string path, std::int64_t min, std::int64_t max, std::size_t minSize) {
  ColumnRule c;
  c.kind = ColumnKind::ListMember;
  c.path = std::move(path);
  c.minInt = min;
  c.maxInt = max;
  c.minListSize = minSize;
  return c;
}

// With no path and `required` cleared, nothing is expected in the source for this column.
ColumnRule ColumnRule::constantInteger(std::int64_t value) {
  ColumnRule c;
  c.kind = ColumnKind::ConstantInt;
  c.required = false;
  c.constantInt = value;
  return c;
}

ColumnRule ColumnRule::constantDecimalValue(double value) {
  ColumnRule c;
  c.kind = ColumnKind::ConstantDecimal;
  c.required = false;
  c.constantDecimal = value;
  return c;
}

ColumnRule ColumnRule::rowNumber() {
  ColumnRule c;
  c.kind = ColumnKind::RowNumber;
  c.required = false;
  return c;
}

// A new kind that takes nothing from the source must be added here, or it will be treated as a
// source column with an empty path.
bool ColumnRule::isGenerated() const {
  return kind == ColumnKind::ConstantInt || kind == ColumnKind::ConstantDecimal || kind == ColumnKind::RowNumber;
}

// Cuts at whichever separator comes first: "points[].x" at index 6, "cost.food" at index 4.
// Columns that share a top field, such as the five costs, give the same name, and a generated
// column gives an empty string.
std::string ColumnRule::topField() const {
  const auto cut = path.find_first_of(".[");
  return cut == std::string::npos ? path : path.substr(0, cut);
}

}  // namespace content
