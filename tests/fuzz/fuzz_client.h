#pragma once

#include <QDBusConnection>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "automation/type_library.h"
#include "tests/fuzz/argument_maker.h"
#include "tests/fuzz/bus_call.h"
#include "tests/fuzz/fuzz_options.h"
#include "tests/fuzz/fuzz_report.h"
#include "tests/fuzz/held_objects.h"

namespace fuzz {

// One hostile client on its own bus connection: it walks every object it can reach
// from the Application, calls random members with fitting and misfitting arguments,
// subscribes and unsubscribes, adds and drops references, calls released and other
// clients' objects, and now and then leaves the bus holding everything. Run() returns
// when `stop` is set; tally() then says what it saw.
class FuzzClient {
 public:
  FuzzClient(int index, const FuzzOptions& options, QString busAddress, SharedPaths& shared,
             const std::atomic<bool>& stop);
  FuzzClient(const FuzzClient&) = delete;
  FuzzClient& operator=(const FuzzClient&) = delete;

  void Run();
  const Tally& tally() const { return tally_; }

 private:
  bool Connect();
  void Disconnect();
  void Step();

  void Attach();
  void CallHeldMember(bool misfit);
  void CallLostObject();
  void FactoryCall();
  void SubscriptionCall();
  void OddCall();
  void ReleaseOne();
  void LeaveAndReturn();

  CallOutcome Call(const QString& path, const QString& interface, const QString& member, const QVariantList& args);
  // Takes note of the objects and numbers a member answered.
  void Learn(const automation::DispatchMember& member, const CallOutcome& outcome);
  void Took(const QString& path, std::string interfaceName);
  // The interface an object answers, from its introspection; "" when unknown.
  std::string InterfaceAt(const QString& path);
  std::optional<HeldObject> EventSource();
  const automation::DispatchMember& AnyMember(const automation::DispatchTable& table);

  const int index_;
  const FuzzOptions& options_;
  const QString busAddress_;
  SharedPaths& shared_;
  const std::atomic<bool>& stop_;
  const automation::TypeLibrary& library_;
  Random random_;
  HeldObjects held_;
  ArgumentMaker maker_;
  std::vector<uint32_t> cookies_;
  QString connectionName_;
  int generation_ = 0;
  std::unique_ptr<QDBusConnection> bus_;
  Tally tally_;
};

}  // namespace fuzz
