// One section read from its source file: the layout it was read with and the validated rows in
// file order. Lookups by id serve the content check.
//
// Owns its rows. Does not validate: SectionReader builds it.
#pragma once

#include "content/tools/SectionSchema.h"
#include "content/tools/SourceRow.h"

#include <memory>
#include <vector>

namespace content {

class SectionSource {
public:
  SectionSource() = default;
  explicit SectionSource(std::shared_ptr<const SectionSchema> schema) : schema_(std::move(schema)) {}

  const SectionSchema& schema() const { return *schema_; }
  const std::vector<SourceRow>& rows() const { return rows_; }
  std::vector<SourceRow>& mutableRows() { return rows_; }
  std::size_t size() const { return rows_.size(); }

  // The first row whose integer field `path` equals value, or nullptr.
  const SourceRow* findByInteger(const std::string& path, std::int64_t value) const;
  // The first row whose text field `path` equals value, or nullptr.
  const SourceRow* findByText(const std::string& path, const std::string& value) const;

private:
  std::shared_ptr<const SectionSchema> schema_;
  std::vector<SourceRow> rows_;
};

}  // namespace content
