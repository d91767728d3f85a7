/*
 * Builds strings by copying the given bytes, and renders them between quotes.
 */
#include "net/msgpack/String.h"

#include <ostream>

namespace MsgPack {

String::String(const std::string& text) : String(text.data(), text.size()) {}

String::String(const char* text, std::size_t length) : Data(ElementType::String) {
  if (text && length > 0) buffer_.assign(reinterpret_cast<const std::uint8_t*>(text), length);
  // Uses the stored size, so null text with length 5 gets a header for 0 bytes.
  setHeader(kStringFamily, static_cast<std::uint32_t>(buffer_.size()));
}

void String::toJSON(std::ostream& out) const {
  out << '"';
  out.write(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
  out << '"';
}

}  // namespace MsgPack
