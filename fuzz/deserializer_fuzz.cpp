// Fuzzes the element tree's reader; the properties every input must keep are in
// DeserializerCheck.h (shared with the corpus replay test). A broken one stops the run.
#include "fuzz/DeserializerCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzcheck::deserializerInputHolds(data, size)) std::abort();
  return 0;
}
