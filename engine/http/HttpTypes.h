// The plain data of one HTTP exchange: the request the game hands to HttpClient and the
// completion it gets back on the main thread. No behaviour lives here; HttpClient validates
// requests and a transport (HttpTransport) carries them out.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using HttpBytes = std::vector<std::uint8_t>;

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;                   // http:// or https:// only
  HttpBytes body;                    // sent as the POST body; ignored for GET
  std::vector<std::string> headers;  // extra header lines, "Name: value"
};

// Why an exchange did not complete. None when it did (whatever the HTTP status).
enum class HttpError {
  None,
  InvalidUrl,        // not an http:// or https:// address, or not a well-formed one
  InvalidHeader,     // a header line holding a line break; nothing was sent
  RequestTooLarge,   // the body is over the client's request bound; nothing was sent
  ConnectFailed,     // no connection (refused, unreachable, name not resolved, connect time-out)
  Timeout,           // the exchange ran past the overall time-out
  ResponseTooLarge,  // the reply body is over the client's response bound; the transfer was aborted
  TransferFailed,    // any other transport failure (connection reset, bad reply, TLS failure)
};

const char* httpErrorName(HttpError error);

struct HttpResponse {
  std::uint64_t requestId = 0;
  // True when an HTTP reply was received in full, whatever its status (a 404 succeeds with status
  // 404). On failure the status is 0 and the body is empty.
  bool succeeded = false;
  long status = 0;
  HttpBytes body;
  HttpError error = HttpError::None;
  std::string errorText;  // the transport's description of a failure, for diagnostics
};

// Limits applied to every exchange of one client.
struct HttpLimits {
  std::chrono::milliseconds connectTimeout{5000};
  std::chrono::milliseconds transferTimeout{60000};  // the whole exchange, connection included
  std::size_t maxRequestBytes = 1u << 20;            // 1 MiB
  std::size_t maxResponseBytes = 8u << 20;           // 8 MiB
  // For https:// addresses: a PEM file of the certificate authorities to trust instead of the
  // system's (a development server's own certificate, say). Empty: the system's store. The peer's
  // certificate and name are always verified; there is no setting that turns that off.
  std::string caFile;
};

}  // namespace engine
