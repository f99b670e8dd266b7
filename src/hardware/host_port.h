// The one interface through which the instrument application and its emulated
// hardware reach the program that hosts them: the Qt window program or the
// headless runner. Nothing below src/instrument or src/hardware includes Qt.
//
// Everything runs on one thread. The application keeps the host alive by
// calling PumpMessages (or PumpMessagesIdle) in every loop; the host's own
// event handlers (timers, key clicks, sliders, menu commands) run nested inside
// those calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelva {

struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
};

struct FileDialogRequest {
  std::string_view title;
  std::string_view filter;            // "Description (*.ext)|*.ext"
  std::string_view defaultExtension;  // without the dot
  std::string initialFolder;          // ends with '/'
  bool mustExist = false;             // open dialogs: the file must exist
};

enum class PathKind { Missing, File, Folder, Other };

// Host windows that the application's menu shows by name.
enum class HostWindow {
  EngineDataUnit,
  PressureSensors,
  AttitudeSensor,
  PanelDesigner,
  PortDialog,
  RamViewer,
  FirmwareUpdate,
  FlightReplay,
  FlightGearLive,
  FlightLog,
};
constexpr int kHostWindowCount = 10;

// The two serial lines of the link to a real instrument: the COM port
// (Comm1) and the USB-serial bridge.
enum class SerialLine { Com, Usb };
constexpr int kSerialLineCount = 2;
// Called by the host, as one of its events inside the pumps, while received
// bytes wait on a line opened with it.
using SerialReceiveHandler = void (*)();

class HostPort {
 public:
  virtual ~HostPort() = default;

  // Handles every pending host event and returns; never waits.
  virtual void PumpMessages() = 0;
  // Handles pending host events; when none is pending, waits for the next one
  // first. Used by the application's idle loops (the fast pass), so that a
  // switched-on instrument does not spin a processor core.
  virtual void PumpMessagesIdle() = 0;

  // Alarm lamp: lit (red) or dark (dark red).
  virtual void SetLamp(bool lit) = 0;

  // A message box, acknowledged by the user before the call returns.
  virtual void ShowMessage(std::string_view text) = 0;

  // Status window of the panel transfers.
  virtual void StatusClear() = 0;
  virtual void StatusShow() = 0;
  virtual void StatusHide() = 0;
  virtual void StatusLine(std::string_view text) = 0;

  // Shows one of the host's windows, or brings it forward when it is shown
  // already. A host without windows ignores it.
  virtual void ShowWindow(HostWindow which) { (void)which; }

  // File dialogs; false when the user cancelled.
  virtual bool AskSaveFileName(const FileDialogRequest& request, std::string& chosen) = 0;
  virtual bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) = 0;

  // The host's local date and time.
  virtual LocalDateTime LocalTime() = 0;

  // The program's data folder (ExeFolder), ending with '/'.
  virtual std::string ProgramFolder() = 0;

  // Files. The defaults use POSIX; tests override them to inject failures.
  virtual bool FileExists(const std::string& path);
  // What is at the path: nothing, a file, a folder or something else.
  virtual PathKind Examine(const std::string& path);
  // Reads at most maxBytes of a regular file; false when the file cannot be
  // read. Never waits: a pipe, a device or a socket at the path is refused
  // without reading (LastFileError() is then kNotRegularFile).
  virtual bool ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data);
  // Renames the file (or whatever is at the path) to the first free name of
  // path + ".damaged", path + ".damaged-2", ...; never replaces anything.
  // False when it could not be renamed.
  virtual bool KeepAside(const std::string& path, std::string& keptAs);
  // Replaces the whole file atomically (temporary file, then rename); false on
  // failure, in which case the old file is untouched and no temporary remains.
  virtual bool WriteFile(const std::string& path, const uint8_t* data, std::size_t size);
  // The system's error number of the last ReadFile or WriteFile that failed
  // (0 when it succeeded or the reason is unknown), for the user's message.
  int LastFileError() const { return lastFileError_; }
  // A short text for the status bar (writes of a file failing, or working
  // again). A host without a status bar ignores it.
  virtual void ShowStatusText(std::string_view text) { (void)text; }

  // The running program's own file (it carries the firmware container).
  virtual std::string ProgramFile();
  // The size of a file; false when it is no readable file.
  virtual bool FileSize(const std::string& path, uint64_t& size);
  // Reads up to `size` bytes at `offset`; the count read, -1 on failure.
  virtual long ReadFileAt(const std::string& path, uint64_t offset, uint8_t* out, std::size_t size);

  // The firmware update window (TForm7): its memo, progress bar and
  // buttons, and the main window's timers Timer2 (1 s) and Timer3 (5 ms)
  // that run while an update waits for the bootloader. A host without
  // windows ignores the window calls; every host runs the timers.
  virtual void UpdateMemoClear() {}
  virtual void UpdateMemoLine(std::string_view text) { (void)text; }
  virtual void UpdateProgress(uint32_t value, uint32_t max) { (void)value, (void)max; }
  // `control` is "TForm7.Button1" or "TForm7.Button2".
  virtual void ControlEnabled(std::string_view control, bool enabled) { (void)control, (void)enabled; }
  virtual void ControlVisible(std::string_view control, bool visible) { (void)control, (void)visible; }
  virtual void SetUpdateTimers(bool enabled) { (void)enabled; }

  // The main window's caption.
  virtual void SetMainCaption(std::string_view caption) { (void)caption; }
  // Shows a dialog window and handles host events until HideWindow closes it.
  // A host without windows returns at once.
  virtual void ShowModal(HostWindow which) { (void)which; }
  // Hides a window (ends ShowModal of a dialog).
  virtual void HideWindow(HostWindow which) { (void)which; }
  // The application has put new text into the text field `control` (e.g.
  // "Edit1") of a window; the host shows it.
  virtual void EditTextChanged(HostWindow which, std::string_view control, std::string_view text) {
    (void)which;
    (void)control;
    (void)text;
  }

  // Serial lines: 19200 baud, 8 data bits, no parity, 1 stop bit, no flow
  // control, opened by device path. The defaults are those of a host without
  // serial devices: every port opens as a line with nothing at its far end
  // (writes vanish, nothing arrives) and no USB bridge is ever found.
  //
  // Opens `device` (closing what the line had open); false when it cannot be
  // opened, the line is then closed. `onReceive` (may be nullptr) runs as a
  // host event while received bytes wait.
  virtual bool SerialOpen(SerialLine line, const std::string& device, SerialReceiveHandler onReceive);
  // Why the last SerialOpen failed: the system's error number, 0 when
  // unknown.
  int LastSerialError() const { return lastSerialError_; }
  virtual void SerialClose(SerialLine line);
  virtual bool SerialIsOpen(SerialLine line);
  // Sends the bytes; false when the line is closed or failed.
  virtual bool SerialWrite(SerialLine line, const uint8_t* data, std::size_t size);
  // Received bytes waiting, without waiting; -1 when the line failed (a
  // device that went away).
  virtual long SerialWaiting(SerialLine line);
  // Takes up to `max` waiting bytes without waiting; -1 when the line failed.
  virtual long SerialRead(SerialLine line, uint8_t* data, std::size_t max);
  // The device path of a USB-serial bridge whose USB vendor id is
  // `vendorId`, or "" when none is plugged in.
  virtual std::string FindUsbSerialDevice(uint16_t vendorId);

 protected:
  int lastFileError_ = 0;
  int lastSerialError_ = 0;

 private:
  bool silentLineOpen_[kSerialLineCount] = {};
};

