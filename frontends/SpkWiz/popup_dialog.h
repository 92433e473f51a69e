#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace spkwiz {

// The wizard's questions: a message with up to two buttons and, when asked for,
// "Show this dialog again". The desktop's dialog by default; tests script it.
class Popups {
 public:
  virtual ~Popups() = default;
  // 0 for the OK button, 1 for Cancel or the window closed. An empty caption
  // hides that button. *showAgain (when given) carries the check box in and out.
  virtual int Popup(QWidget* parent, const QString& okCaption, const QString& cancelCaption, const QString& message,
                    bool showCheck, const QString& title, bool* showAgain = nullptr);
};

// frmDialog: the modal box Popups shows.
class PopupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PopupDialog(QWidget* parent = nullptr);
  int Popup(const QString& okCaption, const QString& cancelCaption, const QString& message, bool showCheck,
            const QString& title, bool* showAgain);
  // Sets the texts without showing the box.
  void Fill(const QString& okCaption, const QString& cancelCaption, const QString& message, bool showCheck,
            const QString& title, bool showAgain);

 private:
  QLabel* message_;
  QCheckBox* ckShowAgain_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  int pressed_ = 1;
};

}  // namespace spkwiz
