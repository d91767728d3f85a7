// Ref: the intrusive reference count shared by every engine object (nodes, actions, listeners,
// managers) and by game records. A new object starts with a count of 1 owned by its creator;
// retain() adds an owner, release() drops one and deletes the object when none is left. There is
// no autorelease pool: hold objects in RefPtr<T> (engine/RefPtr.h), which does the counting.
// Counting is not thread-safe: Refs belong to the main thread.
#pragma once

#include <cstdint>

namespace engine {

class Ref {
public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain();
  // Deletes the object when the count reaches zero. Releasing an object whose count is already
  // zero is a programmer error (asserted).
  void release();
  std::uint32_t getReferenceCount() const { return referenceCount_; }

protected:
  Ref() = default;
  virtual ~Ref();

private:
  std::uint32_t referenceCount_ = 1;
};

}  // namespace engine
