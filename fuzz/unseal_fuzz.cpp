// Fuzzes unsealing and the server's request checks; how the input is read and what must hold
// are in UnsealCheck.h (shared with the corpus replay test). A broken property stops the run.
#include "fuzz/UnsealCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!fuzzcheck::unsealInputHolds(data, size)) std::abort();
  return 0;
}
