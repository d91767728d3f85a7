// Reads the columns of one positional catalogue row (a JSON array) with their types checked.
// Every read returns the value, or records the failure; ok() then says whether the whole row was
// well-formed, so a record is built only from a row whose every column had the right type.
//
// Types: an integer column must hold a JSON integer that fits 32 bits; a decimal column any JSON
// number; a text column a string; an integer-list column an array of such integers. Columns
// beyond the last one a record reads are ignored.
//
// Owns nothing: it borrows the row for the duration of one record's construction.
#pragma once

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace catalogue {

class RowReader {
public:
  // A row that is not an array, or has fewer than `columns` entries, is not ok from the start.
  RowReader(const rapidjson::Value& row, rapidjson::SizeType columns);

  bool ok() const { return ok_; }

  int integer(rapidjson::SizeType column);
  double decimal(rapidjson::SizeType column);
  // A decimal held as float: one beyond the float range is a wrong type as well.
  float decimalFloat(rapidjson::SizeType column);
  std::string text(rapidjson::SizeType column);
  std::vector<int> integerList(rapidjson::SizeType column);

private:
  const rapidjson::Value* cell(rapidjson::SizeType column);

  const rapidjson::Value& row_;
  bool ok_;
};

}  // namespace catalogue
