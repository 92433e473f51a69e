#pragma once

#include <QDialog>
#include <QWidget>
#include <memory>

#include "frontends/VexoIt/vexoit_context.h"

namespace frontend {
class SingleInstance;
}

namespace vexoit {

class TabQJ;

// The notes left behind when the server is missing or too old (kept, not shown:
// the warning box tells the user).
class VexoSrvNoteForm : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Missing, WrongVersion };
  explicit VexoSrvNoteForm(Kind kind, QWidget* parent = nullptr);
};

// The control panel's window.
class Main : public QWidget {
  Q_OBJECT

 public:
  explicit Main(VexoItContext context, QWidget* parent = nullptr);
  ~Main() override;

  // Start-up. False when another copy was asked to come forward instead.
  bool Start();
  // Saves the user's settings through the server and closes the window.
  void Unload();

  bool demoMode() const { return g_bDemoMode_; }
  TabQJ* panel() const { return tabQuoJacks_; }
  VexoSrvNoteForm* noteForm() const { return note_.get(); }

 Q_SIGNALS:
  // The window was unloaded: the program ends.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitVexoSrv();
  void EnterDemoMode(VexoSrvNoteForm::Kind kind, const char* warning);

  VexoItContext context_;
  TabQJ* tabQuoJacks_;
  std::unique_ptr<frontend::SingleInstance> instance_;
  std::unique_ptr<VexoSrvNoteForm> note_;
  bool g_bDemoMode_ = false;
  bool unloaded_ = false;
};

}  // namespace vexoit
