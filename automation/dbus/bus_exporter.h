#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QHash>
#include <memory>
#include <string>
#include <vector>

#include "automation/dbus/exported_library.h"
#include "automation/dbus/object_table.h"
#include "automation/dbus/subscriptions.h"

namespace automation::dbus {

// Serves a type library's objects on the bus: the class factory at the root path,
// every handed-out object below it, calls dispatched through the generated tables,
// event subscriptions as targeted signals. Forwards each call to plain C++ and holds
// nothing but the table of who holds what.
class BusExporter : public QDBusVirtualObject {
 public:
  BusExporter(ExportedLibrary library, QDBusConnection connection);
  ~BusExporter() override;

  // Serves the root path and everything below it. The bus name is requested by the
  // caller afterwards.
  bool Register();
  // From now on every call gets an error; all client references are dropped.
  void BeginShutdown();
  bool ShuttingDown() const { return shuttingDown_; }

  const ObjectTable& objects() const { return objects_; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  class WorkTimer;
  QDBusMessage ClassFactoryCall(const QDBusMessage& call);
  QDBusMessage ObjectCall(const QDBusMessage& call, IDispatch* object);
  QDBusMessage ConnectionPointCall(const QDBusMessage& call, IDispatch* object,
                                   IEventSource* source);
  // Puts an object on the wire for the caller (one reference more for it).
  QDBusObjectPath HandOut(IDispatch* object, const QString& client);
  void WatchClient(const QString& client);
  void ClientLeft(const QString& client);
  void SendEvent(const std::string& client, const QString& path, std::string_view eventsInterface,
                 std::string_view event, const std::vector<Variant>& values);
  Ref<IDispatch> RunningSingletonAt(const std::string& path) const;
  std::string_view EventsInterfaceOf(std::string_view interfaceName) const;
  std::string_view FixedNameOf(std::string_view interfaceName) const;
  QString InterfaceXmlOf(std::string_view interfaceName) const;

  ExportedLibrary library_;
  QDBusConnection connection_;
  QDBusServiceWatcher watcher_;
  ObjectTable objects_;
  std::shared_ptr<Subscriptions> subscriptions_;
  std::shared_ptr<bool> alive_;  // events forwarded after destruction are dropped
  // The last event's values as they travel, for its next subscribers.
  struct ConvertedEvent {
    std::string interfaceName;
    std::string event;
    std::vector<Variant> values;
    QVariantList wire;
  };
  ConvertedEvent lastEvent_;
  bool registered_ = false;
  bool shuttingDown_ = false;
};

}  // namespace automation::dbus
