// The Qt implementation of the host port: message pumping with the LCD
// repaint, the alarm lamp, message boxes, the status window, file dialogs,
// the local time, the program's data folder and the serial lines (Qt
// SerialPort; with serial devices off, the default, every port is a line with
// nothing at its far end, so that tests never touch the machine's ports).
#pragma once

#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "hardware/host_port.h"

namespace kelva {

class LampShape;
class TForm2;
class TForm7;

// Converts a filter "Description (*.ext)|*.ext[|Description|pattern...]" into
// Qt's "Description (*.ext);;..." form.
QString QtFileFilter(std::string_view filter);

class QtHost : public HostPort {
 public:
  // dataFolder: absolute, ending with '/'.
  explicit QtHost(QString dataFolder);

  // The folder a file dialog starts in: the one of the file chosen last,
  // else the folder the request names, else home; never the data folder.
  QString DialogStartFolder(const FileDialogRequest& request) const;
  // Notes the file chosen in a file dialog.
  void NoteChosenFile(const QString& path);
  ~QtHost() override;

  // The main window hands over its LCD view and lamp; the host creates the
  // status window as the main window's companion.
  void AttachMainWindow(QWidget* mainWindow, QWidget* lcdView, LampShape* lamp);
  TForm2* StatusWindow() const;
  // A window that ShowWindow shows; created hidden by its owner.
  void RegisterWindow(HostWindow which, QWidget* window);
  // The firmware update window, and who switches Timer2 and Timer3.
  void AttachUpdateWindow(TForm7* window);
  void SetUpdateTimersHandler(std::function<void(bool)> handler) { updateTimers_ = std::move(handler); }

  void PumpMessages() override;
  void PumpMessagesIdle() override;
  void SetLamp(bool lit) override;
  void ShowMessage(std::string_view text) override;
  void StatusClear() override;
  void StatusShow() override;
  void StatusHide() override;
  void StatusLine(std::string_view text) override;
  void ShowStatusText(std::string_view text) override;
  void ShowWindow(HostWindow which) override;
  bool AskSaveFileName(const FileDialogRequest& request, std::string& chosen) override;
  bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) override;
  LocalDateTime LocalTime() override;
  std::string ProgramFolder() override;
  void SetMainCaption(std::string_view caption) override;
  void ShowModal(HostWindow which) override;
  void HideWindow(HostWindow which) override;
  void EditTextChanged(HostWindow which, std::string_view control, std::string_view text) override;
  bool SerialOpen(SerialLine line, const std::string& device, SerialReceiveHandler onReceive) override;
  void SerialClose(SerialLine line) override;
  bool SerialIsOpen(SerialLine line) override;
  bool SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) override;
  long SerialWaiting(SerialLine line) override;
  long SerialRead(SerialLine line, uint8_t* data, std::size_t max) override;
  std::string FindUsbSerialDevice(uint16_t vendorId) override;
  void UpdateMemoClear() override;
  void UpdateMemoLine(std::string_view text) override;
  void UpdateProgress(uint32_t value, uint32_t max) override;
  void ControlEnabled(std::string_view control, bool enabled) override;
  void ControlVisible(std::string_view control, bool visible) override;
  void SetUpdateTimers(bool enabled) override;

  // Ports open the machine's serial devices (the program) or silent lines.
  void UseSerialDevices(bool on) { devices_ = on; }
  QSerialPort* SerialPort(SerialLine line) const { return lines_[static_cast<int>(line)].data(); }

 private:
  // Asks for an LCD repaint when the display changed since the last request.
  void RequestLcdRepaint();
  bool AskFileName(const FileDialogRequest& request, bool save, std::string& chosen);

  std::string dataFolder_;
  QString lastDialogFolder_;  // of the file chosen last in a file dialog
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> lcdView_;
  QPointer<LampShape> lamp_;
  QPointer<TForm2> statusWindow_;
  QPointer<TForm7> updateWindow_;
  std::function<void(bool)> updateTimers_;
  QPointer<QWidget> windows_[kHostWindowCount];
  uint32_t repaintedRevision_ = 0;
  bool devices_ = false;
  QPointer<QSerialPort> lines_[kSerialLineCount];
  bool lineFailed_[kSerialLineCount] = {};
};

}  // namespace kelva
