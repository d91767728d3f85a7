/*
 * Lends out one buffer per thread, with the busy flag marking it as taken until the borrower is
 * destroyed.
 */
#include "net/protocol/SealingScratch.h"

namespace net::protocol {

namespace {

struct ThreadScratch {
  Bytes bytes;
  bool busy = false;
};

thread_local ThreadScratch scratch;

}  // namespace

SealingScratch::SealingScratch() : shared_(!scratch.busy) {
  if (shared_) {
    scratch.busy = true;
    sharedBytes_ = &scratch.bytes;
  }
}

SealingScratch::~SealingScratch() {
  if (!shared_) return;
  // Swapping frees the memory, which clear would keep.
  if (scratch.bytes.capacity() > kKeptScratchCapacity) Bytes().swap(scratch.bytes);
  scratch.busy = false;
}

}  // namespace net::protocol
