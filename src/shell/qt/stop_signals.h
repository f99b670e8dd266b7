// kill, Ctrl+C and logout (SIGTERM, SIGINT, SIGHUP) end the window program
// through its normal close sequence, so that RTC.ram and sm.ini are written
// as when the user closes the main window.
//
// The signal handler only writes the signal's number into a pipe; the event
// loop reads it through a socket notifier and runs the given action there,
// wherever the program is pumping (also inside the switched-on instrument's
// loops and inside a message box).
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;
class QWidget;

namespace kelva {

// Creates the pipe and installs the handlers. Called first thing in main, so
// that a signal from then on is kept until the event loop can act on it.
// False when the pipe or a handler could not be set up.
bool InstallStopSignals();

// Runs `onStop` from the event loop for each signal caught by the handlers.
class StopSignalNotifier : public QObject {
  Q_OBJECT

 public:
  StopSignalNotifier(std::function<void(int)> onStop, QObject* parent = nullptr);

 private:
  void ReadSignals();

  std::function<void(int)> onStop_;
  QSocketNotifier* notifier_ = nullptr;
};

// What a stop signal does to the program: closes an open message box, then
// the main window (its close sequence writes the files), and ends the event
// loop.
void CloseForStopSignal(QWidget* mainWindow);

}  // namespace kelva
