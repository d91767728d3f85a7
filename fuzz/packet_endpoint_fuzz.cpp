// libFuzzer target: arbitrary packets from a ticket holder through the server's packet handling
// (PacketEndpointCheck.h says what must hold).
#include "fuzz/PacketEndpointCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzcheck::PacketEndpointHarness harness;
  if (!harness.ready()) std::abort();
  if (!harness.inputHolds(data, size)) std::abort();
  return 0;
}
