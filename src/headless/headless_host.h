// The host of the headless runner: no windows, virtual time. Every pump of
// the application (PumpMessages or PumpMessagesIdle) is one millisecond of
// virtual time; the host's timers fire on their periods inside the pumps, and
// a pump listener (the script) gets its turn after them. Pumping costs no
// system call unless something happens, so a run goes far faster than real
// time.
//
// Time jumps: an application waiting idle (PumpMessagesIdle) whose last loop
// pass met nothing new after the pump that began it and left the loop's
// state as that pump had left it (see LoopSnapshot) would only repeat the
// same pass every millisecond until the next timer or script step is due. The idle pump then
// skips those passes: virtual time moves on by whole passes to just before
// that moment, and the run goes on exactly as if every millisecond had been
// stepped (the trace is the same byte for byte). Off with SetTimeJumps(false);
// never while virtual time follows the wall clock.
//
// Serial lines: with serial devices in use (UseSerialDevices), ports open the
// machine's terminal devices (a pseudo-terminal too); otherwise every port is
// a line with nothing at its far end.
//
// Virtual time follows the wall clock only while the world outside the
// program takes part in the run: a pump then waits (on the device lines) for
// the rest of its millisecond, so that a real instrument can answer in time.
// That is while a working device line is open and a request waits for its
// reply, or the firmware update window waits for the bootloader, or bytes
// came or went on a device line within the last kTrafficStretchMs of virtual
// time; and while a live flight feed listens. Otherwise an open but silent
// line costs nothing: virtual time jumps as with no line, and the lines are
// looked at about once a millisecond of wall time; the first byte that
// arrives is taken at the virtual time of that look, and the pacing starts
// again from there. Bytes already waiting when a line opens (a device that
// was streaming before; the open gives them kOpenGraceMs of real time to
// come through) are taken at the first step.
// Dialogs shown modally run a nested pump loop until hidden.
#pragma once

#include <poll.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/host_port.h"
#include "hardware/posix_serial.h"
#include "headless/loop_snapshot.h"

namespace kelva::headless {

class TraceWriter;

// How long, in virtual milliseconds, traffic on a device line keeps virtual
// time on the wall clock: longer than the gap between two records of a
// streaming sensor (100 ms at 10 a second) and than an instrument takes to
// start its answer, so that a conversation or a stream stays paced from its
// first byte to its last; short enough that a finished exchange costs a
// quarter of a second.
constexpr uint64_t kTrafficStretchMs = 250;

// How long, in milliseconds of real time, opening a device line waits for
// bytes the device sent before (a pseudo-terminal hands them on a moment
// later). A line that stays silent costs no more than this.
constexpr int kOpenGraceMs = 5;

// Gets a turn at the end of every pump.
class PumpListener {
 public:
  virtual ~PumpListener() = default;
  virtual void OnPump() = 0;
  // The virtual time of the listener's next action; a pump at or after it
  // counts as one that brought something new.
  virtual uint64_t NextDue() const { return 0; }
};

// What the file dialogs answer: the path, or cancel when none was given.
struct DialogAnswer {
  bool given = false;
  std::string path;
  int line = 0;  // the script line that gave it, for error reports
};

// Ends a run from anywhere below the runner (thrown through the application's
// nested loops, caught by the runner).
struct RunAbort {
  int status;           // process exit status
  std::string message;  // names the script line when one is to blame
};

class HeadlessHost : public HostPort {
 public:
  // `programFolder` ends with '/'; `start` is the local time at virtual 0.
  HeadlessHost(std::string programFolder, const LocalDateTime& start);

  void PumpMessages() override { Step(); }
  void PumpMessagesIdle() override;
  void SetLamp(bool lit) override;
  void ShowMessage(std::string_view text) override;
  void StatusClear() override {}
  void StatusShow() override;
  void StatusHide() override;
  void StatusLine(std::string_view text) override;
  void ShowStatusText(std::string_view text) override;
  bool AskSaveFileName(const FileDialogRequest& request, std::string& chosen) override;
  bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) override;
  LocalDateTime LocalTime() override;
  std::string ProgramFolder() override { return programFolder_; }
  void SetMainCaption(std::string_view caption) override;
  void ShowWindow(HostWindow which) override;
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
  std::string ProgramFile() override { return programFile_.empty() ? HostPort::ProgramFile() : programFile_; }
  void UpdateMemoClear() override;
  void UpdateMemoLine(std::string_view text) override;
  void UpdateProgress(uint32_t value, uint32_t max) override;
  void ControlEnabled(std::string_view control, bool enabled) override;
  void SetUpdateTimers(bool enabled) override;

  // The program file searched for the firmware container; empty: this
  // process's own file.
  void SetProgramFile(std::string path) { programFile_ = std::move(path); }

  // Ports open the machine's devices (true) or silent lines (false, the
  // default, so that an embedded run never touches the machine's ports).
  void UseSerialDevices(bool on) { devices_ = on; }

