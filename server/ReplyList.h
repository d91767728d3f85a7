// ReplyList: the reply commands one packet's handling produces, in order, and their wire form:
// an outer array of [command id, payload array] pairs, preceded by its length as a big-endian
// 32-bit number (the same framing as a request). The value helpers write each field the way the
// client reads it: u unsigned, i signed 32-bit widened with its sign, f float32, s text.
#pragma once

#include "net/msgpack/MsgPack.h"

#include <cstdint>
#include <string>
#include <vector>

namespace server {

namespace reply {
MsgPack::ElementPtr u(std::uint64_t value);
MsgPack::ElementPtr i(std::int32_t value);
MsgPack::ElementPtr f(double value);
MsgPack::ElementPtr s(const std::string& text);
MsgPack::ElementPtr list(MsgPack::ElementVector entries);
// Builds an element vector from any number of elements.
template <typename... E>
MsgPack::ElementVector entries(E&&... e) {
  MsgPack::ElementVector v;
  (v.push_back(std::forward<E>(e)), ...);
  return v;
}
}  // namespace reply

class ReplyList {
public:
  void add(int command, MsgPack::ElementVector payload);
  std::size_t size() const { return entries_.size(); }
  bool has(int command) const;
  // The framed bytes: 4-byte length, then the MessagePack outer array.
  std::vector<std::uint8_t> framedBytes();

private:
  std::vector<std::pair<int, MsgPack::ElementVector>> entries_;
};

}  // namespace server
