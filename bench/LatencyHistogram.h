// LatencyHistogram: round-trip or unit latencies recorded by many benchmark threads at once, in
// fixed buckets of BucketMicros microseconds (Buckets of them; longer times land in the last), and
// read back as percentiles once the threads are done. Recording is one relaxed atomic add, so it
// does not serialise the threads it measures. For benchmark programs only.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace benchlatency {

template <std::size_t BucketMicros, std::size_t Buckets>
class LatencyHistogram {
public:
  void clear() {
    for (auto& b : buckets_) b.store(0, std::memory_order_relaxed);
  }
  void record(std::chrono::steady_clock::duration d) {
    const auto us = static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::microseconds>(d).count());
    buckets_[std::min(us / BucketMicros, Buckets - 1)].fetch_add(1, std::memory_order_relaxed);
  }
  // The upper edge of the bucket holding the given fraction (0.99 for p99) of what was recorded.
  double percentileMicros(double fraction) const {
    std::uint64_t total = 0;
    for (const auto& b : buckets_) total += b.load();
    const auto wanted = static_cast<std::uint64_t>(fraction * static_cast<double>(total));
    std::uint64_t seen = 0;
    for (std::size_t k = 0; k < Buckets; ++k) {
      seen += buckets_[k].load();
      if (seen > wanted) return static_cast<double>((k + 1) * BucketMicros);
    }
    return static_cast<double>(Buckets * BucketMicros);
  }

private:
  std::array<std::atomic<std::uint64_t>, Buckets> buckets_{};
};

}  // namespace benchlatency
