// One validated catalogue row: its position in the source file, a label naming it ("id 17"),
// and the positional row written to the settings file. Typed getters read a column by its
// source field path, so checks can say row.integer("group") instead of counting columns.
//
// Owns its output array (a RapidJSON document); shares the section layout it was read with.
// Getters assert that the path names a column of the matching kind: asking for a field the
// layout does not have is a programming error, not bad content.
#pragma once

#include "content/tools/SectionSchema.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace content {

class SourceRow {
public:
  SourceRow(std::shared_ptr<const SectionSchema> schema, std::size_t index, std::string label);

  std::size_t index() const { return index_; }
  const std::string& label() const { return label_; }
  const SectionSchema& schema() const { return *schema_; }

  // The positional row as written to the settings file.
  const rapidjson::Value& output() const { return output_; }
  rapidjson::Document& mutableOutput() { return output_; }

  std::int64_t integer(const std::string& path) const;
  double decimal(const std::string& path) const;
  std::string text(const std::string& path) const;
  bool hasText(const std::string& path) const;  // false when an optional trailing text was left out
  bool flag(const std::string& path) const;
  std::vector<std::int64_t> integers(const std::string& path) const;  // list, tuple, list member

private:
  const rapidjson::Value& column(const std::string& path) const;

  std::shared_ptr<const SectionSchema> schema_;
  std::size_t index_;
  std::string label_;
  rapidjson::Document output_;
};

}  // namespace content
