/*
 * Builds read-only help windows: a vertical stack of an optional heading, fixed-width wrapped
 * paragraphs and one closing button. The two factories fill the generic dialog with their texts,
 * translated when the factory runs. They return a new, unshown dialog; it is owned by the parent
 * when one is given, otherwise by the caller.
 */
#include "frontends/VexoSysTray/help_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace systray {

namespace {
constexpr int kTextWidth = 440;
}

ParagraphDialog::ParagraphDialog(const QString& objectName, const QString& caption, const QString& title,
                                 const QStringList& paragraphs, const QString& button, QWidget* parent)
    : QDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  // An empty title adds no heading label, as MakeAboutPass does by passing {}.
  if (!title.isEmpty()) {
    // The labels are created without a parent; addWidget reparents them to the dialog.
    auto* heading = new QLabel(title);
    heading->setObjectName("title");
    layout->addWidget(heading);
  }
  for (const QString& text : paragraphs) {
    auto* paragraph = new QLabel(text);
    // Plain text keeps the paragraphs from being read as rich text, so quotes and symbols show as
    // written.
    paragraph->setTextFormat(Qt::PlainText);
    paragraph->setWordWrap(true);
    // With word wrap on, a fixed width makes each paragraph's height follow its length.
    paragraph->setFixedWidth(kTextWidth);
    layout->addWidget(paragraph);
  }
  auto* buttons = new QDialogButtonBox;
  // The button's text comes from the caller; in the accept role it closes the dialog with an
  // accepted result.
  QPushButton* close = buttons->addButton(button, QDialogButtonBox::AcceptRole);
  // As the default button it is also pressed by Enter.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// The title differs from the caption, so the window title and the heading show different text.
ParagraphDialog* MakeJackEventHelp(QWidget* parent) {
  return new ParagraphDialog(
      "frmJackEventHelp", QObject::tr("Help for Brivanor Quorant Jacks"),
      QObject::tr("Help for Brivanor Quorant Jack Configuration"),
      {QObject::tr("Some of the audio jacks on your system can perform different audio functions.  For example, a "
                   "single jack may be capable of being either a headphone jack or a microphone jack."),
       QObject::tr("If a jack is enabled to be autoconfiguring, then it will attempt to determine the type of device "
                   "inserted into it and set itself to the correct mode."),
       QObject::tr("Devices will not always be detected correctly.  This can happen for example if the device is "
                   "plugged in very slowly, or only plugged in half way."),
       QObject::tr("When this happens you can manually select the correct mode for the jack using the Quorant Jacks "
                   "program.  To do this, press \"Let me configure jacks\" on the dialog.")},
      QObject::tr("Cancel"), parent);
}

// This dialog has no heading, only the caption "Help" and six paragraphs.
ParagraphDialog* MakeAboutPass(QWidget* parent) {
  return new ParagraphDialog(
      "AboutPass", QObject::tr("Help"), {},
      {QObject::tr("The Brivanor PassThru Control Panel converts audio input signals such as Line In or Mic In to "
                   "digital format and mixes them into both analog and digital audio outputs.  You can select which "
                   "audio input signal to listen to from the system Volume Control recording panel."),
       QObject::tr("You can open the Volume Control application by clicking on the Speaker icon near the clock in the "
                   "task bar, or by selecting Start | Programs | Accessories | Entertainment | Volume Control."),
       QObject::tr("Then click on the Options | Properties menu, and select \"Recording\". Make sure that the input "
                   "source you wish to record has a checkmark by it, then click Ok."),
       QObject::tr("Click the Select checkbox below the slider which you wish to listen to. For Line In, the slider "
                   "should normally be set all the way to the bottom. For Microphone, the slider may need to be "
                   "turned up, especially if the microphone is far away from your mouth."),
       QObject::tr("If you are using a microphone, be very careful to not turn up the microphone slider too far, as "
                   "it may result in a squealing feedback tone, especially if the speakers are turned up loud. You "
                   "may also notice a delay when the microphone is used. This is due to delays induced by Windows "
                   "when digitizing audio, and is expected operation."),
       QObject::tr("PassThru will remain enabled until the checkbox is unchecked. Closing the dialog will not disable "
                   "PassThru")},
      QObject::tr("OK"), parent);
}

}  // namespace systray
