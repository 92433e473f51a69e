#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "automation/client/remote_object.h"
#include "automation/client/transport.h"
#include "automation/ref.h"

namespace automation::client {

// A client's link to a library's server: the class factory plus the transport every
// RemoteObject made from it shares.
class Connection {
 public:
  explicit Connection(std::shared_ptr<Transport> transport);

  // The session bus named by DBUS_SESSION_BUS_ADDRESS. With `separate`, the
  // connection is a new one with its own unique bus name, so the server counts its
  // references apart from the rest of the process. nullptr (and *error set) when the
  // bus cannot be reached. Makes a QCoreApplication when the program has none.
  // `library` is the type library the client speaks, its generated descriptor
  // (`vexosrv::kTypeLibrary`): it names the server's bus name and root path.
  static std::unique_ptr<Connection> OpenSessionBus(const TypeLibrary& library, std::string* error,
                                                    bool separate = false);
  // A connection of its own to the message bus at `address`.
  static std::unique_ptr<Connection> OpenAddress(const TypeLibrary& library, const std::string& address,
                                                 std::string* error);

  // The factory members; on success values[0] holds the object (a RemoteObject).
  Reply CreateInstance(std::string_view progid);
  Reply GetActiveObject(std::string_view progid);
  Reply AddRef(const RemoteObject& object);

  // Attaches to the running object of `progid` (GetActiveObject), else creates it.
  // The description says what went wrong when the bus or the server is unreachable.
  Status Attach(std::string_view progid, Ref<RemoteObject>* out, std::string* description);
  // The library's one shared object (the class marked singleton: VexoSrv's Application).
  Status AttachApplication(Ref<RemoteObject>* out, std::string* description);

  // Ends the process's use of the shared session bus connection, once every
  // Connection, RemoteObject and EventSink is gone. Qt's bus thread may still be
  // reading the last message the bus sent (the bus's notice of the closed connection
  // among them) when main returns; the static destructors that run then take Qt's
  // type registry from under it ("Trying to construct an instance of an invalid
  // type"). A program that ends right after its last call should therefore end with
  // std::_Exit after flushing its output, as vexoctl does.
  static void CloseBus();

  // Delivers incoming events for up to `timeoutMs`, returning early once `done` holds.
  bool ProcessEvents(int timeoutMs, const std::function<bool()>& done = {});

  const std::shared_ptr<Transport>& transport() const { return transport_; }

 private:
  Reply FactoryCall(std::string_view method, Variant argument, std::string_view interfaceName);

  std::shared_ptr<Transport> transport_;
};

}  // namespace automation::client
