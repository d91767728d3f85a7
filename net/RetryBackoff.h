// How long the connection alert's Retry waits before it tries again. The first Retry after the
// servers last answered tries at once; each further one in a row waits twice as long as the
// one before (2, 4, 8, 16 seconds), never more than kMaxRetryWait. So a player who keeps
// tapping Retry against a server that is down does not hammer it, and a server that comes back
// is found within half a minute of a tap. A pure rule: a table test covers it.
#pragma once

#include <cstdint>

namespace net {

inline constexpr std::uint32_t kMaxRetryWait = 30;  // seconds

// The wait before the retry that follows `retriesInARow` earlier retries with no answer since.
constexpr std::uint32_t retryWaitSeconds(int retriesInARow) {
  if (retriesInARow <= 0) return 0;
  std::uint32_t wait = 2;
  for (int i = 1; i < retriesInARow && wait < kMaxRetryWait; ++i) wait *= 2;
  return wait < kMaxRetryWait ? wait : kMaxRetryWait;
}

}  // namespace net
