/*
 * Ref owns one reference to an intrusively counted object: copies AddRef, destruction and reset
 * Release, and moves pass the pointer without counting. Adopt and detach move an owned reference
 * in and out uncounted, while MakeRef and RefCast return Refs holding a fresh reference.
 */
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace automation {

// Intrusive smart pointer: AddRef on copy, Release on destruction. Constructing from
// a raw pointer takes a new reference; Adopt takes over one the caller already owns.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) {
    if (p_ != nullptr) p_->AddRef();
  }
  Ref(const Ref& other) : Ref(other.p_) {}
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& other) noexcept : p_(other.detach()) {}

  ~Ref() { reset(); }

  // Copy-and-swap takes the new reference before dropping the old one, so self-assignment never
  // frees the object.
  Ref& operator=(const Ref& other) {
    Ref(other).swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    Ref(std::move(other)).swap(*this);
    return *this;
  }

  static Ref Adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  void reset() {
    // The pointer is cleared before Release, so code run during the object's destruction already
    // sees this Ref empty.
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  void reset(T* p) { Ref(p).swap(*this); }
  // Gives up the reference without releasing it.
  T* detach() { return std::exchange(p_, nullptr); }
  void swap(Ref& other) noexcept { std::swap(p_, other.p_); }

  friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

template <class T, class U>
Ref<T> RefCast(const Ref<U>& from) {
  // A failed cast gives an empty Ref; a successful one takes a second reference alongside from's.
  return Ref<T>(dynamic_cast<T*>(from.get()));
}

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

}  // namespace automation
