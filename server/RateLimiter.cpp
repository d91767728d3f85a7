/*
 * Limits how often each key may act, using token buckets that refill with elapsed time up to a
 * burst. Both public checks lock the mutex, then go through refill(), which credits the bucket or
 * creates a full one.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

RateLimiter::RateLimiter(RateLimitSetting settings, Clock clock) : settings_(settings), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
  // With a burst below 1 a bucket could never hold the whole token that take() needs.
  settings_.burst = std::max(settings_.burst, 1.0);
}

RateLimiter::Bucket& RateLimiter::refill(const std::string& key, std::chrono::steady_clock::time_point now) {
  auto found = buckets_.find(key);
  if (found == buckets_.end()) {
    if (buckets_.size() >= kMaxKeys) prune(now);
    return buckets_.emplace(key, Bucket{settings_.burst, now}).first->second;
  }
  Bucket& bucket = found->second;
  const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
  if (seconds > 0) bucket.tokens = std::min(settings_.burst, bucket.tokens + seconds * settings_.perSecond);
  // Never moves backwards, or an earlier `now` would let the same seconds be credited twice.
  bucket.updated = std::max(bucket.updated, now);
  return bucket;
}

void RateLimiter::prune(std::chrono::steady_clock::time_point now) {
  // A bucket that has earned its burst back is the same as no bucket at all.
  const auto full = std::chrono::duration<double>(settings_.burst / settings_.perSecond);
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    it = now - it->second.updated >= full ? buckets_.erase(it) : std::next(it);
  }
  // Still full of active keys: forget them all rather than grow without bound.
  if (buckets_.size() >= kMaxKeys) buckets_.clear();
}

bool RateLimiter::take(const std::string& key) {
  if (!enabled()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  Bucket& bucket = refill(key, clock_());
  // A refusal costs nothing: 0.9 tokens stay and keep growing.
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

bool RateLimiter::allows(const std::string& key) {
  if (!enabled()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  // Spends no token, though an unseen key still gets a bucket.
  return refill(key, clock_()).tokens >= 1;
}

}  // namespace server
