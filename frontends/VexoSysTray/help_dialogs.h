#pragma once

#include <QDialog>
#include <QStringList>

namespace systray {

// A help text: an optional title, paragraphs top to bottom, one button that closes.
class ParagraphDialog : public QDialog {
  Q_OBJECT

 public:
  ParagraphDialog(const QString& objectName, const QString& caption, const QString& title,
                  const QStringList& paragraphs, const QString& button, QWidget* parent = nullptr);
};

// The help the jack-event dialog's Help button opens.
ParagraphDialog* MakeJackEventHelp(QWidget* parent = nullptr);
// The help of the passthrough dialog.
ParagraphDialog* MakeAboutPass(QWidget* parent = nullptr);

}  // namespace systray
