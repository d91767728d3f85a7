/*
 * Adjusts the intrusive owner count and deletes the object through its virtual destructor at zero.
 */
#include "engine/Ref.h"

#include <cassert>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
  assert(referenceCount_ > 0 && "retain on a released object");
  ++referenceCount_;
}

void Ref::release() {
  assert(referenceCount_ > 0 && "release on a released object");
  if (--referenceCount_ == 0) delete this;
}

}  // namespace engine
