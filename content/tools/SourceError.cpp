/*
 * Builds the message from left to right, leaving out absent parts; a row label without a row index
 * is not shown.
 */
#include "content/tools/SourceError.h"

namespace content {

std::string SourceError::text() const {
  std::string out = file;
  if (rowIndex) {
    out += ": row index " + std::to_string(*rowIndex);
    if (!rowLabel.empty()) {
      out += " (" + rowLabel + ")";
    }
  }
  if (!field.empty()) {
    out += ": field \"" + field + "\"";
  }
  out += ": " + message;
  return out;
}

}  // namespace content
