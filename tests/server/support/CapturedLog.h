// The process's log (spdlog's default logger) caught in memory for as long as the object lives:
// every line as "<level> <text>" ("info refused ...", "warning refused ..."), at every level; the
// logger before it is put back at the end. Lines may come from any thread.
#pragma once

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace servertest {

class CapturedLog {
public:
  CapturedLog() : previous_(spdlog::default_logger()), sink_(std::make_shared<Sink>()) {
    auto logger = std::make_shared<spdlog::logger>("captured", sink_);
    logger->set_pattern("%l %v");
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(std::move(logger));
  }
  ~CapturedLog() { spdlog::set_default_logger(previous_); }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<std::string> lines() const { return sink_->lines(); }
  // The lines written since the last call.
  std::vector<std::string> newLines() {
    std::vector<std::string> all = lines();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return fresh;
  }

private:
  class Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<std::string> lines() const {
      std::lock_guard<std::mutex> lock(linesMutex_);
      return lines_;
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
      spdlog::memory_buf_t text;
      formatter_->format(message, text);
      std::string line(text.data(), text.size());
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      std::lock_guard<std::mutex> lock(linesMutex_);
      lines_.push_back(std::move(line));
    }
    void flush_() override {}

  private:
    mutable std::mutex linesMutex_;
    std::vector<std::string> lines_;
  };

  std::shared_ptr<spdlog::logger> previous_;
  std::shared_ptr<Sink> sink_;
  std::size_t seen_ = 0;
};

}  // namespace servertest
