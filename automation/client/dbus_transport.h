#pragma once

#include <QDBusConnection>
#include <QString>
#include <map>
#include <memory>
#include <string>

#include "automation/client/transport.h"

namespace automation::client {

class DbusSignalReceiver;

// The transport over Qt D-Bus: the one place on the client side that speaks D-Bus.
// Calls block the calling thread until their reply; signals arrive while that thread
// runs its Qt event loop (or ProcessEvents).
class DbusTransport final : public Transport {
 public:
  // Makes a QCoreApplication when the program has none. nullptr (with *error) when
  // the session bus cannot be reached.
  static std::shared_ptr<DbusTransport> OpenSessionBus(const TypeLibrary& library, bool separate,
                                                       std::string* error);

  // A connection of its own to the message bus at `address` ("unix:path=...").
  static std::shared_ptr<DbusTransport> OpenAddress(const TypeLibrary& library,
                                                    const std::string& address, std::string* error);

  // Closes the process's shared session bus connection (connections of their own
  // close with their transport). Every transport must be gone first.
  static void CloseBus();

  // `ownedName` non-empty: the connection was opened for this transport and is closed
  // with it.
  DbusTransport(const TypeLibrary& library, QDBusConnection connection, QString ownedName);
  ~DbusTransport() override;

  const TypeLibrary& library() const override { return library_; }
  Reply Invoke(const std::string& path, std::string_view interfaceName,
               const DispatchMember& member, const std::vector<Variant>& in) override;
  void ReleaseObject(const std::string& path) override;
  std::string InterfaceOf(const std::string& path) override;
  int Subscribe(const DispatchTable& events, EventHandler handler) override;
  void Unsubscribe(int id) override;
  bool ProcessEvents(int timeoutMs, const std::function<bool()>& done) override;
  void SetCallTimeout(int milliseconds) override { callTimeoutMs_ = milliseconds > 0 ? milliseconds : -1; }
  std::string ServerOwner() override;
  void Abandon() override { abandoned_ = true; }

  // This client's unique name on the bus.
  std::string UniqueName() const;

 private:
  QString InterfaceOnBus(std::string_view interfaceName) const;

  const TypeLibrary& library_;
  QDBusConnection connection_;
  QString ownedName_;
  std::map<int, std::unique_ptr<DbusSignalReceiver>> subscriptions_;
  int nextId_ = 1;
  int callTimeoutMs_ = -1;  // Qt's default
  bool abandoned_ = false;
};

}  // namespace automation::client
