// UTF-8 text bytes with a str header (fixstr under 32 bytes, then str8, str16, str32). The bytes
// are not NUL-terminated and are not checked for UTF-8 validity; an empty string has no buffer.
#pragma once

#include "net/msgpack/Data.h"

#include <string>

namespace MsgPack {

class String final : public Data {
public:
  String() : Data(ElementType::String) { setHeader(kStringFamily, 0); }
  explicit String(const std::string& text);
  String(const char* text, std::size_t length);

  void startSerialize() override { syncHeader(kStringFamily, static_cast<std::uint32_t>(buffer_.size())); }
  ElementPtr copy() const override { return std::make_unique<String>(*this); }
  void toJSON(std::ostream& out) const override;

  // The text, exactly the stored bytes.
  std::string stdString() const { return std::string(reinterpret_cast<const char*>(buffer_.data()), buffer_.size()); }
};

}  // namespace MsgPack
