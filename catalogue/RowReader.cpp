/*
 * Reads typed cells from a JSON row and gathers failures in one flag that is never set back to
 * true. The typed reads go through cell, which checks the bounds, and then test the JSON type;
 * after the first failure later reads return defaults, so a caller may read all columns and test
 * ok() once at the end.
 */
#include "catalogue/RowReader.h"

#include <cmath>
#include <limits>

namespace catalogue {

RowReader::RowReader(const rapidjson::Value& row, rapidjson::SizeType columns)
    : row_(row), ok_(row.IsArray() && row.Size() >= columns) {}

const rapidjson::Value* RowReader::cell(rapidjson::SizeType column) {
  // ok_ is tested first because Size() may only be called on an array.
  if (!ok_ || column >= row_.Size()) {
    ok_ = false;
    return nullptr;
  }
  return &row_[column];
}

int RowReader::integer(rapidjson::SizeType column) {
  const rapidjson::Value* value = cell(column);
  if (!value || !value->IsInt()) {
    ok_ = false;
    return 0;
  }
  return value->GetInt();
}

double RowReader::decimal(rapidjson::SizeType column) {
  const rapidjson::Value* value = cell(column);
  if (!value || !value->IsNumber()) {
    ok_ = false;
    return 0.0;
  }
  return value->GetDouble();
}

float RowReader::decimalFloat(rapidjson::SizeType column) {
  double value = decimal(column);
  // The negated comparison also rejects NaN; 1e39 fails because the largest float is about 3.4e38.
  if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    ok_ = false;
    return 0.0f;
  }
  return static_cast<float>(value);
}

std::string RowReader::text(rapidjson::SizeType column) {
  const rapidjson::Value* value = cell(column);
  if (!value || !value->IsString()) {
    ok_ = false;
    return {};
  }
  // Passing the length keeps text after an embedded null character.
  return std::string(value->GetString(), value->GetStringLength());
}

std::vector<int> RowReader::integerList(rapidjson::SizeType column) {
  const rapidjson::Value* value = cell(column);
  std::vector<int> list;
  if (!value || !value->IsArray()) {
    ok_ = false;
    return list;
  }
  for (const rapidjson::Value& entry : value->GetArray()) {
    if (!entry.IsInt()) {
      ok_ = false;
      // One bad entry drops the whole list, so no partial list gets out; an empty array is valid.
      return {};
    }
    list.push_back(entry.GetInt());
  }
  return list;
}

}  // namespace catalogue
