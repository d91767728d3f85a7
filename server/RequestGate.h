// RequestGate: decides from the bytes a connection has buffered whether the request at their
// start can be handed to a worker, which then reads it without waiting on the client. That is so
// once the head (request line and headers, up to the blank line) and the whole body it announces
// are there, or as soon as the head shows the request will be refused before its body is read
// (a body beyond the limit, chunked, a bad or repeated length) or asks for an interim answer
// (Expect). Pure: no I/O, no state.
#pragma once

#include <cstddef>
#include <string_view>

namespace server {

bool requestReady(std::string_view bytes, std::size_t maxBodyBytes);

}  // namespace server
