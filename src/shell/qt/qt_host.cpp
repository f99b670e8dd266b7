/*
 * Implements the host port on Qt. The main window hands its widgets over through AttachMainWindow,
 * and dialogs come in through RegisterWindow. Every widget is held in a QPointer, so a call made
 * after its window is gone does nothing. Each pump first asks for an LCD repaint, but only when
 * the display revision has moved, and then runs the event loop. File dialogs share one remembered
 * folder. Each serial call goes either to a QSerialPort or, when devices_ is off, to the base
 * HostPort; after a port error, lineFailed_ makes writes and reads fail until the line is
 * reopened.
 */
#include "shell/qt/qt_host.h"

#include "shell/qt/update_window.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QDialog>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <cerrno>
#include <unistd.h>
#include <utility>

#include "hardware/display.h"
#include "shell/forms/desktop.h"
#include "shell/qt/bezel_controls.h"
#include "shell/qt/qt_text.h"
#include "shell/qt/status_window.h"
#include "shell/qt/window_placement.h"

namespace kelva {

// Example: "Logs (*.log)|*.log;*.txt|All|*" gives the pattern "*.log *.txt" and the description
// "Logs", then "All (*)", joined as "Logs (*.log *.txt);;All (*)". A description with no pattern
// after it gets "*".
QString QtFileFilter(std::string_view filter) {
  const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
  QStringList qtFilters;
  // The parts are read in pairs: even indices hold descriptions and odd indices hold patterns.
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString pattern = i + 1 < parts.size() ? parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '))
                                                 : QStringLiteral("*");
    // Qt reads the patterns from the last parentheses of a filter; drop a
    // pattern the description already shows and append the real one.
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    // Any trailing parenthesised group is stripped, not just one that repeats the pattern.
    if (open >= 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
    // For an empty description, "|*.bin" becomes "*.bin (*.bin)".
    if (description.isEmpty()) description = pattern;
    qtFilters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return qtFilters.join(QStringLiteral(";;"));
}

namespace {

// The system's reason for a port that would not open, as far as Qt tells it.
int SerialOpenError(QSerialPort::SerialPortError error, const std::string& device) {
  // Maps Qt's error to an errno value; any other error gives 0.
  switch (error) {
    case QSerialPort::PermissionError:
      // Qt says so for a port another program holds too.
      return ::access(device.c_str(), R_OK | W_OK) == 0 ? EBUSY : EACCES;
    case QSerialPort::DeviceNotFoundError:
      return ENOENT;
    case QSerialPort::OpenError:
      return EBUSY;
    default:
      return 0;
  }
}

}  // namespace

void QtHost::ShowStatusText(std::string_view text) { ShowStatus(std::string(text)); }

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
  // Skips the repaint when there is no view or when Lcd.Revision is unchanged; update() only
  // schedules a paint.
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
  // The box is modal over the main window, with no parent once that window is gone; exec blocks
  // until OK.
  QMessageBox box(QMessageBox::NoIcon, QtText(Tx::ApplicationTitle), ToQString(text), QMessageBox::Ok,
                  mainWindow_.data());
  box.exec();
}

void QtHost::StatusClear() {
  if (statusWindow_) statusWindow_->Clear();
}

void QtHost::StatusShow() {
  if (!statusWindow_) return;
  ShowBesideMainWindow(statusWindow_);
}

void QtHost::StatusHide() {
  if (statusWindow_) statusWindow_->hide();
}

void QtHost::StatusLine(std::string_view text) {
  if (statusWindow_) statusWindow_->AppendLine(ToQString(text));
}

void QtHost::AttachUpdateWindow(TForm7* window) { updateWindow_ = window; }

void QtHost::UpdateMemoClear() {
  if (updateWindow_) updateWindow_->MemoClear();
}

void QtHost::UpdateMemoLine(std::string_view text) {
  if (updateWindow_) updateWindow_->MemoLine(text);
}

void QtHost::UpdateProgress(uint32_t value, uint32_t max) {
  if (updateWindow_) updateWindow_->Progress(value, max);
}

void QtHost::ControlEnabled(std::string_view control, bool enabled) {
  if (updateWindow_) updateWindow_->SetControlEnabled(control, enabled);
}

void QtHost::ControlVisible(std::string_view control, bool visible) {
  if (updateWindow_) updateWindow_->SetControlVisible(control, visible);
}

void QtHost::SetUpdateTimers(bool enabled) {
  // Before SetUpdateTimersHandler has been called, this does nothing.
  if (updateTimers_) updateTimers_(enabled);
}

// Registering again under the same id replaces the earlier window.
void QtHost::RegisterWindow(HostWindow which, QWidget* window) { windows_[static_cast<int>(which)] = window; }

void QtHost::ShowWindow(HostWindow which) {
  QWidget* window = windows_[static_cast<int>(which)].data();
  if (!window) return;
  ShowBesideMainWindow(window);
}

void QtHost::EditTextChanged(HostWindow which, std::string_view control, std::string_view text) {
  QWidget* window = windows_[static_cast<int>(which)].data();
  if (!window) return;
  // Finds the edit whose object name matches control; if none matches, nothing happens.
  if (auto* edit = window->findChild<QLineEdit*>(ToQString(control))) edit->setText(ToQString(text));
}

QString QtHost::DialogStartFolder(const FileDialogRequest& request) const {
  // The folder used last in any file dialog, else the one the request names,
  // else home; never the data folder, which users do not keep files in (and
  // which is hidden when it is the user's one).
  const QString dataFolder = QDir(QString::fromStdString(dataFolder_)).absolutePath();
  // Paths are compared in absolute form, so a relative spelling of the data folder is refused as
  // well; a folder must also exist.
  const auto usable = [&dataFolder](const QString& folder) {
    return !folder.isEmpty() && QDir(folder).absolutePath() != dataFolder && QFileInfo(folder).isDir();
  };
  if (usable(lastDialogFolder_)) return lastDialogFolder_;
  const QString requested = QString::fromStdString(request.initialFolder);
  if (usable(requested)) return requested;
  return QDir::homePath();
}

void QtHost::NoteChosenFile(const QString& path) { lastDialogFolder_ = QFileInfo(path).absolutePath(); }

bool QtHost::AskFileName(const FileDialogRequest& request, bool save, std::string& chosen) {
  const QString folder = DialogStartFolder(request);
  QFileDialog dialog(mainWindow_.data(), ToQString(request.title), folder, QtFileFilter(request.filter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A save dialog always allows a new name, and so does an open dialog when mustExist is false.
  dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The suffix is added to a name typed without one.
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExtension));
  // On cancel, or with nothing selected, chosen keeps its old value and the remembered folder
  // stays as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  chosen = dialog.selectedFiles().constFirst().toStdString();
  NoteChosenFile(dialog.selectedFiles().constFirst());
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

void QtHost::SetMainCaption(std::string_view caption) {
  if (mainWindow_) mainWindow_->setWindowTitle(ToQString(caption));
}

void QtHost::ShowModal(HostWindow which) {
  // qobject_cast gives null for a window that is not a QDialog, or for an unregistered one, so
  // neither is shown.
  auto* dialog = qobject_cast<QDialog*>(windows_[static_cast<int>(which)].data());
  if (dialog) dialog->exec();
}

void QtHost::HideWindow(HostWindow which) {
  QWidget* window = windows_[static_cast<int>(which)].data();
  // done(Accepted) makes a pending exec from ShowModal return Accepted; other windows are simply
  // hidden.
  if (auto* dialog = qobject_cast<QDialog*>(window))
    dialog->done(QDialog::Accepted);
  else if (window)
    window->hide();
}

bool QtHost::SerialOpen(SerialLine line, const std::string& device, SerialReceiveHandler onReceive) {
  // Any port already open on this line is closed first, so reopening never leaves two ports.
  SerialClose(line);
  if (!devices_) return HostPort::SerialOpen(line, device, onReceive);
  const int i = static_cast<int>(line);
  auto* port = new QSerialPort(mainWindow_.data());
  port->setPortName(QString::fromStdString(device));
  // Sets 19200 baud, 8 data bits, no parity, one stop bit, no flow control. If any step fails, the
  // port is deleted and its errno is kept in lastSerialError_.
  if (!port->open(QIODevice::ReadWrite) || !port->setBaudRate(19200) || !port->setDataBits(QSerialPort::Data8) ||
      !port->setParity(QSerialPort::NoParity) || !port->setStopBits(QSerialPort::OneStop) ||
      !port->setFlowControl(QSerialPort::NoFlowControl)) {
    lastSerialError_ = SerialOpenError(port->error(), device);
    delete port;
    return false;
  }
  lastSerialError_ = 0;
  // Like a port just opened: nothing of what came before is waiting.
  port->clear();
  lines_[i] = port;
  lineFailed_[i] = false;
  // Using the port as context means these connections end when the port is deleted.
  if (onReceive) QObject::connect(port, &QSerialPort::readyRead, port, [onReceive] { onReceive(); });
  QObject::connect(port, &QSerialPort::errorOccurred, port, [this, i](QSerialPort::SerialPortError error) {
    // Only resource and permission errors mark the line failed; after that, writes return false
    // and reads return -1.
    if (error == QSerialPort::ResourceError || error == QSerialPort::PermissionError) lineFailed_[i] = true;
  });
  return true;
}

void QtHost::SerialClose(SerialLine line) {
  const int i = static_cast<int>(line);
  if (QSerialPort* port = lines_[i].data()) {
    port->close();
    // deleteLater defers deletion to the event loop, so closing from inside one of the port's own
    // signals does not delete it under itself.
    port->deleteLater();
  }
  lines_[i] = nullptr;
  lineFailed_[i] = false;
  // The base line is closed as well, so closing works whether or not devices_ is on.
  HostPort::SerialClose(line);
}

bool QtHost::SerialIsOpen(SerialLine line) {
  if (!devices_) return HostPort::SerialIsOpen(line);
  const QSerialPort* port = lines_[static_cast<int>(line)].data();
  return port && port->isOpen();
}

bool QtHost::SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) {
  if (!devices_) return HostPort::SerialWrite(line, data, size);
  const int i = static_cast<int>(line);
  QSerialPort* port = lines_[i].data();
  if (!port || lineFailed_[i]) return false;
  const qint64 n = port->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  // The result counts the bytes Qt accepted, not the bytes that reached the wire.
  port->flush();
  return n == static_cast<qint64>(size);
}

long QtHost::SerialWaiting(SerialLine line) {
  if (!devices_) return HostPort::SerialWaiting(line);
  const int i = static_cast<int>(line);
  QSerialPort* port = lines_[i].data();
  if (!port || lineFailed_[i]) return -1;
  // Counts only bytes already in Qt's read buffer, or -1 for a failed or unopened line.
  return static_cast<long>(port->bytesAvailable());
}

long QtHost::SerialRead(SerialLine line, uint8_t* data, std::size_t max) {
  if (!devices_) return HostPort::SerialRead(line, data, max);
  const int i = static_cast<int>(line);
  QSerialPort* port = lines_[i].data();
  if (!port || lineFailed_[i]) return -1;
  // May return fewer than max bytes, and 0 when nothing is waiting.
  return static_cast<long>(port->read(reinterpret_cast<char*>(data), static_cast<qint64>(max)));
}

std::string QtHost::FindUsbSerialDevice(uint16_t vendorId) {
  if (!devices_) return HostPort::FindUsbSerialDevice(vendorId);
  const auto ports = QSerialPortInfo::availablePorts();
  // Returns the first port with a matching vendor id, or an empty string when there is none.
  for (const QSerialPortInfo& info : ports)
    if (info.hasVendorIdentifier() && info.vendorIdentifier() == vendorId) return info.systemLocation().toStdString();
  return std::string();
}

}  // namespace kelva
