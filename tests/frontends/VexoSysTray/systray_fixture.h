#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "VexoSrv/VexoSrv_proxies.h"
#include "automation/client/connection.h"
#include "frontends/VexoSysTray/systray.h"
#include "frontends/common/message_boxes.h"
#include "frontends/common/screenshots.h"
#include "frontends/common/server_link.h"
#include "tests/integration/harness/bus_sandbox.h"
#include "tests/support/temp_dir.h"

namespace systray_test {

// Message boxes that record their texts and answer Yes/No as told.
class RecordingBoxes : public frontend::MessageBoxes {
 public:
  void Show(QWidget*, const QString&, const QString& text) override { shown << text; }
  bool AskYesNo(QWidget*, const QString&, const QString& text) override {
    asked << text;
    return answerYes;
  }
  QStringList shown;
  QStringList asked;
  bool answerYes = true;
};

// A program folder of its own: the built icons and pictures, and on request a
// stand-in brvservice that writes each command line it gets to calls.log.
class TestFolder {
 public:
  struct Options {
    bool pictures = true;
    QString passthroughService;  // the stand-in's file name; empty: none
    bool siblings = false;       // stand-ins for VexoIt and SpkWiz that log their names
  };
  explicit TestFolder(const Options& options);
  QString dir() const { return QString::fromStdString(temp_.path()); }
  QStringList Calls() const;

 private:
  test_support::TempDir temp_{"vexo-tray-"};
};

// The tray notifier under test with its own server link and boxes.
struct TrayUnderTest {
  TrayUnderTest(const QString& folder, frontend::Screenshots* screenshots);
  frontend::ServerLink link;
  RecordingBoxes boxes;
  std::unique_ptr<systray::SysTray> tray;
  int closeRequests = 0;
};

// A second client of the private bus, standing for the user's other programs.
struct ServerClient {
  explicit ServerClient(const std::string& address);
  vexosrv::proxy::Jack Jack(int index);
  vexosrv::proxy::VexoSrvCP Events();
  int32_t Stored(const char* key, const char* name, bool* found = nullptr);
  void Store(const char* key, const char* name, int32_t value);

  std::unique_ptr<automation::client::Connection> connection;
  vexosrv::proxy::Application application;
};

}  // namespace systray_test
