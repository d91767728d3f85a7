// A standard allocator over BlockPool, for the element tree's own vectors (children of arrays
// and maps): small vectors come from the calling thread's free lists, larger ones from the heap.
// Stateless, so any two compare equal and vectors move between containers freely.
#pragma once

#include "net/msgpack/BlockPool.h"

#include <cstddef>
#include <limits>
#include <new>

namespace MsgPack {

template <typename T>
class PoolAllocator {
public:
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  PoolAllocator() noexcept = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(BlockPool::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { BlockPool::deallocate(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace MsgPack