  // Idle pumps skip quiet time (on by default).
  void SetTimeJumps(bool on) { jumps_ = on; }

  // One millisecond of virtual time: the due timers, then the listener.
  void Step();
  uint64_t Now() const { return now_; }
  const uint64_t* Clock() const { return &now_; }

  // Timers: `handler` runs every `periodMs` while enabled, first one period
  // after it was enabled. A timer does not fire again inside its own
  // handler; ticks missed meanwhile are not made up.
  void AddTimer(std::string name, uint32_t periodMs, void (*handler)(), bool enabled);
  // False when no timer has this name.
  bool SetTimerEnabled(std::string_view name, bool enabled);

  void SetTrace(TraceWriter* trace) { trace_ = trace; }
  // Tells of the lines of flight file `path` the replay left out, as the
  // replay window does: one line on stderr and one in the trace.
  void ReportReplayLeftOut(std::string_view path, std::size_t lines);
  void SetPumpListener(PumpListener* listener) { listener_ = listener; }

  // The answer of the file dialogs asked from now on; returns the one it
  // replaces (callers restore it when their command is done).
  DialogAnswer SetDialogAnswer(DialogAnswer answer);

  bool LampLit() const { return lampLit_; }
  // Virtual time follows the wall clock at the moment.
  bool FollowsWallClock() const { return paced_; }

 private:
  struct Timer {
    std::string name;
    uint32_t period;
    void (*handler)();
    bool enabled;
    bool running;
    uint64_t due;
  };
  // Moves virtual time on by the idle passes that would bring nothing.
  void SkipSettledPasses();
  // The earliest virtual time at which a timer or the listener acts.
  uint64_t NextDue() const;
  // The earliest due of the enabled timers again, after a change of one.
  void NoteTimersChanged();
  bool AnswerDialog(const FileDialogRequest& request, std::string& chosen);
  void TraceWindow(HostWindow which, bool shown);
  // Something outside takes part in the run: virtual time is tied to wall
  // time (see above).
  bool Paced();
  // Waits `ns` while ahead of the wall clock; true when a reply completed
  // meanwhile and the step should go on at once.
  bool WaitAheadForReply(int64_t ns);
  void WaitForWallClock();
  // Received bytes waiting on a device line go to its receive handler; a
  // line that failed on the way stops counting as working.
  void DeliverReceivedBytes();
  void DeliverInProcessBytes();
  // While unpaced, the lines are looked at once a millisecond of wall time.
  bool LineLookDue();
  // The open, working device lines (after open, close or a failure).
  void NoteDeviceLines();
  void NoteInProcessLines();
  // Bytes came or went on a device line now.
  void NoteTraffic() { trafficUntil_ = now_ + kTrafficStretchMs; }

  std::string programFolder_;
  std::string programFile_;
  int64_t startDays_ = 0;      // the start's day number (days since 1970-01-01)
  int64_t startSeconds_ = 0;   // its seconds into that day
  uint64_t cachedSecond_ = UINT64_MAX;
  LocalDateTime cachedTime_;
  uint64_t now_ = 0;
  std::vector<Timer> timers_;
  uint64_t timersDue_ = UINT64_MAX;  // the earliest due of an enabled timer
  TraceWriter* trace_ = nullptr;
  PumpListener* listener_ = nullptr;
  DialogAnswer dialogAnswer_;
  bool lampLit_ = false;

  bool jumps_ = true;
  uint64_t events_ = 0;           // timer ticks, received bytes, listener actions
  uint64_t idleAt_[2] = {};       // virtual time at the last two idle pumps
  uint64_t passStartEvents_ = 0;  // events_ after the step of the last idle pump
  LoopSnapshot loopState_;        // the loop's state then

  bool devices_ = false;
  PosixSerialLine lines_[kSerialLineCount];
  SerialReceiveHandler receive_[kSerialLineCount] = {};
  bool receiving_ = false;
  pollfd lineFds_[kSerialLineCount] = {};  // the working device lines
  int lineCount_ = 0;
  // Lines open without serial devices (--no-serial, tests and fuzz targets):
  // a host of its own may feed their receive events through SerialWaiting.
  unsigned inProcessLines_ = 0;  // bit n: line n
  int workingLine_[kSerialLineCount] = {};  // their line numbers
  uint64_t trafficUntil_ = 0;
  int64_t nextLookNs_ = 0;
  bool updateTimers_ = false;
  bool paced_ = false;
  int64_t pacedWallStartNs_ = 0;
  uint64_t pacedVirtualStart_ = 0;
  bool windowShown_[kHostWindowCount] = {};
  bool modalOpen_[kHostWindowCount] = {};
  bool statusShown_ = false;
};

// Day number of a civil date (days since 1970-01-01) and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

}  // namespace kelva::headless
