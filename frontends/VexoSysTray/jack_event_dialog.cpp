/*
 * Shows one jack event as a stay-on-top tool window that deletes itself when closed. A one-second
 * timer counts down from five and closes the dialog unless the timeout is off. The timeout
 * checkbox switches the countdown on and off and reports it, and the do-not-show checkbox only
 * reports its state. ShowRow can refresh an open dialog and restarts the countdown; holders of the
 * pointer must not use it after it closes.
 */
#include "frontends/VexoSysTray/jack_event_dialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace systray {

namespace {
constexpr int kTickMs = 1000;
constexpr int kCornerMargin = 16;
constexpr QSize kPictureSize{120, 90};
}  // namespace

JackEventDialog::JackEventDialog(bool doNotTimeout, bool doNotDisplay, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), doNotTimeout_(doNotTimeout) {
  setObjectName("frmJackEvent");
  setWindowTitle(tr("Brivanor Quorant Jack Event"));
  setAttribute(Qt::WA_DeleteOnClose);

  picDevice_ = new QLabel;
  picDevice_->setObjectName("picture");
  // The eight extra pixels leave room for the frame around the scaled picture.
  picDevice_->setFixedSize(kPictureSize + QSize(8, 8));
  picDevice_->setAlignment(Qt::AlignCenter);
  picDevice_->setFrameShape(QFrame::StyledPanel);
  lblPrompt_ = new QLabel;
  lblPrompt_->setObjectName("prompt");
  lblPrompt_->setTextFormat(Qt::PlainText);
  lblPrompt_->setWordWrap(true);
  // A fixed box for the text: the dialog keeps its size, and its corner, when a
  // refresh changes the text.
  lblPrompt_->setFixedWidth(250);
  // Room for at least two lines of prompt text, plus padding.
  lblPrompt_->setMinimumHeight(2 * lblPrompt_->fontMetrics().height() + 8);
  cmdVexoIt_ = new QPushButton(tr("Let me configure this jack."));
  cmdHelp_ = new QPushButton(tr("Help"));
  chkDontShow_ = new QCheckBox(tr("Do not show this dialog again."));
  chkTimeout_ = new QCheckBox(tr("This dialog will be removed in 5 seconds."));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdVexoIt_);
  buttons->addWidget(cmdHelp_);
  auto* right = new QVBoxLayout;
  right->addWidget(lblPrompt_, 1);
  right->addLayout(buttons);
  auto* top = new QHBoxLayout;
  top->addWidget(picDevice_);
  top->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(chkDontShow_);
  layout->addWidget(chkTimeout_);
  // The dialog's size follows the layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdVexoIt_, &QPushButton::clicked, this, &JackEventDialog::configureRequested);
  connect(cmdHelp_, &QPushButton::clicked, this, &JackEventDialog::helpRequested);
  // clicked is raised only by the user, not by setChecked below. Ticking the box again restarts
  // the countdown from five.
  connect(chkTimeout_, &QCheckBox::clicked, this, [this](bool ticked) {
    doNotTimeout_ = !ticked;
    if (ticked) countdown_ = kCountdownStart;
    Q_EMIT doNotTimeoutChanged(doNotTimeout_);
    UpdateTimeoutText();
  });
  connect(chkDontShow_, &QCheckBox::clicked, this, &JackEventDialog::doNotDisplayChanged);

  // A ticked timeout box means the dialog does time out.
  chkTimeout_->setChecked(!doNotTimeout_);
  chkDontShow_->setChecked(doNotDisplay);
  UpdateTimeoutText();
  // The countdown's timer runs only while the dialog is open.
  timer1_.setInterval(kTickMs);
  connect(&timer1_, &QTimer::timeout, this, &JackEventDialog::Tick);
  timer1_.start();
}

void JackEventDialog::ShowRow(const DialogRow& row, const QString& picturePath) {
  kind_ = row.kind;
  countdown_ = kCountdownStart;
  const QPixmap picture(picturePath);
  // A missing or unreadable file leaves the picture empty rather than showing the previous one.
  if (picture.isNull()) {
    picDevice_->clear();
  } else {
    picDevice_->setPixmap(picture.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  lblPrompt_->setText(tr(row.text));
  UpdateTimeoutText();
  timer1_.start();  // a refreshed dialog counts its five seconds from now
}

void JackEventDialog::SetDoNotDisplay(bool on) { chkDontShow_->setChecked(on); }

void JackEventDialog::PlaceBottomRight() {
  ensurePolished();
  adjustSize();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The available area leaves out the desktop's panels, so the margin is the same on both sides.
  const QRect area = screen->availableGeometry();
  // The frame geometry includes the title bar; expandedTo keeps the client size if the frame is
  // not known yet.
  const QSize frame = frameGeometry().size().expandedTo(size());
  // A QRect's right() and bottom() lie one pixel inside its edge, hence the +1.
  move(area.right() + 1 - frame.width() - kCornerMargin, area.bottom() + 1 - frame.height() - kCornerMargin);
}

QString JackEventDialog::prompt() const { return lblPrompt_->text(); }

bool JackEventDialog::hasPicture() const { return !picDevice_->pixmap().isNull(); }

void JackEventDialog::Tick() {
  if (doNotTimeout_) return;
  // Post-decrement: from 5 the ticks show 4, 3, 2 and 1, and the fifth tick sees 1, sets 0 and
  // closes, five seconds after the start.
  if (countdown_-- == 1) {
    close();
    return;
  }
  UpdateTimeoutText();
}

void JackEventDialog::UpdateTimeoutText() {
  // Once the countdown is off or has run out, the box offers the timeout instead of counting it.
  if (countdown_ <= 0 || doNotTimeout_) {
    chkTimeout_->setText(tr("Remove this dialog after 5 seconds."));
  } else {
    chkTimeout_->setText(tr("This dialog will be removed in %1 seconds.").arg(countdown_));
  }
}

}  // namespace systray
