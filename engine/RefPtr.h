// RefPtr<T>: the owning handle of a Ref-counted object. Copying retains, moving steals, the
// destructor releases. Taking a raw pointer is explicit about who owns the count:
//   RefPtr<T>::adopt(p)   takes over the count the caller already owns (a fresh `new T`);
//   RefPtr<T>::retain(p)  adds an owner to an object someone else owns.
// makeRef<T>(args...) builds with `new` and adopts; createWithInit<T>(args...) also runs
// `init(args...)` and gives a null handle when it fails: the body of every static create().
// A raw T* obtained with get() is non-owning.
#pragma once

#include "engine/Ref.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class RefPtr {
public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}  // NOLINT: a null handle converts implicitly

  static RefPtr adopt(T* p) {
    RefPtr r;
    r.p_ = p;
    return r;
  }
  static RefPtr retain(T* p) {
    if (p) p->retain();
    return adopt(p);
  }

  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  RefPtr(const RefPtr<U>& o) : p_(o.get()) {  // NOLINT: upcasts are implicit
    if (p_) p_->retain();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}  // NOLINT

  ~RefPtr() {
    if (p_) p_->release();
  }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void reset() { RefPtr().swap(*this); }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  // Gives up ownership without releasing: the caller now owns the count.
  [[nodiscard]] T* detach() { return std::exchange(p_, nullptr); }

  template <class U>
  bool operator==(const RefPtr<U>& o) const {
    return p_ == o.get();
  }
  bool operator==(std::nullptr_t) const { return p_ == nullptr; }
  bool operator==(const T* o) const { return p_ == o; }

private:
  T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
  return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

template <class T, class... Args>
RefPtr<T> createWithInit(Args&&... args) {
  RefPtr<T> r = RefPtr<T>::adopt(new T());
  if (!r->init(std::forward<Args>(args)...)) return nullptr;
  return r;
}

// Downcast that checks the dynamic type; null when the object is not a U.
template <class U, class T>
RefPtr<U> dynamicRefCast(const RefPtr<T>& p) {
  return RefPtr<U>::retain(dynamic_cast<U*>(p.get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::RefPtr<T>> {
  std::size_t operator()(const engine::RefPtr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
