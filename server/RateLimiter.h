// RateLimiter: token buckets keyed by a text (a client address, an account id). Each key may
// spend `burst` tokens at once and earns `perSecond` tokens back every second. A limiter whose
// rate is zero is off and allows everything. Thread-safe; keeps at most a bounded number of keys,
// dropping buckets that have refilled (they hold no information) when the table grows.
#pragma once

#include "server/ServerConfig.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::size_t kMaxKeys = 100000;

  explicit RateLimiter(RateLimitSetting settings = {}, Clock clock = {});

  // Spends one token of `key`; false (and nothing spent) when its bucket is empty.
  bool take(const std::string& key);
  // Whether `key` has a token left, without spending it.
  bool allows(const std::string& key);
  bool enabled() const { return settings_.perSecond > 0; }

private:
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point updated;
  };
  Bucket& refill(const std::string& key, std::chrono::steady_clock::time_point now);
  void prune(std::chrono::steady_clock::time_point now);

  RateLimitSetting settings_;
  Clock clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
