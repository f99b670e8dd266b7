#include "shell/qt/qt_host.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <utility>

#include "hardware/display.h"
#include "shell/qt/bezel_controls.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/status_window.h"

namespace kelva {

QString QtFileFilter(std::string_view filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList qtFilters;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '))
                                                 : QStringLiteral("*");
    // Qt reads the patterns from the last parentheses of a filter; drop a
    // pattern the description already shows and append the real one.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
    if (description.isEmpty()) description = pattern;
    qtFilters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return qtFilters.join(QStringLiteral(";;"));
}

QtHost::QtHost(QString dataFolder) : dataFolder_(std::move(dataFolder).toStdString()) {}

QtHost::~QtHost() = default;

TForm2* QtHost::StatusWindow() const { return statusWindow_.data(); }

void QtHost::AttachMainWindow(QWidget* mainWindow, QWidget* lcdView, LampShape* lamp) {
  mainWindow_ = mainWindow;
  lcdView_ = lcdView;
  lamp_ = lamp;
  // Owned by the main window, so that closing the main window ends the
  // program even while the status window is shown.
  statusWindow_ = new TForm2(mainWindow);
}

void QtHost::RequestLcdRepaint() {
  if (Lcd.Revision == repaintedRevision_ || !lcdView_) return;
  repaintedRevision_ = Lcd.Revision;
  lcdView_->update();
}

void QtHost::PumpMessages() {
  // The repaint request goes first so that the paint runs in this same pump.
  RequestLcdRepaint();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtHost::PumpMessagesIdle() {
  RequestLcdRepaint();
  // Handles what is pending; with nothing pending, sleeps until the next
  // event (Timer1 brings one every 25 ms at the latest).
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtHost::SetLamp(bool lit) {
  if (lamp_) lamp_->SetLit(lit);
}

void QtHost::ShowMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, QtText(Tx::ApplicationTitle), ToQString(text), QMessageBox::Ok,
                  mainWindow_.data());
  box.exec();
}

void QtHost::StatusClear() {
  if (statusWindow_) statusWindow_->Clear();
}

void QtHost::StatusShow() {
  if (!statusWindow_) return;
  statusWindow_->show();
  statusWindow_->raise();
}

void QtHost::StatusHide() {
  if (statusWindow_) statusWindow_->hide();
}

void QtHost::StatusLine(std::string_view text) {
  if (statusWindow_) statusWindow_->AppendLine(ToQString(text));
}

void QtHost::RegisterWindow(HostWindow which, QWidget* window) { windows_[static_cast<int>(which)] = window; }

void QtHost::ShowWindow(HostWindow which) {
  QWidget* window = windows_[static_cast<int>(which)].data();
  if (!window) return;
  // A minimised window comes back too.
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

bool QtHost::AskFileName(const FileDialogRequest& request, bool save, std::string& chosen) {
  const QString folder =
      request.initialFolder.empty() ? QDir::currentPath() : QString::fromStdString(request.initialFolder);
  QFileDialog dialog(mainWindow_.data(), ToQString(request.title), folder, QtFileFilter(request.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().constFirst().toStdString();
  return true;
}

bool QtHost::AskSaveFileName(const FileDialogRequest& request, std::string& chosen) {
  return AskFileName(request, true, chosen);
}

bool QtHost::AskOpenFileName(const FileDialogRequest& request, std::string& chosen) {
  return AskFileName(request, false, chosen);
}

LocalDateTime QtHost::LocalTime() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  LocalDateTime result;
  result.year = date.year();
  result.month = date.month();
  result.day = date.day();
  result.hour = time.hour();
  result.minute = time.minute();
  result.second = time.second();
  return result;
}

std::string QtHost::ProgramFolder() { return dataFolder_; }

}  // namespace kelva
