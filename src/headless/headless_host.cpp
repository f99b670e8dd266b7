#include "headless/headless_host.h"

#include <poll.h>

#include <cstdio>
#include <ctime>
#include <utility>

#include "headless/trace_writer.h"
#include "link/link.h"
#include "flight/flightgear_live.h"
#include "shell/forms/main_form.h"
#include "text/texts.h"

namespace kelva::headless {

// Civil calendar <-> day number (proleptic Gregorian), after the well-known
// era-based algorithm; valid far beyond any clock the instrument shows.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;  // March = 0
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

HeadlessHost::HeadlessHost(std::string programFolder, const LocalDateTime& start)
    : programFolder_(std::move(programFolder)) {
  startDays_ = DaysFromCivil(start.year, start.month, start.day);
  startSeconds_ = start.hour * 3600 + start.minute * 60 + start.second;
}

namespace {

constexpr const char* kWindowNames[kHostWindowCount] = {"TForm3", "TForm4", "TForm5",       "TForm8",
                                                         "TForm6", "TForm9", "TForm7",       "FlightReplay",
                                                         "FlightGearLive", "FlightLog"};

int64_t WallNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int Index(SerialLine line) { return static_cast<int>(line); }

}  // namespace

void HeadlessHost::Step() {
  ++now_;
  if (Paced()) WaitForWallClock();
  if (lineCount_ > 0 && (paced_ || LineLookDue())) DeliverReceivedBytes();
  if (inProcessLines_ != 0) DeliverInProcessBytes();
  if (now_ >= timersDue_) {
    for (Timer& t : timers_) {
      if (!t.enabled || t.running || now_ < t.due) continue;
      ++events_;
      t.due = now_ + t.period;
      NoteTimersChanged();
      t.running = true;
      t.handler();
      t.running = false;
    }
  }
  if (listener_) {
    if (now_ >= listener_->NextDue()) ++events_;
    listener_->OnPump();
  }
}

void HeadlessHost::PumpMessagesIdle() {
  if (!jumps_) {
    Step();
    return;
  }
  SkipSettledPasses();
  Step();
  // What the next pass starts from, events of this step included.
  passStartEvents_ = events_;
  loopState_.Take();
}

void HeadlessHost::SkipSettledPasses() {
  // A pass is the application's loop from one idle pump to the next: the
  // step of that pump (whatever it delivered) and the loop's work after it.
  // A pass that met nothing new inside it, as long as the pass before, and
  // that left the loop's state as the step had left it, did nothing but
  // take what the step delivered: the next pass starts from the state this
  // one started from and meets nothing new either, so every further pass
  // before the next due moment would be the same again. (The pass after a
  // timer tick usually proves this itself, so one pass a tick is enough.)
  // Skipping whole passes keeps the pumps of another kind within a pass
  // (PumpMessages) at the same places relative to what comes due.
  const uint64_t pass = now_ - idleAt_[0];
  const bool settled = events_ == passStartEvents_ && pass == idleAt_[0] - idleAt_[1] && pass > 0 &&
                       loopState_.Unchanged();
  idleAt_[1] = idleAt_[0];
  idleAt_[0] = now_;
  if (!settled || Paced()) return;
  const uint64_t due = NextDue();
  if (due <= now_ + pass) return;
  // The next pump after the skip is the first one that may bring something;
  // the skipped passes were as long as this one.
  // (A pass of one step, the common case, needs no division.)
  const uint64_t ahead = due - 1 - now_;
  now_ += pass == 1 ? ahead : ahead / pass * pass;
  idleAt_[0] = now_;
  idleAt_[1] = now_ - pass;
}

uint64_t HeadlessHost::NextDue() const {
  const uint64_t due = listener_ ? listener_->NextDue() : UINT64_MAX;
  return timersDue_ < due ? timersDue_ : due;
}

void HeadlessHost::NoteTimersChanged() {
  timersDue_ = UINT64_MAX;
  for (const Timer& t : timers_)
    if (t.enabled && t.due < timersDue_) timersDue_ = t.due;
}

bool HeadlessHost::Paced() {
  // A request waiting for its reply (Link.SendBusy covers its sending and
  // its waits), the update window's timers waiting for the bootloader, and
  // the live flight feed's socket.
  const bool outside =
      FlightGearLiveListening() || (lineCount_ > 0 && (now_ < trafficUntil_ || Link.SendBusy != 0 || updateTimers_));
  if (outside && !paced_) {
    // Virtual time is tied to the wall clock from here on.
    pacedWallStartNs_ = WallNs();
    pacedVirtualStart_ = now_;
  }
  paced_ = outside;
  return outside;
}

bool HeadlessHost::LineLookDue() {
  const int64_t wall = WallNs();
  if (wall < nextLookNs_) return false;
  nextLookNs_ = wall + 1000000;
  return true;
}

void HeadlessHost::NoteDeviceLines() {
  lineCount_ = 0;
  for (int i = 0; i < kSerialLineCount; ++i) {
    const PosixSerialLine& line = lines_[i];
    if (!line.IsOpen() || line.Failed()) continue;
    lineFds_[lineCount_] = pollfd{line.Fd(), POLLIN, 0};
    workingLine_[lineCount_] = i;
    ++lineCount_;
  }
}

void HeadlessHost::WaitForWallClock() {
  // Virtual millisecond n runs within wall time (n - 1, n] ms after the
  // start of the pacing, and bytes arriving end its wait at once. Bytes
  // that arrive in the millisecond before it begins start it at once too,
  // so that a reply is taken as it comes rather than up to a millisecond
  // later: virtual time is then at most that millisecond ahead.
  const int64_t end = pacedWallStartNs_ + static_cast<int64_t>(now_ - pacedVirtualStart_) * 1000000;
  const int64_t begin = end - 1000000;
  const int64_t earliest = begin - 1000000;
  for (;;) {
    const int64_t wall = WallNs();
    if (wall >= end) return;
    if (wall < earliest) {
      if (WaitAheadForReply(earliest - wall)) return;
      continue;
    }
    pollfd fds[kSerialLineCount];
    for (int k = 0; k < lineCount_; ++k) fds[k] = lineFds_[k];
    const timespec timeout{0, static_cast<long>((wall < begin ? begin : end) - wall)};
    if (::ppoll(fds, static_cast<nfds_t>(lineCount_), &timeout, nullptr) != 0) return;
  }
}

bool HeadlessHost::WaitAheadForReply(int64_t ns) {
  // Virtual time is ahead of the wall clock: wait for it. A request waiting
  // for its reply takes the reply's bytes meanwhile, and once the reply is
  // complete its step goes on at once: the next request is not held back by
  // a millisecond of waiting.
  const timespec timeout{0, static_cast<long>(ns)};
  if (lineCount_ == 0 || Link.SendBusy == 0 || receiving_) {
    ::nanosleep(&timeout, nullptr);
    return false;
  }
  pollfd fds[kSerialLineCount];
  for (int k = 0; k < lineCount_; ++k) fds[k] = lineFds_[k];
  if (::ppoll(fds, static_cast<nfds_t>(lineCount_), &timeout, nullptr) <= 0) return false;
  const uint64_t before = events_;
  DeliverReceivedBytes();
  if (events_ == before) {
    // Nothing to read after all (a line going away): no busy wait.
    ::nanosleep(&timeout, nullptr);
    return false;
  }
  return Link.ReplyReceived != 0 || Link.SendBusy == 0;
}

void HeadlessHost::DeliverReceivedBytes() {
  if (receiving_) return;
  // Only device lines receive; the list may change inside a handler.
  int working[kSerialLineCount];
  const int count = lineCount_;
  for (int k = 0; k < count; ++k) working[k] = workingLine_[k];
  for (int k = 0; k < count; ++k) {
    const int i = working[k];
    const long waiting = SerialWaiting(static_cast<SerialLine>(i));
    if (waiting <= 0 || !receive_[i]) continue;
    ++events_;
    NoteTraffic();
    receiving_ = true;
    receive_[i]();
    receiving_ = false;
  }
}

void HeadlessHost::DeliverInProcessBytes() {
  // Lines that a host of its own (a test's far end) serves in process: their
  // bytes are looked for at every step, as a device line's while paced. The
  // set may change inside a handler.
  if (receiving_) return;
  for (int i = 0; i < kSerialLineCount && (inProcessLines_ >> i) != 0; ++i) {
    if ((inProcessLines_ >> i & 1u) == 0 || !receive_[i]) continue;
    if (SerialWaiting(static_cast<SerialLine>(i)) <= 0) continue;
    ++events_;
    receiving_ = true;
    receive_[i]();
    receiving_ = false;
  }
}

void HeadlessHost::NoteInProcessLines() {
  // Kept at open and close: without serial devices a line is open exactly
  // from the one to the other.
  inProcessLines_ = 0;
  if (devices_) return;
  for (int i = 0; i < kSerialLineCount; ++i)
    if (receive_[i] && HostPort::SerialIsOpen(static_cast<SerialLine>(i))) inProcessLines_ |= 1u << i;
}

bool HeadlessHost::SerialOpen(SerialLine line, const std::string& device, SerialReceiveHandler onReceive) {
  SerialClose(line);
  bool ok;
  if (devices_) {
    ok = lines_[Index(line)].Open(device);
    lastSerialError_ = ok ? 0 : lines_[Index(line)].OpenError();
  } else
    ok = HostPort::SerialOpen(line, device, onReceive);
  if (ok) receive_[Index(line)] = onReceive;
  NoteDeviceLines();
  NoteInProcessLines();
  if (ok && devices_) {
    // What a device sent before the open may still be on its way through
    // the terminal layer: a few milliseconds for it, and the next step looks,
    // so that a device that was already talking is heard from the start.
    pollfd waiting{lines_[Index(line)].Fd(), POLLIN, 0};
    ::poll(&waiting, 1, kOpenGraceMs);
    nextLookNs_ = 0;
  }
  return ok;
}

void HeadlessHost::SerialClose(SerialLine line) {
  lines_[Index(line)].Close();
  receive_[Index(line)] = nullptr;
  HostPort::SerialClose(line);
  NoteDeviceLines();
  NoteInProcessLines();
}

bool HeadlessHost::SerialIsOpen(SerialLine line) {
  return devices_ ? lines_[Index(line)].IsOpen() : HostPort::SerialIsOpen(line);
}

bool HeadlessHost::SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) {
  if (!devices_) return HostPort::SerialWrite(line, data, size);
  const bool ok = lines_[Index(line)].Write(data, size);
  if (ok && size > 0) NoteTraffic();
  if (!ok) NoteDeviceLines();
  return ok;
}

