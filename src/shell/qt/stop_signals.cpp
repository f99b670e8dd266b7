/*
 * Turns SIGTERM, SIGINT and SIGHUP into event-loop work through a socket pair. The handler writes
 * the signal number as one byte into the non-blocking write end. A socket notifier on the read end
 * wakes the loop, and ReadSignals hands each byte to the callback. InstallStopSignals must run
 * before StopSignalNotifier is built, because the notifier is left unset while the pair does not
 * exist.
 */
#include "shell/qt/stop_signals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace kelva {
namespace {

// [0] read by the event loop, [1] written by the handler.
int g_signalPipe[2] = {-1, -1};

void OnStopSignal(int signalNumber) {
  // write may change errno, and the interrupted code may be about to read it.
  const int saved = errno;
  const char byte = static_cast<char>(signalNumber);
  // Non-blocking: a full pipe already holds a stop.
  [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

bool InstallStopSignals() {
  if (g_signalPipe[0] < 0) {
    // The pair is created once; calling again only reinstalls the handlers.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) return false;
  }
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  bool ok = true;
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
    if (::sigaction(signalNumber, &action, nullptr) != 0) ok = false;
  return ok;
}

StopSignalNotifier::StopSignalNotifier(std::function<void(int)> onStop, QObject* parent)
    : QObject(parent), onStop_(std::move(onStop)) {
  if (g_signalPipe[0] < 0) return;
  notifier_ = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &StopSignalNotifier::ReadSignals);
}

void StopSignalNotifier::ReadSignals() {
  char bytes[16];
  for (;;) {
    const ssize_t n = ::read(g_signalPipe[0], bytes, sizeof bytes);
    // The read end is non-blocking, so every pending byte is drained and the loop stops once a
    // read returns 0 or -1.
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i)
      if (onStop_) onStop_(static_cast<unsigned char>(bytes[i]));
  }
}

void CloseForStopSignal(QWidget* mainWindow) {
  // A message box waiting for its OK would hold the close up.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  // If the main window refuses to close, the event loop keeps running.
  if (mainWindow && !mainWindow->close()) return;
  QCoreApplication::quit();
}

}  // namespace kelva
