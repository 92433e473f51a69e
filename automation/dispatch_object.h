#pragma once

#include <cstdint>
#include <string_view>

namespace automation {

// The root of every interface. Objects are reference counted; the last Release
// frees the object.
class IDispatch {
 public:
  static constexpr std::string_view kInterfaceName = "IDispatch";

  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // The name of the object's main interface ("IJack"), as used on the bus.
  virtual std::string_view InterfaceName() const = 0;

 protected:
  virtual ~IDispatch() = default;
};

}  // namespace automation