long HeadlessHost::SerialWaiting(SerialLine line) {
  if (!devices_) return HostPort::SerialWaiting(line);
  const long n = lines_[Index(line)].Waiting();
  if (n < 0) NoteDeviceLines();
  return n;
}

long HeadlessHost::SerialRead(SerialLine line, uint8_t* data, std::size_t max) {
  if (!devices_) return HostPort::SerialRead(line, data, max);
  const long n = lines_[Index(line)].Read(data, max);
  if (n > 0) NoteTraffic();
  if (n < 0) NoteDeviceLines();
  return n;
}

std::string HeadlessHost::FindUsbSerialDevice(uint16_t vendorId) {
  return devices_ ? FindUsbSerialTty(vendorId) : HostPort::FindUsbSerialDevice(vendorId);
}

void HeadlessHost::SetMainCaption(std::string_view caption) {
  if (trace_) trace_->Caption(caption);
}

void HeadlessHost::TraceWindow(HostWindow which, bool shown) {
  const int i = static_cast<int>(which);
  if (windowShown_[i] == shown) return;
  windowShown_[i] = shown;
  if (trace_) trace_->Window(kWindowNames[i], shown);
}

void HeadlessHost::ShowWindow(HostWindow which) { TraceWindow(which, true); }

void HeadlessHost::EditTextChanged(HostWindow which, std::string_view control, std::string_view text) {
  if (!trace_) return;
  std::string name(kWindowNames[static_cast<int>(which)]);
  name += '.';
  name += control;
  trace_->Edit(name, text);
}

