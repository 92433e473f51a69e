// sample-bus-server: serves the generator's sample library on the session bus
// through the runtime's exporter, with a widget whose Break member throws. Tests
// use it to see what the exporter does with a member that fails badly.
//   sample-bus-server      (owns com.example.Sample until killed)
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "Sample/Sample_defaults.h"
#include "Sample/Sample_library.h"
#include "automation/dbus/bus_exporter.h"
#include "automation/object.h"

namespace {

using automation::Status;

class Widget final : public automation::Object<sample::IWidgetDefaults> {
 protected:
  Status do_Break(int32_t how) override {
    if (how == 1) throw std::runtime_error("the valve is stuck");
    if (how == 2) throw std::bad_alloc();
    return automation::S_OK;
  }
  Status do_Poke() override { return automation::S_OK; }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  automation::Ref<Widget> widget = automation::MakeRef<Widget>();
  automation::dbus::ExportedLibrary library;
  library.types = &sample::kTypeLibrary;
  library.createInstance = [&widget](const automation::ClassInfo&, automation::Ref<automation::IDispatch>* out) {
    *out = widget;
    return automation::S_OK;
  };
  library.activeObject = library.createInstance;
  automation::dbus::BusExporter exporter(std::move(library), bus);
  const QString name = QString::fromUtf8(sample::kTypeLibrary.busName.data(),
                                         static_cast<qsizetype>(sample::kTypeLibrary.busName.size()));
  if (!exporter.Register() || !bus.registerService(name)) {
    std::fprintf(stderr, "sample-bus-server: cannot serve %s\n", qPrintable(name));
    return 1;
  }
  return QCoreApplication::exec();
}
