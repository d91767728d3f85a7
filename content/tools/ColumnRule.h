// One output column of a settings-file row: where its value comes from in the named-field
// source (a field path such as "cost.food" or "points[].x"), what type the source must hold,
// the allowed range, the default when the field may be left out, and the role a text plays
// (text id, image name) so the content check knows what to look up.
//
// Plain value type; built by the section tables in CatalogueSchema. Not for describing the
// game's own records: it only says how a source row is turned into a positional row.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace content {

enum class ColumnKind {
  Integer,          // JSON integer in [min, max]
  Decimal,          // any JSON number in [min, max], written with a decimal point
  Text,             // JSON string
  Flag,             // JSON true/false, written as the integer 1/0
  IntegerList,      // JSON array of integers, each in [min, max]
  MemberTuple,      // JSON object whose members (tupleMembers, in order) become an integer array
  ListMember,       // "list[].member": one integer member of each object of a list, as an array
  ConstantInt,      // not read from the source: always constantInt
  ConstantDecimal,  // not read from the source: always constantDecimal
  RowNumber         // not read from the source: the row's position in the file, counted from 1
};

enum class TextRole {
  Plain,     // free text shown as it stands
  TextId,    // a key of the text table ("t_" and at least one more character)
  Image,     // an image or atlas frame name ending in ".png"
  ImageBase  // a name that the game turns into an image name with a pattern (no ".png")
};

struct ColumnRule {
  ColumnKind kind = ColumnKind::Integer;
  std::string path;  // source field path; empty for constant and row-number columns
  bool required = true;
  std::int64_t minInt = std::numeric_limits<std::int32_t>::min();
  std::int64_t maxInt = std::numeric_limits<std::int32_t>::max();
  double minDecimal = std::numeric_limits<double>::lowest();
  double maxDecimal = std::numeric_limits<double>::max();
  std::int64_t defaultInt = 0;
  double defaultDecimal = 0.0;
  bool defaultFlag = false;
  TextRole role = TextRole::Plain;
  std::vector<std::string> tupleMembers;  // MemberTuple: member names in output order
  std::int64_t constantInt = 0;
  double constantDecimal = 0.0;
  std::size_t minListSize = 0;  // IntegerList / ListMember: fewest elements allowed
  bool omitWhenAbsent = false;  // Text, last column only: an absent field shortens the row

  // Factories used by the section tables.
  static ColumnRule integer(std::string path, std::int64_t min, std::int64_t max);
  static ColumnRule optionalInteger(std::string path, std::int64_t min, std::int64_t max, std::int64_t fallback);
  static ColumnRule decimal(std::string path, double min, double max, double fallback);
  static ColumnRule text(std::string path, TextRole role);
  static ColumnRule trailingOptionalText(std::string path, TextRole role);
  static ColumnRule flag(std::string path, bool fallback);
  static ColumnRule integerList(std::string path, std::int64_t min, std::int64_t max);
  static ColumnRule memberTuple(std::string path, std::vector<std::string> members, std::int64_t min, std::int64_t max);
  static ColumnRule listMember(std::string path, std::int64_t min, std::int64_t max, std::size_t minSize);
  static ColumnRule constantInteger(std::int64_t value);
  static ColumnRule constantDecimalValue(double value);
  static ColumnRule rowNumber();

  // True when the column reads nothing from the source.
  bool isGenerated() const;
  // "points[].x" → "points"; "cost.food" → "cost"; "id" → "id".
  std::string topField() const;
};

}  // namespace content
