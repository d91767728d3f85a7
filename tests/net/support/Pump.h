// Runs the main thread of a transport test: frames of the Director (timers, the flush tick) and
// the HTTP client's completions, with short sleeps so loopback replies can arrive, until a
// condition holds or a generous bound of wall time passes.
#pragma once

#include "engine/Director.h"
#include "engine/http/HttpClient.h"

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

// Frames of `dt` seconds of game time each, `beforeFrame(dt)` run ahead of each (where the game's
// own clock moves with the frames, as the main scene's update moves it in the game). True when
// `done` held before the bound.
inline bool pumpUntil(engine::HttpClient& http, const std::function<bool()>& done,
                      const std::function<void(float)>& beforeFrame, float dt = 0.05f,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    http.dispatchCompleted();
    // Looked at again before the frame: a flush tick in the same frame could otherwise send the
    // next post before the state a completion reached is seen.
    if (done()) return true;
    if (beforeFrame) beforeFrame(dt);
    engine::Director::getInstance()->mainLoop(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline bool pumpUntil(engine::HttpClient& http, const std::function<bool()>& done, float dt = 0.05f,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  return pumpUntil(http, done, {}, dt, bound);
}

// Only completions, no frames (no flush tick runs).
inline bool deliverUntil(engine::HttpClient& http, const std::function<bool()>& done,
                         std::chrono::milliseconds bound = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    http.dispatchCompleted();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace nettest
