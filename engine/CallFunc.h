// CallFunc: calls a function once, when run or when a sequence reaches it. Owns the function
// (and whatever it captures).
#pragma once

#include "engine/ActionInstant.h"

#include <functional>

namespace engine {

class CallFunc : public ActionInstant {
public:
  static RefPtr<CallFunc> create(std::function<void()> fn) { return createWithInit<CallFunc>(std::move(fn)); }
  bool init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return fn_ != nullptr;
  }
  void update(float) override {
    if (fn_) fn_();
  }

private:
  std::function<void()> fn_;
};

}  // namespace engine
