// Scripts of the headless runner and their execution against the program.
//
// One command per line; '#' at the start of a word starts a comment; blank
// lines are ignored.
//
//   menu HANDLER [PATH|cancel]   main-menu entry by handler name; PATH answers
//                                its file dialogs (none given: cancel)
//   press KEY / release KEY      bezel key 0..7 or menu, select, next, prev,
//                                plus, minus, contrast-down, contrast-up
//   wait SECONDS                 lets virtual time run (e.g. 0.5, 120)
//   set FORM.CONTROL VALUE       slider position, list or radio index
//   click FORM.CONTROL           button, radio button
//   mouse down|move|up X Y       on Image2, picture coordinates
//   screenshot FILE.png          the LCD as composed, 320 x 240 RGB
//   replay FILE [SPEED]          plays a recorded flight (IGC or CSV) through
//                                the sensor inputs at 1..16 times its speed
//                                (default 1) while the following commands run
//   logbook FILE.csv [instrument] the flight log as CSV: the simulated
//                                instrument's, or with "instrument" the one
//                                read over the link from a real instrument;
//                                the next command starts once it is written
//   close                        closes the main window (last command; the
//                                end of the script implies it)
//
// Commands run in order at the current virtual time, from inside the pumps of
// the program: "menu Button1Click" switches the instrument on and its
// handler only returns after the close, so everything after it runs nested
// in the instrument's own loops, as a user's clicks would. A modal dialog
// ("menu SetupQuorvexcommsport1Click") likewise runs the following commands
// (e.g. "click TForm6.RadioButton3", "click TForm6.BitBtn1") from its own
// loop until one of them closes it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/host_port.h"
#include "headless/headless_host.h"
#include "shell/forms/form_controls.h"
#include "shell/forms/main_menu.h"

namespace kelva::headless {

enum class CommandKind { Menu, Press, Release, Wait, Set, Click, Mouse, Screenshot, Replay, Logbook, Close };

struct ScriptCommand {
  int line = 0;
  CommandKind kind = CommandKind::Close;
  const MainMenuEntry* entry = nullptr;  // Menu
  bool dialogGiven = false;              // Menu: `path` answers the dialogs
  std::string path;                      // Menu dialog answer, Screenshot file
  int key = 0;                           // Press, Release
  uint64_t ms = 0;                       // Wait
  const FormControl* control = nullptr;  // Set, Click
  int32_t value = 0;                     // Set; Replay: speed; Logbook: 1 over the link
  MouseAction mouse = MouseAction::Down; // Mouse
  int x = 0, y = 0;                      // Mouse
};

struct Script {
  // Ends with a Close command (the one of the script or an implied one).
  std::vector<ScriptCommand> commands;
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string Text() const { return "line " + std::to_string(line) + ": " + message; }
};

// Parses a whole script; false with the first bad line. Menu handlers and
// controls are looked up here, so a script naming one that does not exist
// (yet) fails before anything runs.
bool ParseScript(std::string_view text, Script& script, ScriptError& error);
// Key number 0..7 of a key name or number.
bool ParseKeyName(std::string_view word, int& key);
// "YYYY-MM-DD HH:MM:SS".
bool ParseLocalDateTime(std::string_view text, LocalDateTime& time);

struct RunOptions {
  std::string dataDir;                  // program folder; created when missing
  std::string tracePath;                // empty: no trace
  std::optional<LocalDateTime> clock;   // local time at virtual 0; default now
  uint64_t closeLimitMs = 200000;       // virtual time allowed for stopping
  // The serial ports open the machine's devices ("sm.ini" section "Ports");
  // false: every port is a line with nothing at its far end.
  bool serialDevices = false;
  // The program file searched for the firmware container; empty: this
  // process's own file.
  std::string programFile;
  // Idle pumps skip the quiet milliseconds up to the next timer or script
  // step; false steps every millisecond (the same run and trace, slower).
  bool timeJumps = true;
  // Called with the host before the program starts (to add a timer of its
  // own, for example).
  std::function<void(HeadlessHost&)> prepare;
};

struct RunResult {
  int status = 0;          // 0 done, 1 run failure, 2 script error
  std::string message;     // why, when status is not 0
  uint64_t virtualMs = 0;
  double wallSeconds = 0;
};

// Runs a parsed script in this process: starts the program (FormCreate) on a
// headless host, executes the commands, closes and waits until a switched-on
// instrument has stopped. Program state must be fresh (program start, or
// ResetProgramState).
RunResult RunScript(const Script& script, const RunOptions& options);
// Runs a parsed script as RunScript does, on a host made by the caller for
// the folder options.dataDir (which must exist) and the start time; a test
// host can inject failures of the machine this way.
RunResult RunScriptOnHost(HeadlessHost& host, const Script& script, const RunOptions& options);
// Reads, parses and runs a script file.
RunResult RunScriptFile(const std::string& path, const RunOptions& options);

// Asks a run to end as the close command ends it: the next pump closes the
// main window (RTC.ram and sm.ini are written), the run waits for the
// instrument to stop and reports status 1 with the reason. Only sets a flag,
// so a signal handler may call it.
void RequestStop(int signalNumber);

// Executes a script on a host, as that host's pump listener.
class ScriptRunner : public PumpListener {
 public:
  ScriptRunner(HeadlessHost& host, const Script& script, uint64_t closeLimitMs);
  ~ScriptRunner() override;
  // Steps virtual time until the script has closed the program and every
  // command handler has returned. Throws RunAbort.
  void Run();
  void OnPump() override;
  uint64_t NextDue() const override;
  // The signal that ended the run early (RequestStop), or 0.
  int StoppedBy() const { return stoppedBy_; }

 private:
  // The listener's turn when a command may start, the run is closing or a
  // signal came.
  void TakeTurn();
  void Execute(const ScriptCommand& command);

  HeadlessHost& host_;
  const Script& script_;
  const uint64_t closeLimitMs_;
  std::size_t next_ = 0;       // the next command to start
  uint64_t resumeAt_ = 0;      // virtual time at which it may start
  bool starting_ = false;      // a command is being started
  bool closed_ = false;
  uint64_t closedAt_ = 0;
  int stoppedBy_ = 0;          // the signal that closed the run, or 0
};

}  // namespace kelva::headless
