// A standard allocator over Arena, for the element tree's own vectors (children of arrays
// and maps): small vectors come from the calling thread's chunk, larger ones from the heap.
// Stateless, so any two compare equal and vectors move between containers freely.
#pragma once

#include "net/msgpack/Arena.h"

#include <cstddef>
#include <limits>
#include <new>

namespace MsgPack {

template <typename T>
class ArenaAllocator {
public:
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  ArenaAllocator() noexcept = default;
  template <typename U>
  ArenaAllocator(const ArenaAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Arena::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { Arena::deallocate(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const ArenaAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace MsgPack
