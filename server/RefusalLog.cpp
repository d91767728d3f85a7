/*
 * Builds one log line per refusal and decides whether it is written. The refusal methods differ in
 * wording, level and budget key, and each ends in write, which asks the limiter for a token of
 * that key and counts the line as held back when there is none. The next line let through for that
 * key carries the count.
 */
#include "server/RefusalLog.h"

#include <spdlog/spdlog.h>

namespace server {

RefusalLog::RefusalLog(RateLimitSetting lines, RateLimiter::Clock clock) : lines_(lines, std::move(clock)) {}

RefusalLog& RefusalLog::shared() {
  static RefusalLog log;
  return log;
}

void RefusalLog::request(const RefusalNote& note, std::uint32_t accountId) {
  std::string who;
  // The account passed in wins over one the packet merely names; with neither, the line names
  // nobody.
  if (accountId)
    who = " of account " + std::to_string(accountId);
  else if (note.namedAccount)
    who = " naming account " + std::to_string(note.namedAccount);
  write(note.ruleCheck ? spdlog::level::warn : spdlog::level::info, note.reason,
        "refused request " + std::to_string(note.command) + who + ": " + note.reason);
}

void RefusalLog::packet(std::uint32_t namedAccount, std::string_view reason, spdlog::level::level_enum level) {
  const std::string who = namedAccount ? " naming account " + std::to_string(namedAccount) : std::string();
  write(level, reason, "refused a packet" + who + ": " + std::string(reason));
}

void RefusalLog::ticketCheck(std::uint32_t namedAccount, std::string_view reason) {
  const std::string who = namedAccount ? " naming account " + std::to_string(namedAccount) : std::string();
  // A fixed budget key stands in for the reason, which still appears in the line.
  write(spdlog::level::info, "a failed ticket check", "refused a packet" + who + ": " + std::string(reason));
}

void RefusalLog::post(const std::string& address, std::string_view reason, spdlog::level::level_enum level) {
  write(level, reason,
        "refused a post from " + (address.empty() ? "an unknown address" : address) + ": " + std::string(reason));
}

void RefusalLog::connection(const std::string& address, std::string_view reason) {
  write(spdlog::level::warn, reason,
        "refused a connection from " + (address.empty() ? "an unknown address" : address) + ": " + std::string(reason));
}

void RefusalLog::write(spdlog::level::level_enum level, std::string_view budget, std::string line) {
  // A level that is switched off spends no token and counts nothing as held back.
  if (!spdlog::should_log(level)) return;
  const std::string key(budget);
  std::uint64_t held = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With a burst of 20, 25 quick refusals of one reason write 20 lines and hold back 5; the next
    // one written ends in "(5 more like it held back)". When the table is full, reasons already in
    // it go on counting and new ones share one total.
    if (!lines_.take(key)) {
      if (heldBack_.count(key) || heldBack_.size() < kMaxHeldReasons)
        ++heldBack_[key];
      else
        ++heldBackOther_;
      return;
    }
    if (const auto found = heldBack_.find(key); found != heldBack_.end()) {
      held = found->second;
      heldBack_.erase(found);
    }
  }
  if (held) line += " (" + std::to_string(held) + " more like it held back)";
  // The line is passed as an argument, not as the format, so braces in it stay plain text.
  spdlog::log(level, "{}", line);
}

}  // namespace server
