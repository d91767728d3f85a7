/*
 * Finds rows by a linear scan in file order; the pointer returned refers into rows_, so adding or
 * removing rows can invalidate it.
 */
#include "content/tools/SectionSource.h"

namespace content {

const SourceRow* SectionSource::findByInteger(const std::string& path, std::int64_t value) const {
  for (const SourceRow& row : rows_) {
    if (row.integer(path) == value) {
      return &row;
    }
  }
  return nullptr;
}

const SourceRow* SectionSource::findByText(const std::string& path, const std::string& value) const {
  for (const SourceRow& row : rows_) {
    if (row.text(path) == value) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace content
