/*
 * Enumerator walks a stored list of Variants with a cursor that Next, Skip and Reset move; Clone
 * copies both the list and the cursor.
 */
#include "automation/enumerator.h"

#include <algorithm>
#include <utility>

namespace automation {

// A start position past the end is clamped to the end, so the cursor never exceeds the list size.
Enumerator::Enumerator(std::vector<Variant> items, size_t position)
    : items_(std::move(items)), position_(std::min(position, items_.size())) {}

Status Enumerator::Next(uint32_t count, std::vector<Variant>* items) {
  if (items == nullptr) return E_POINTER;
  // With 5 items, position 3 and count 4, n is 2: two items are appended and S_FALSE is returned.
  const size_t n = std::min<size_t>(count, items_.size() - position_);
  items->insert(items->end(), items_.begin() + static_cast<std::ptrdiff_t>(position_),
                items_.begin() + static_cast<std::ptrdiff_t>(position_ + n));
  position_ += n;
  return n == count ? S_OK : S_FALSE;
}

Status Enumerator::Next(uint32_t celt, Ref<IDispatch>* item, uint32_t* celtFetched) {
  if (item == nullptr) return E_POINTER;
  *item = nullptr;
  uint32_t fetched = 0;
  if (celt > 0 && position_ < items_.size()) {
    *item = items_[position_++].as<Ref<IDispatch>>();
    fetched = 1;
  }
  if (celtFetched != nullptr) *celtFetched = fetched;
  // Asking for celt 2 still yields one item but returns S_FALSE; celt 0 fetches nothing and gives
  // S_OK.
  return fetched == celt ? S_OK : S_FALSE;
}

Status Enumerator::Skip(uint32_t count) {
  const size_t n = std::min<size_t>(count, items_.size() - position_);
  position_ += n;
  return n == count ? S_OK : S_FALSE;
}

Status Enumerator::Reset() {
  position_ = 0;
  return S_OK;
}

Status Enumerator::Clone(Ref<IEnumVariant>* out) {
  if (out == nullptr) return E_POINTER;
  *out = MakeRef<Enumerator>(items_, position_);
  return S_OK;
}

}  // namespace automation
