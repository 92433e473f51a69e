#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/client/transport.h"
#include "automation/dispatch_object.h"
#include "automation/ref.h"
#include "automation/variant.h"

namespace automation::client {

// A server object seen from a client: its object path and main interface. Members are
// called by name with Variant arguments, converted to the member's declared types
// from the dispatch tables before they go on the wire. Object values that come back
// are RemoteObjects (inside the Variant, as Ref<IDispatch>). The object holds one
// server-side reference, handed back with the factory's Release when the last local
// reference goes.
class RemoteObject final : public IDispatch {
 public:
  // `owned`: the server handed this client a reference to `path` that this object
  // now keeps. The null object "/" never holds one.
  static Ref<RemoteObject> Make(std::shared_ptr<Transport> transport, std::string path,
                                std::string interfaceName, bool owned = true);

  uint32_t AddRef() override;
  uint32_t Release() override;
  std::string_view InterfaceName() const override { return interface_; }

  const std::string& path() const { return path_; }
  bool IsNull() const { return path_ == "/"; }
  // The interface's table, or nullptr when the library does not know it.
  const DispatchTable* table() const { return table_; }
  const std::shared_ptr<Transport>& transport() const { return transport_; }

  // get_<property>(index...) -> value
  Reply Get(std::string_view property, std::vector<Variant> index = {});
  // put_<property>(index..., value)
  Reply Put(std::string_view property, Variant value, std::vector<Variant> index = {});
  // <method>(in-arguments in declared order) -> out values in declared order
  Reply Call(std::string_view method, std::vector<Variant> args = {});
  // Any member by its wire name ("get_Color", "put_Color", "Init").
  Reply Invoke(std::string_view wireName, std::vector<Variant> in);
  Reply Invoke(const DispatchMember& member, std::vector<Variant> in);

 private:
  RemoteObject(std::shared_ptr<Transport> transport, std::string path,
               std::string interfaceName, bool owned);
  ~RemoteObject() override;

  std::shared_ptr<Transport> transport_;
  std::string path_;
  std::string interface_;
  const DispatchTable* table_ = nullptr;
  bool owned_;
  std::atomic<uint32_t> refs_{0};
};

// Converts `value` to the wire form of `type`: numbers to the exact type, objects to
// their path ("/" for null). DISP_E_TYPEMISMATCH (with a description naming `argName`)
// when it does not convert.
Status ToWire(const Variant& value, TypeCode type, std::string_view argName, Variant* out);

// Turns one out value from the wire into its client form: object paths become
// RemoteObjects of the declared interface (asked from the server when the declared
// type is IDispatch or IUnknown).
Variant FromWire(const std::shared_ptr<Transport>& transport, const ArgInfo& arg,
                 const Variant& value);

}  // namespace automation::client
