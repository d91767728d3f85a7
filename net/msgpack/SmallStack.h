// A stack of plain frames for the tree walks: the first N frames live inside the object (no heap
// use for the nesting packets normally have), deeper ones spill into a vector. Internal to the
// element tree.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace MsgPack {

template <typename T, std::size_t N>
class SmallStack {
  static_assert(std::is_trivially_copyable_v<T>);

public:
  void push(const T& frame) {
    if (size_ < N)
      inline_[size_] = frame;
    else
      spill_.push_back(frame);
    ++size_;
  }
  T& back() { return size_ <= N ? inline_[size_ - 1] : spill_.back(); }
  void pop() {
    if (size_ > N) spill_.pop_back();
    --size_;
  }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

private:
  T inline_[N];
  std::vector<T> spill_;
  std::size_t size_ = 0;
};

}  // namespace MsgPack
