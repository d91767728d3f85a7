/*
 * Gives access by field path to a row stored by position. A getter asks the shared schema for the
 * column number, then reads that element of the output array. The array must therefore be filled
 * in schema order before a getter is used. Kind checks are asserts, so they vanish when NDEBUG is
 * defined.
 */
#include "content/tools/SourceRow.h"

#include <cassert>
#include <utility>

namespace content {

SourceRow::SourceRow(std::shared_ptr<const SectionSchema> schema, std::size_t index, std::string label)
    : schema_(std::move(schema)), index_(index), label_(std::move(label)) {
  // A new document is null; making it an array lets Size() be called before the first column is
  // added.
  output_.SetArray();
}

const rapidjson::Value& SourceRow::column(const std::string& path) const {
  const auto position = schema_->columnOf(path);
  assert(position && "the layout has no column for this path");
  assert(*position < output_.Size());
  return output_[static_cast<rapidjson::SizeType>(*position)];
}

std::int64_t SourceRow::integer(const std::string& path) const {
  const rapidjson::Value& v = column(path);
  assert(v.IsInt64());
  return v.GetInt64();
}

double SourceRow::decimal(const std::string& path) const {
  const rapidjson::Value& v = column(path);
  // Whole numbers pass too: a stored 3 is returned as 3.0.
  assert(v.IsNumber());
  return v.GetDouble();
}

bool SourceRow::hasText(const std::string& path) const {
  const auto position = schema_->columnOf(path);
  // A left-out trailing column lies past the end of the array, so the size is tested before
  // indexing.
  return position && *position < output_.Size() && output_[static_cast<rapidjson::SizeType>(*position)].IsString();
}

std::string SourceRow::text(const std::string& path) const {
  if (!hasText(path)) {
    const auto position = schema_->columnOf(path);
    assert(position && schema_->columns[*position].omitWhenAbsent && "not a text column");
    (void)position;
    return {};
  }
  const rapidjson::Value& v = column(path);
  return std::string(v.GetString(), v.GetStringLength());
}

bool SourceRow::flag(const std::string& path) const {
  return integer(path) != 0;
}

std::vector<std::int64_t> SourceRow::integers(const std::string& path) const {
  const rapidjson::Value& v = column(path);
  assert(v.IsArray());
  std::vector<std::int64_t> values;
  for (const auto& e : v.GetArray()) {
    values.push_back(e.GetInt64());
  }
  return values;
}

}  // namespace content