void HeadlessHost::ShowModal(HostWindow which) {
  const int i = static_cast<int>(which);
  TraceWindow(which, true);
  modalOpen_[i] = true;
  // The script's following commands run from these pumps; closing the main
  // window closes the dialog too.
  while (modalOpen_[i] && !MainForm.Closed) Step();
  modalOpen_[i] = false;
  TraceWindow(which, false);
}

void HeadlessHost::HideWindow(HostWindow which) {
  modalOpen_[static_cast<int>(which)] = false;
  TraceWindow(which, false);
}

void HeadlessHost::StatusShow() {
  if (statusShown_) return;
  statusShown_ = true;
  if (trace_) trace_->Window("TForm2", true);
}

void HeadlessHost::StatusHide() {
  if (!statusShown_) return;
  statusShown_ = false;
  if (trace_) trace_->Window("TForm2", false);
}

void HeadlessHost::AddTimer(std::string name, uint32_t periodMs, void (*handler)(), bool enabled) {
  timers_.push_back(Timer{std::move(name), periodMs, handler, enabled, false, now_ + periodMs});
  NoteTimersChanged();
}

bool HeadlessHost::SetTimerEnabled(std::string_view name, bool enabled) {
  for (Timer& t : timers_) {
    if (t.name != name) continue;
    // Enabling a stopped timer starts a new period, as a window timer does.
    if (enabled && !t.enabled) t.due = now_ + t.period;
    t.enabled = enabled;
    NoteTimersChanged();
    return true;
  }
  return false;
}

