/*
 * Builds the firmware update window as a fixed-size tool window that mirrors the updater's state.
 * As the updater changes, the host calls MemoClear, MemoLine, Progress and the control setters.
 * Each time the window is shown, TakeState reloads everything from Updater, so changes made while
 * it was hidden still appear. The two buttons run the updater's click handlers. Closing the
 * window, by its close button or by Escape, runs Form7FormClose.
 */
#include "shell/qt/update_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "link/firmware_update.h"
#include "shell/qt/qt_host.h"
#include "shell/qt/qt_text.h"

namespace kelva {

TForm7::TForm7(QWidget* owner)
    : QWidget(owner, Qt::Tool),
      pm_(new QPlainTextEdit(this)),
      gauge1_(new QProgressBar(this)),
      button1_(new QPushButton(QtText(Tx::UpdateButton1), this)),
      button2_(new QPushButton(QtText(Tx::UpdateButton2), this)) {
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QtText(Tx::UpdateCaption));
  setFixedSize(kClientWidth, kClientHeight);
  pm_->setObjectName(QStringLiteral("PM"));
  pm_->setReadOnly(true);
  pm_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  pm_->setGeometry(24, 16, 281, 225);
  gauge1_->setObjectName(QStringLiteral("Gauge1"));
  gauge1_->setGeometry(24, 248, 281, 25);
  gauge1_->setRange(0, 100);
  gauge1_->setValue(0);
  button1_->setObjectName(QStringLiteral("Button1"));
  button1_->setGeometry(120, 280, 75, 25);
  // Both buttons start disabled, and Button2 starts hidden, until the updater's state says
  // otherwise.
  button1_->setEnabled(false);
  button2_->setObjectName(QStringLiteral("Button2"));
  button2_->setGeometry(232, 280, 75, 25);
  button2_->setEnabled(false);
  button2_->setVisible(false);
  // The update runs inside the click and pumps while it waits.
  connect(button1_, &QPushButton::clicked, this, [] { Form7Button1Click(); });
  connect(button2_, &QPushButton::clicked, this, [] { Form7Button2Click(); });
}

void TForm7::MemoClear() { pm_->clear(); }

void TForm7::MemoLine(std::string_view text) { pm_->appendPlainText(ToQString(text)); }

void TForm7::Progress(uint32_t value, uint32_t max) {
  // The range is reset on every call, so max may differ between calls; with value 30 and max 60
  // the bar stands half full.
  gauge1_->setRange(0, static_cast<int>(max));
  gauge1_->setValue(static_cast<int>(value));
}

QPushButton* TForm7::Button(std::string_view control) const {
  // The updater names controls as form-qualified strings. An unknown name gives null, which both
  // setters ignore.
  if (control == "TForm7.Button1") return button1_;
  if (control == "TForm7.Button2") return button2_;
  return nullptr;
}

void TForm7::SetControlEnabled(std::string_view control, bool enabled) {
  if (QPushButton* b = Button(control)) b->setEnabled(enabled);
}

void TForm7::SetControlVisible(std::string_view control, bool visible) {
  if (QPushButton* b = Button(control)) b->setVisible(visible);
}

void TForm7::TakeState() {
  pm_->clear();
  for (const std::string& line : Updater.Memo) pm_->appendPlainText(ToQString(line));
  Progress(Updater.GaugeProgress, Updater.GaugeMax);
  // Updater keeps these flags as numbers, and any nonzero value counts as true.
  button1_->setEnabled(Updater.Button1Enabled != 0);
  button2_->setEnabled(Updater.Button2Enabled != 0);
  button2_->setVisible(Updater.Button2Visible != 0);
}

void TForm7::showEvent(QShowEvent* event) {
  // The whole state is copied on every show, not only on the first one.
  TakeState();
  QWidget::showEvent(event);
}

void TForm7::closeEvent(QCloseEvent* event) {
  // The link speaks framed packets again (unless an update runs).
  Form7FormClose();
  QWidget::closeEvent(event);
}

void TForm7::keyPressEvent(QKeyEvent* event) {
  // Only Escape with no modifier closes the window; any other key goes on to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

TForm7* CreateUpdateWindow(QtHost& host, QWidget* owner) {
  auto* form7 = new TForm7(owner);
  // Registering the window lets the host show it, and attaching it lets the host forward the
  // updater's changes to it.
  host.RegisterWindow(HostWindow::FirmwareUpdate, form7);
  host.AttachUpdateWindow(form7);
  return form7;
}

}  // namespace kelva
