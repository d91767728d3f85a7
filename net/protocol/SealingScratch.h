// The working buffer of one seal or open: a per-thread buffer that is reused from call to call,
// so a packet costs no allocation and its buffer is not zeroed again before each use. A buffer
// that grew past kKeptScratchCapacity is given back after the call; a nested use on the same
// thread (a crypto provider that seals from inside a call) gets a buffer of its own.
#pragma once

#include "net/protocol/SealingCrypto.h"

namespace net::protocol {

inline constexpr std::size_t kKeptScratchCapacity = 256 * 1024;

class SealingScratch {
public:
  SealingScratch();
  ~SealingScratch();
  SealingScratch(const SealingScratch&) = delete;
  SealingScratch& operator=(const SealingScratch&) = delete;

  Bytes& bytes() { return shared_ ? *sharedBytes_ : own_; }

private:
  bool shared_;
  Bytes* sharedBytes_ = nullptr;
  Bytes own_;
};

}  // namespace net::protocol