void HeadlessHost::UpdateMemoClear() {
  if (trace_) trace_->MemoClear("TForm7.PM");
}

void HeadlessHost::UpdateMemoLine(std::string_view text) {
  if (trace_) trace_->MemoLine("TForm7.PM", text);
}

void HeadlessHost::UpdateProgress(uint32_t value, uint32_t max) {
  if (trace_) trace_->Progress("TForm7.Gauge1", value, max);
}

void HeadlessHost::ControlEnabled(std::string_view control, bool enabled) {
  if (trace_) trace_->Enabled(control, enabled);
}

void HeadlessHost::SetUpdateTimers(bool enabled) {
  updateTimers_ = enabled;
  SetTimerEnabled("Timer2", enabled);
  SetTimerEnabled("Timer3", enabled);
}

void HeadlessHost::SetLamp(bool lit) {
  // The application switches the lamp every half second; the trace shows
  // what a user would see: its changes (it starts dark).
  if (lit == lampLit_) return;
  lampLit_ = lit;
  if (trace_) trace_->Lamp(lit);
}

void HeadlessHost::ShowMessage(std::string_view text) {
  if (trace_) trace_->Message(text);
  // A message box is meant to be seen, with or without a trace.
  std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
}

void HeadlessHost::ReportReplayLeftOut(std::string_view path, std::size_t lines) {
  if (trace_) trace_->ReplayLeftOut(lines);
  const std::string_view label = Text(Tx::ReplaySkippedLines);
  std::fprintf(stderr, "replay: %.*s: %.*s%zu\n", static_cast<int>(path.size()), path.data(),
               static_cast<int>(label.size()), label.data(), lines);
}

void HeadlessHost::StatusLine(std::string_view text) {
  if (trace_) trace_->Status(text);
}

void HeadlessHost::ShowStatusText(std::string_view text) {
  if (trace_) trace_->StatusBar(text);
}

DialogAnswer HeadlessHost::SetDialogAnswer(DialogAnswer answer) {
  std::swap(answer, dialogAnswer_);
  return answer;
}

bool HeadlessHost::AnswerDialog(const FileDialogRequest& request, std::string& chosen) {
  if (!dialogAnswer_.given) return false;
  std::string path = dialogAnswer_.path;
  // Like the window system's dialogs: a name without an extension gets the
  // default one.
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (!request.defaultExtension.empty() && (dot == std::string::npos || (slash != std::string::npos && dot < slash)))
    path += "." + std::string(request.defaultExtension);
  if (request.mustExist && !FileExists(path))
    throw RunAbort{2, "line " + std::to_string(dialogAnswer_.line) + ": the open dialog needs an existing file: " + path};
  chosen = path;
  return true;
}

bool HeadlessHost::AskSaveFileName(const FileDialogRequest& request, std::string& chosen) {
  return AnswerDialog(request, chosen);
}

bool HeadlessHost::AskOpenFileName(const FileDialogRequest& request, std::string& chosen) {
  return AnswerDialog(request, chosen);
}

LocalDateTime HeadlessHost::LocalTime() {
  // The clock is read often; it changes once a virtual second.
  const uint64_t second = now_ / 1000;
  if (second != cachedSecond_) {
    const int64_t total = startSeconds_ + static_cast<int64_t>(second);
    const int64_t days = startDays_ + total / 86400;
    const int64_t inDay = total % 86400;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    cachedTime_ = t;
    cachedSecond_ = second;
  }
  return cachedTime_;
}

}  // namespace kelva::headless
