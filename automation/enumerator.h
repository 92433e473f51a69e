#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "automation/object.h"
#include "automation/ref.h"
#include "automation/status.h"
#include "automation/variant.h"

namespace automation {

// The enumerator a collection's _NewEnum hands out. A type library that lists
// IEnumVariant declares it `external=automation::IEnumVariant`, so its generated
// dispatch table calls this class; the members below match that declaration.
class IEnumVariant : public IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IEnumVariant";

  // Appends up to `count` next elements to *items; S_FALSE when fewer were left.
  virtual Status Next(uint32_t count, std::vector<Variant>* items) = 0;
  // The wire form: at most one element per call. *celtFetched (may be null) gets the
  // number returned; S_FALSE at the end.
  virtual Status Next(uint32_t celt, Ref<IDispatch>* item, uint32_t* celtFetched) = 0;
  // Skips `count` elements; S_FALSE when fewer were left.
  virtual Status Skip(uint32_t count) = 0;
  virtual Status Reset() = 0;
  // A second enumerator at the same position.
  virtual Status Clone(Ref<IEnumVariant>* out) = 0;
};

// Enumerates a snapshot of the elements taken when it was made, starting at the first;
// it holds references to them, so a Remove on the collection meanwhile is harmless.
class Enumerator final : public Object<IEnumVariant> {
 public:
  explicit Enumerator(std::vector<Variant> items, size_t position = 0);

  Status Next(uint32_t count, std::vector<Variant>* items) override;
  Status Next(uint32_t celt, Ref<IDispatch>* item, uint32_t* celtFetched) override;
  Status Skip(uint32_t count) override;
  Status Reset() override;
  Status Clone(Ref<IEnumVariant>* out) override;

 private:
  std::vector<Variant> items_;
  size_t position_;
};

}  // namespace automation
