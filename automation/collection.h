#pragma once

#include <cstdint>
#include <vector>

#include "automation/enumerator.h"
#include "automation/error_info.h"
#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/variant.h"

namespace automation {

// The shared collection shape: an ordered list of element references. `I` is the
// generated collection interface (ICodecs, ...), `E` its element interface (ICodec).
// The collection holds a reference to every element for as long as it lists it.
template <class I, class E>
class Collection : public Object<I> {
 public:
  // Plain C++ access for the object model itself.
  size_t size() const { return items_.size(); }
  const Ref<E>& at(size_t i) const { return items_.at(i); }
  void push_back(Ref<E> item) { items_.push_back(std::move(item)); }
  void clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  Status do_Item(int32_t Index, Ref<E>* out) override {
    if (!InRange(Index)) return OutOfRange(Index);
    *out = items_[static_cast<size_t>(Index)];
    return S_OK;
  }

  Status do_Add(E* item) override {
    if (item == nullptr) return Error(E_POINTER, "Cannot add a null element.");
    items_.push_back(Ref<E>(item));
    return S_OK;
  }

  Status do_get_Count(int32_t* out) override {
    *out = static_cast<int32_t>(items_.size());
    return S_OK;
  }

  Status do_Remove(int32_t Index) override {
    if (!InRange(Index)) return OutOfRange(Index);
    items_.erase(items_.begin() + Index);
    return S_OK;
  }

  Status do_get__NewEnum(Ref<IDispatch>* out) override {
    std::vector<Variant> snapshot;
    snapshot.reserve(items_.size());
    for (const Ref<E>& e : items_) snapshot.emplace_back(Ref<IDispatch>(e.get()));
    *out = MakeRef<Enumerator>(std::move(snapshot));
    return S_OK;
  }

 private:
  bool InRange(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < items_.size();
  }
  Status OutOfRange(int32_t index) const {
    return Error(E_INVALIDARG, "Index " + std::to_string(index) + " is out of range (count " +
                                   std::to_string(items_.size()) + ").");
  }

  std::vector<Ref<E>> items_;
};

}  // namespace automation
