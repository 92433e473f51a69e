#include "tests/frontends/VexoSysTray/systray_fixture.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "VexoSrv/VexoSrv_library.h"
#include "automation/error_info.h"

namespace systray_test {

namespace {
// The test's own calls must work; a failure is the test's fault, not the program's.
void Must(automation::Status status, const char* what) {
  // Throws with the call's name and the error info taken right after the failure, so the test
  // stops there instead of going on with an empty proxy.
  if (!automation::Succeeded(status)) throw std::runtime_error(std::string(what) + " failed: " + automation::TakeErrorInfo());
}
}  // namespace

TestFolder::TestFolder(const Options& options) {
  const QDir bin(QString::fromStdString(integration::BusSandbox::BinDir()));
  // With pictures off, only the .ico files are linked.
  const QStringList patterns = options.pictures ? QStringList{"*.ico", "*.jpg"} : QStringList{"*.ico"};
  for (const QString& name : bin.entryList(patterns, QDir::Files)) {
    QFile::link(bin.filePath(name), dir() + "/" + name);
  }
  auto standIn = [this](const QString& name, const QString& line) {
    QFile file(dir() + "/" + name);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a stand-in program");
    // With the line "\"$@\"" the script logs its own arguments, so running it as `start 4` appends
    // `start 4`; with a name, it logs just that name.
    file.write(QString("#!/bin/sh\necho %1 >> '%2/calls.log'\n").arg(line, dir()).toUtf8());
    file.close();
    // Only the owner's execute bit is set, which is enough for the tray to run the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  if (!options.passthroughService.isEmpty()) standIn(options.passthroughService, "\"$@\"");
  if (options.siblings) {
    standIn("VexoIt", "VexoIt");
    standIn("SpkWiz", "SpkWiz");
  }
}

QStringList TestFolder::Calls() const {
  QFile file(dir() + "/calls.log");
  if (!file.open(QIODevice::ReadOnly)) return {};
  // SkipEmptyParts drops the empty piece after the final newline.
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

TrayUnderTest::TrayUnderTest(const QString& folder, frontend::Screenshots* screenshots) {
  // A few attempts: the engine is activated by the first one.
  systray::SysTrayContext context{link, frontend::ProgramFolder(folder), boxes, screenshots,
                                  frontend::ServerLink::Retry{10, std::chrono::milliseconds(100)}};
  tray = std::make_unique<systray::SysTray>(context);
  // Counts the closeRequested signals so a test can check how often the tray asked to close.
  QObject::connect(tray.get(), &systray::SysTray::closeRequested, [this] { ++closeRequests; });
}

ServerClient::ServerClient(const std::string& address) {
  std::string error;
  connection = automation::client::Connection::OpenAddress(vexosrv::kTypeLibrary, address, &error);
  // OpenAddress reports failure by returning a null connection and filling error.
  if (!connection) throw std::runtime_error(error);
  automation::Ref<automation::client::RemoteObject> object;
  if (connection->AttachApplication(&object, &error) != automation::S_OK) throw std::runtime_error(error);
  application = vexosrv::proxy::Application(object);
  Must(application.Init(), "Init");
}

vexosrv::proxy::Jack ServerClient::Jack(int index) {
  vexosrv::proxy::Jacks jacks;
  vexosrv::proxy::Jack jack;
  Must(application.get_Jacks(&jacks), "Jacks");
  Must(jacks.Item(index, &jack), "Jacks.Item");
  return jack;
}

vexosrv::proxy::VexoSrvCP ServerClient::Events() {
  vexosrv::proxy::VexoSrvCP source;
  Must(application.get_VexoSrvCP(&source), "VexoSrvCP");
  return source;
}

int32_t ServerClient::Stored(const char* key, const char* name, bool* found) {
  vexosrv::proxy::BrvRegistry registry;
  Must(application.get_BrvRegistry(&registry), "BrvRegistry");
  int32_t value = 0;
  int32_t failed = -1;
  // Value and buffer sizes of 4 match int32_t; failed starts at -1, so found is true only when the
  // registry sets it to 0.
  Must(registry.GetValue(vexosrv::kRegUser, key, name, 4, &value, 4, &failed), "GetValue");
  if (found) *found = failed == 0;
  return value;
}

void ServerClient::Store(const char* key, const char* name, int32_t value) {
  vexosrv::proxy::BrvRegistry registry;
  Must(application.get_BrvRegistry(&registry), "BrvRegistry");
  int32_t failed = -1;
  Must(registry.SetValue(vexosrv::kRegUser, key, name, 4, value, 4, &failed), "SetValue");
}

}  // namespace systray_test
