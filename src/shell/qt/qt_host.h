// The Qt implementation of the host port: message pumping with the LCD
// repaint, the alarm lamp, message boxes, the status window, file dialogs,
// the local time and the program's data folder.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>

#include "hardware/host_port.h"

namespace kelva {

class LampShape;
class TForm2;

// Converts a filter "Description (*.ext)|*.ext[|Description|pattern...]" into
// Qt's "Description (*.ext);;..." form.
QString QtFileFilter(std::string_view filter);

class QtHost : public HostPort {
 public:
  // dataFolder: absolute, ending with '/'.
  explicit QtHost(QString dataFolder);
  ~QtHost() override;

  // The main window hands over its LCD view and lamp; the host creates the
  // status window as the main window's companion.
  void AttachMainWindow(QWidget* mainWindow, QWidget* lcdView, LampShape* lamp);
  TForm2* StatusWindow() const;
  // A window that ShowWindow shows; created hidden by its owner.
  void RegisterWindow(HostWindow which, QWidget* window);

  void PumpMessages() override;
  void PumpMessagesIdle() override;
  void SetLamp(bool lit) override;
  void ShowMessage(std::string_view text) override;
  void StatusClear() override;
  void StatusShow() override;
  void StatusHide() override;
  void StatusLine(std::string_view text) override;
  void ShowWindow(HostWindow which) override;
  bool AskSaveFileName(const FileDialogRequest& request, std::string& chosen) override;
  bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) override;
  LocalDateTime LocalTime() override;
  std::string ProgramFolder() override;

 private:
  // Asks for an LCD repaint when the display changed since the last request.
  void RequestLcdRepaint();
  bool AskFileName(const FileDialogRequest& request, bool save, std::string& chosen);

  std::string dataFolder_;
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> lcdView_;
  QPointer<LampShape> lamp_;
  QPointer<TForm2> statusWindow_;
  QPointer<QWidget> windows_[kHostWindowCount];
  uint32_t repaintedRevision_ = 0;
};

}  // namespace kelva
