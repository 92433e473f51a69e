/*
 * Hosts the jack panel in a fixed-size grey window. Start claims the single instance, connects to
 * the server or falls back to demo mode, starts the panel with a null server in demo mode, then
 * subscribes to the server's termination signals. Every way out goes through Unload, which runs
 * once: it stops the panel's timer, saves the user's settings when connected, hides the window and
 * emits closed. The note form is only built when demo mode is entered and is never shown here.
 */
#include "frontends/VexoIt/main_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "frontends/VexoIt/jack_panel.h"
#include "frontends/VexoIt/vexoit_names.h"
#include "frontends/common/single_instance.h"

namespace vexoit {

using automation::Succeeded;

namespace {
constexpr int kDriverTerminated = 1;
}  // namespace

VexoSrvNoteForm::VexoSrvNoteForm(Kind kind, QWidget* parent) : QDialog(parent) {
  const bool missing = kind == Kind::Missing;
  setObjectName(missing ? "frmVexoSrvMissing" : "frmVexoSrvVersion");
  setWindowTitle(missing ? "VexoSrv Missing" : "Wrong VexoSrv version installed.");
  const QStringList texts =
      missing ? QStringList{"VexoSrv does not apper to be installed on this computer.",
                            "In order to use this program, you need to have a Brivanor codec with Jack Sense "
                            "capability, device driver, and VexoSrv installed.",
                            "To close this program, click Cancel."}
              : QStringList{"VexoSrv is installed but is the wrong version.",
                            "Please remove and reinstall the Brivanor audio driver.",
                            "To close this program, click Cancel."};
  auto* layout = new QVBoxLayout(this);
  for (const QString& text : texts) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("cmdCancel");
  layout->addWidget(cancel, 0, Qt::AlignRight);
  // Cancel only hides the form; the form stays alive in note_.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
  setFixedWidth(420);
}

Main::Main(VexoItContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)), tabQuoJacks_(new TabQJ(context_.folder, this)) {
  setObjectName("Main");
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette grey = palette();
  grey.setColor(QPalette::Window, QColor(200, 200, 200));
  setPalette(grey);
  setStyleSheet("QWidget#Main { background-color: rgb(200, 200, 200); }");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabQuoJacks_);
  connect(tabQuoJacks_, &TabQJ::closeRequested, this, &Main::Unload);
}

Main::~Main() = default;

bool Main::Start() {
  instance_ = std::make_unique<frontend::SingleInstance>(kProgram);
  // Another copy owns the instance, so it is asked to come forward and this window never shows.
  if (!instance_->Claim()) {
    frontend::SingleInstance::ActivateRunning(kProgram);
    return false;
  }
  // A later launch of the program restores this window from minimized and brings it to the front.
  connect(instance_.get(), &frontend::SingleInstance::activated, this, [this] {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  });
  InitVexoSrv();
  auto* server = g_bDemoMode_ ? nullptr : &context_.server.application();
  // When the panel fails to start, Unload emits closed. Returning true still lets main enter the
  // event loop, where the queued quit ends it.
  if (!tabQuoJacks_->Start(server, g_bDemoMode_)) {
    Unload();
    return true;
  }
  adjustSize();
  // The size is fixed only after the started panel has laid itself out.
  setFixedSize(sizeHint());
  if (!g_bDemoMode_) {
    connect(&context_.server, &frontend::ServerLink::terminated, this, [this](int reason) {
      // Other termination reasons leave the window open.
      if (reason == kDriverTerminated) Unload();
    });
    connect(&context_.server, &frontend::ServerLink::serverVanished, this, &Main::Unload);
    context_.server.Subscribe();
  }
  show();
  return true;
}

void Main::InitVexoSrv() {
  auto& server = context_.server;
  // With the context's default retry, only a single attempt is made.
  if (!server.Connect(context_.retry)) {
    EnterDemoMode(VexoSrvNoteForm::Kind::Missing, "VexoSrv is not installed.     Running in demo mode.");
    return;
  }
  auto& app = server.application();
  int32_t version = 0;
  int32_t driverVersion = 0;
  // Any failed call, or a reported version of 0, counts as the wrong version, even though the
  // connection succeeded.
  if (!Succeeded(app.Init()) || !Succeeded(app.get_Version(&version)) ||
      !Succeeded(app.get_DriverVersion(&driverVersion)) || version == 0) {
    EnterDemoMode(VexoSrvNoteForm::Kind::WrongVersion, "VexoSrv is not the correct version.  Running in demo mode.");
  }
}

void Main::EnterDemoMode(VexoSrvNoteForm::Kind kind, const char* warning) {
  note_ = std::make_unique<VexoSrvNoteForm>(kind);
  g_bDemoMode_ = true;
  // The server link is closed, so Unload later finds it disconnected and skips the save.
  context_.server.Close();
  context_.boxes.Show(this, kCaption, warning);
}

void Main::Unload() {
  // Unload can be reached from closeEvent, the panel and the server's signals; the flag makes sure
  // closed is emitted only once.
  if (unloaded_) return;
  unloaded_ = true;
  tabQuoJacks_->timer()->stop();
  if (!g_bDemoMode_ && context_.server.connected()) {
    // Errors are of no use to a closing window.
    (void)context_.server.application().SaveSettingsToRegistry(vexosrv::kRegUser);
  }
  hide();
  Q_EMIT closed();
}

void Main::closeEvent(QCloseEvent* event) {
  Unload();
  event->accept();
}

}  // namespace vexoit