// Error numbers of this program's own, beside the system's (errno).
constexpr int kNotRegularFile = -1;  // a pipe, device, socket or folder
constexpr int kFileTooLarge = -2;    // larger than the program reads

// The outcome of a file operation: done, or the error number saying why not.
struct FileOutcome {
  bool ok = false;
  int error = 0;
};

// Reads at most maxBytes of the regular file at `path` without ever waiting
// (opened non-blocking, checked with fstat before any read).
FileOutcome ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data);

// The reason for an error number, in the words of this edition.
std::string FileErrorReason(int error);
// Appends " Reason: REASON." to a message, when the reason is known.
void AppendFileErrorReason(std::string& text, int error);

// The host of this process; set by the host program before anything runs.
HostPort& Host();
void SetHost(HostPort* host);

// Replaces the whole file: a temporary file beside it, then a rename; false
// on failure, leaving the old file untouched and no temporary behind. A
// symbolic link at `path` stays: the file it points to is replaced (its
// temporary in that file's folder). The file keeps its permission bits; a
// new file gets 0644 less the umask.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size);
FileOutcome WriteFileAtomicallyWithReason(const std::string& path, const uint8_t* data, std::size_t size);

// Reports a failed host file operation to the user, as the host's run time
// would report an input/output error, with the reason the host gave for it.
// For files the user chose (a message each time).
void ReportFileError(const std::string& path);
void ReportFileError(const std::string& path, int error);

// The program's own files, written without the user asking (e2.rom, RTC.ram,
// sm.ini...): the first failure of a file is a message with its reason;
// while the file keeps failing the status bar says so instead, and the next
// write that succeeds says that writes of it work again.
void ReportStoreError(const std::string& path);
void ReportStoreWritten(const std::string& path);
// Forgets the files that were failing (a new run).
void ResetFileReports();
// Writes one of the program's own files (WriteFile) and reports the outcome
// as above; false when it failed.
bool WriteStoreFile(const std::string& path, const uint8_t* data, std::size_t size);

// Loads one of the program's fixed-size images ("e2.rom", "RTC.ram") from the
// program folder into image[0..size). A missing file is no error: false,
// image untouched. A file that cannot be loaded whole (unreadable, a folder,
// shorter or longer than size) is moved aside with KeepAside so that it is
// never overwritten, and the user is told what was wrong and where the old
// file is; a longer one still gives its first `size` bytes (true). When it
// cannot be moved aside, `blocked` is set: the caller must not write the file
// in this run.
bool LoadImageFile(const char* name, uint8_t* image, std::size_t size, bool& blocked);

// Removes temporary files left beside the program's own files by a write
// that was killed ("e2.rom.tmp-XXXXXX" and the like, and those of panel files
// saved in the folder, "NAME.pcf.tmp-XXXXXX") in `folder`; nothing else.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace kelva
