/*
 * Turns a script's text into commands and plays them in the headless host's virtual time.
 * ParseScript checks each line through ParseCommand and adds a close if none is given.
 * RunScriptFile reads the file, RunScript makes the data folder and host, and RunScriptOnHost
 * registers timers, creates the form and drives a ScriptRunner. As the host's pump listener, the
 * runner starts each command when due. Since a handler may pump from below, later commands start
 * from those nested pumps. A stop signal or close runs the close sequence, which must end within
 * closeLimitMs_.
 */
#include "headless/script_runner.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "hardware/display.h"
#include "headless/trace_writer.h"
#include "link/firmware_update.h"
#include "link/logbook_csv.h"
#include "link/logbook_transfer.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/lcd_picture.h"
#include "flight/flight_player.h"

namespace kelva::headless {
namespace {

// Written by RequestStop from the signal handler; volatile sig_atomic_t so that OnPump sees the
// handler's write. Cleared again after a run it stopped.
volatile std::sig_atomic_t g_stopSignal = 0;

// The index is the key number: ParseKeyName accepts either the digit or the name at that position.
constexpr const char* kKeyNames[8] = {"menu", "select", "next", "prev",
                                      "plus", "minus", "contrast-down", "contrast-up"};

// '\r' counts so that lines of a file with CRLF endings trim clean; '\n' never gets here, as
// ParseScript splits on it first.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The line without its comment: '#' at the start of a word.
std::string_view StripComment(std::string_view line) {
  // '#' opens a comment only at the start of the line or after a blank: "wait 1 # pause" keeps
  // "wait 1 ", while a word such as a#b stays whole.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

// Splits off the first word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  // Gives an empty word when rest holds only blanks; rest is left trimmed for the next call.
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

bool ParseInt(std::string_view word, int32_t& value) {
  // from_chars takes no leading '+', so it is dropped first. The whole word must be used and must
  // fit int32_t, so "12x" or a number too large fails.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

// Decimal seconds, at most millisecond resolution.
bool ParseSeconds(std::string_view word, uint64_t& ms) {
  std::size_t dot = word.find('.');
  std::string_view whole = word.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : word.substr(dot + 1);
  // At most 9 whole digits, so the milliseconds stay below 10^12 and cannot overflow. "1.5" gives
  // 1000 + 5 * 100 = 1500, ".25" gives 250 and "2." gives 2000; a lone "." fails.
  if ((whole.empty() && frac.empty()) || whole.size() > 9 || frac.size() > 3) return false;
  uint64_t v = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  v *= 1000;
  uint64_t scale = 100;
  for (char c : frac) {
    if (c < '0' || c > '9') return false;
    v += static_cast<uint64_t>(c - '0') * scale;
    scale /= 10;
  }
  ms = v;
  return true;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Parses one non-empty line (comment removed) into `command`; the message of
// the fault otherwise.
bool ParseCommand(std::string_view rest, ScriptCommand& c, std::string& why) {
  // The verb is taken off rest first. The words lambda splits a copy, so rest stays whole for the
  // commands whose argument is the raw remainder.
  const std::string_view verb = NextWord(rest);
  auto words = [&rest]() {
    std::vector<std::string_view> out;
    std::string_view r = rest;
    while (!r.empty()) out.push_back(NextWord(r));
    return out;
  };
  auto fail = [&why](std::string message) {
    why = std::move(message);
    return false;
  };

  if (verb == "menu") {
    c.kind = CommandKind::Menu;
    const std::string_view handler = NextWord(rest);
    if (handler.empty()) return fail("menu needs a handler name, e.g. \"menu Button1Click\"");
    c.entry = FindMainMenuEntry(handler);
    if (!c.entry) return fail("no main-menu entry has the handler " + Quoted(handler));
    if (!c.entry->action) return fail("the menu entry " + Quoted(handler) + " does not exist yet");
    // The rest of the line answers the entry's file dialogs.
    if (!rest.empty() && rest != "cancel") {
      c.dialogGiven = true;
      c.path = std::string(rest);
    }
    return true;
  }
  if (verb == "press" || verb == "release") {
    c.kind = verb == "press" ? CommandKind::Press : CommandKind::Release;
    const auto w = words();
    if (w.size() != 1 || !ParseKeyName(w[0], c.key))
      return fail(std::string(verb) +
                  " needs one key: 0..7 or menu, select, next, prev, plus, minus, contrast-down, contrast-up");
    return true;
  }
  if (verb == "wait") {
    c.kind = CommandKind::Wait;
    const auto w = words();
    if (w.size() != 1 || !ParseSeconds(w[0], c.ms))
      return fail("wait needs one number of seconds (e.g. 0.5 or 120, at most 3 decimals)");
    return true;
  }
  if (verb == "set" || verb == "click") {
    const bool isSet = verb == "set";
    c.kind = isSet ? CommandKind::Set : CommandKind::Click;
    const auto w = words();
    if (w.size() != (isSet ? 2u : 1u))
      return fail(isSet ? "set needs a control and a value, e.g. \"set TForm4.ScrollBar1 882\""
                        : "click needs a control, e.g. \"click TForm3.Button1\"");
    // Controls and menu entries are looked up while parsing, so a script naming a missing one
    // fails before anything runs.
    c.control = FindFormControl(w[0]);
    if (!c.control) return fail("the control " + Quoted(w[0]) + " does not exist yet");
    if (isSet && !c.control->set) return fail("the control " + Quoted(w[0]) + " takes no value");
    if (!isSet && !c.control->click) return fail("the control " + Quoted(w[0]) + " cannot be clicked");
    if (isSet && !ParseInt(w[1], c.value)) return fail("not an integer value: " + Quoted(w[1]));
    return true;
  }
  if (verb == "mouse") {
    c.kind = CommandKind::Mouse;
    const auto w = words();
    int32_t x = 0, y = 0;
    if (w.size() != 3 || (w[0] != "down" && w[0] != "move" && w[0] != "up") || !ParseInt(w[1], x) ||
        !ParseInt(w[2], y) || x < -10000 || x > 10000 || y < -10000 || y > 10000)
      return fail("mouse needs down, move or up and the picture coordinates X Y");
    c.mouse = w[0] == "down" ? MouseAction::Down : (w[0] == "move" ? MouseAction::Move : MouseAction::Up);
    c.x = x;
    c.y = y;
    if (!kImage2Mouse) return fail("mouse events on the LCD (Image2) do not exist yet");
    return true;
  }
  if (verb == "screenshot") {
    c.kind = CommandKind::Screenshot;
    if (rest.empty()) return fail("screenshot needs a file name");
    c.path = std::string(rest);
    return true;
  }
  if (verb == "replay") {
    c.kind = CommandKind::Replay;
    c.value = 1;
    // The last word is the speed when it is a number and a file name
    // precedes it.
    std::string_view file = rest;
    // Only the last word can be the speed. "replay flight.igc 4" plays flight.igc at 4; "replay my
    // flight.igc" keeps the whole rest as the file; "replay 4" has no blank and names the file 4.
    const std::size_t space = rest.find_last_of(" \t");
    if (space != std::string_view::npos && ParseInt(rest.substr(space + 1), c.value)) {
      file = Trim(rest.substr(0, space));
      if (c.value < kReplaySpeedMin || c.value > kReplaySpeedMax)
        return fail("the replay speed must be 1..16, not " + std::to_string(c.value));
    }
    if (file.empty()) return fail("replay needs a flight file, e.g. \"replay flight.igc 4\"");
    c.path = std::string(file);
    return true;
  }
  if (verb == "logbook") {
    c.kind = CommandKind::Logbook;
    // "instrument" after the file name: the log of the instrument on the
    // link instead of the simulated one.
    std::string_view file = rest;
    const std::size_t space = rest.find_last_of(" \t");
    // value 1 marks the instrument's log, which Execute downloads over the link instead of taking
    // the simulated one.
    if (space != std::string_view::npos && rest.substr(space + 1) == "instrument") {
      file = Trim(rest.substr(0, space));
      c.value = 1;
    }
    if (file.empty()) return fail("logbook needs a CSV file name, e.g. \"logbook flights.csv\" or \"logbook flights.csv instrument\"");
    c.path = std::string(file);
    return true;
  }
  if (verb == "close") {
    c.kind = CommandKind::Close;
    if (!rest.empty()) return fail("close takes no argument");
    return true;
  }
  return fail("unknown command " + Quoted(verb));
}

bool MakeFolders(const std::string& path) {
  // Creates every prefix that ends before a '/', then the whole path; starting at 1 skips the root
  // of an absolute path. An existing part is accepted, so the final stat checks that the path
  // really is a folder.
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

LocalDateTime HostLocalTimeNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalDateTime now;
  now.year = tm.tm_year + 1900;
  now.month = tm.tm_mon + 1;
  now.day = tm.tm_mday;
  now.hour = tm.tm_hour;
  now.minute = tm.tm_min;
  // tm_sec may be 60 in a leap second; it is held at 59, the largest second ParseLocalDateTime
  // accepts.
  now.second = tm.tm_sec < 60 ? tm.tm_sec : 59;
  return now;
}

}  // namespace

bool ParseKeyName(std::string_view word, int& key) {
  // A single digit 0..7 is the key number itself; otherwise it is the name's index in kKeyNames.
  if (word.size() == 1 && word[0] >= '0' && word[0] <= '7') {
    key = word[0] - '0';
    return true;
  }
  for (int i = 0; i < 8; ++i) {
    if (word == kKeyNames[i]) {
      key = i;
      return true;
    }
  }
  return false;
}

bool ParseLocalDateTime(std::string_view text, LocalDateTime& time) {
  // Exactly "YYYY-MM-DD HH:MM:SS".
  static const char kShape[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof kShape - 1) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each 'd' of the shape must be a digit, and every other character must match exactly.
    if (kShape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != kShape[i]) return false;
  }
  auto num = [&text](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  LocalDateTime t;
  t.year = num(0, 4);
  t.month = num(5, 2);
  t.day = num(8, 2);
  t.hour = num(11, 2);
  t.minute = num(14, 2);
  t.second = num(17, 2);
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59) return false;
  // The day must exist in that month.
  const int nextMonthYear = t.month == 12 ? t.year + 1 : t.year;
  const int nextMonth = t.month == 12 ? 1 : t.month + 1;
  // Refuses a day whose day number is not before that of the next month's first day; December
  // compares with January 1 of the following year.
  if (DaysFromCivil(t.year, t.month, t.day) >= DaysFromCivil(nextMonthYear, nextMonth, 1)) return false;
  time = t;
  return true;
}

bool ParseScript(std::string_view text, Script& script, ScriptError& error) {
  script.commands.clear();
  int line = 0;
  bool closed = false;
  while (!text.empty() || line == 0) {
    ++line;
    const std::size_t eol = text.find('\n');
    std::string_view raw = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    const std::string_view body = Trim(StripComment(raw));
    if (body.empty()) continue;
    // After a close, only blank or comment lines may follow.
    if (closed) {
      error = {line, "nothing can follow close"};
      return false;
    }
    ScriptCommand command;
    command.line = line;
    std::string why;
    if (!ParseCommand(body, command, why)) {
      error = {line, why};
      return false;
    }
    closed = command.kind == CommandKind::Close;
    script.commands.push_back(std::move(command));
  }
  if (!closed) {
    // The end of the script closes the window.
    ScriptCommand close;
    // Numbered one past the last line read, so error messages can point just past the script's
    // end.
    close.line = line + 1;
    close.kind = CommandKind::Close;
    script.commands.push_back(close);
  }
  return true;
}

// Only stores the number, which a signal handler may do; OnPump sees it at the next pump, and
// TakeTurn then runs the close sequence.
void RequestStop(int signalNumber) { g_stopSignal = signalNumber; }

ScriptRunner::ScriptRunner(HeadlessHost& host, const Script& script, uint64_t closeLimitMs)
    : host_(host), script_(script), closeLimitMs_(closeLimitMs) {
  // Registered for the runner's lifetime; the destructor unregisters it, so the host never calls a
  // destroyed runner.
  host_.SetPumpListener(this);
}

ScriptRunner::~ScriptRunner() { host_.SetPumpListener(nullptr); }

void ScriptRunner::Run() {
  // The host's idle loop: before switch-on this is what pumps; afterwards the
  // switch-on command's handler pumps from below this loop and returns only
  // when the instrument has stopped.
  while (!closed_) host_.Step();
}

void ScriptRunner::OnPump() {
  // Most pumps come from below a command's handler (switching on returns
  // only at the close) while the next command is not due: nothing to do.
  if (g_stopSignal == 0 && !closed_ &&
      (starting_ || next_ >= script_.commands.size() || host_.Now() < resumeAt_))
    return;
  TakeTurn();
}

void ScriptRunner::TakeTurn() {
  if (g_stopSignal != 0 && !closed_) {
    // Stopped from outside: the close sequence as the close command runs it.
    stoppedBy_ = g_stopSignal;
    closed_ = true;
    closedAt_ = host_.Now();
    FormCloseQuery();
    return;
  }
  if (closed_) {
    // Checked at every turn after the close; NextDue makes an idle jump stop at the first pump
    // past the limit, so the throw comes at the same virtual time with or without jumps.
    if (host_.Now() - closedAt_ > closeLimitMs_)
      throw RunAbort{1, "the instrument did not stop within " + std::to_string(closeLimitMs_ / 1000) +
                            " s of virtual time after the close"};
    return;
  }
  // One command at a time: nothing starts while another is being started.
  // Once a command's handler runs, it may pump (switching on never returns
  // until the close); the following commands then start from those nested
  // pumps, as the user's later clicks would.
  if (starting_) return;
  // Several commands due at once start in the same turn, one after another; a wait moves resumeAt_
  // ahead and so ends the loop.
  while (!closed_ && next_ < script_.commands.size() && host_.Now() >= resumeAt_) {
    const ScriptCommand& command = script_.commands[next_++];
    starting_ = true;
    Execute(command);
  }
}

uint64_t ScriptRunner::NextDue() const {
  // One past the limit: with closedAt_ 1000 and a limit of 5000, the pump at 6001 is the first
  // with Now() - closedAt_ > 5000, so TakeTurn throws there.
  if (closed_) return closedAt_ + closeLimitMs_ + 1;
  // resumeAt_ may lie in the past, which means the next command is due at once.
  if (next_ < script_.commands.size()) return resumeAt_;
  // No command left and not closed: the runner will not act again on its own.
  return UINT64_MAX;
}

void ScriptRunner::Execute(const ScriptCommand& c) {
  const std::string where = "line " + std::to_string(c.line) + ": ";
  switch (c.kind) {
    case CommandKind::Menu: {
      // As in the window: without the marker file the Development menu is
      // not there to be used.
      if (c.entry->development && !MainForm.DevelopmentMenuVisible)
        throw RunAbort{2, where + "the Development menu is hidden (the data folder holds no KMRTVW.Q57): " +
                              std::string(c.entry->handler)};
      DialogAnswer answer;
      answer.given = c.dialogGiven;
      answer.path = c.path;
      answer.line = c.line;
      // The answer is set before the handler and restored after it. For an entry that pumps until
      // the close, later menu commands set and restore their own answers in between.
      DialogAnswer previous = host_.SetDialogAnswer(std::move(answer));
      // Cleared before the handler runs, so that commands coming due during its nested pumps can
      // start.
      starting_ = false;
      c.entry->action();
      host_.SetDialogAnswer(std::move(previous));
      return;
    }
    case CommandKind::Press:
      starting_ = false;
      Shape6MouseDown(c.key, MouseButton::Left);
      return;
    case CommandKind::Release:
      starting_ = false;
      Shape6MouseUp(c.key, MouseButton::Left);
      return;
    case CommandKind::Wait:
      // Only moves resumeAt_ ahead; the host keeps pumping, and OnPump passes over the pumps
      // before it.
      resumeAt_ = host_.Now() + c.ms;
      starting_ = false;
      return;
    case CommandKind::Set:
      starting_ = false;
      // A control that refuses the value ends the run with status 2, as a fault of the script.
      if (!c.control->set(c.control->index, c.value))
        throw RunAbort{2, where + std::string(c.control->name) + " does not take the value " + std::to_string(c.value)};
      return;
    case CommandKind::Click:
      starting_ = false;
      c.control->click(c.control->index);
      return;
    case CommandKind::Mouse:
      if (!kImage2Mouse) throw RunAbort{2, where + "mouse events on the LCD (Image2) do not exist yet"};
      starting_ = false;
      kImage2Mouse(c.mouse, MouseButton::Left, c.x, c.y);
      return;
    case CommandKind::Screenshot:
      starting_ = false;
      if (!WriteLcdPicture(c.path, 1)) throw RunAbort{1, where + "cannot write the screenshot " + c.path};
      return;
    case CommandKind::Logbook: {
      // A download pumps while it waits for the instrument: the following
      // commands wait until the file is written (starting_ stays set).
      Logbook book;
      // Non-zero only when the script ended the line with "instrument".
      if (c.value != 0) {
        if (!DownloadLogbook(book))
          throw RunAbort{1, where + "the flight log was not read from the instrument; " + c.path + " not written"};
      } else {
        book = SimulatedLogbook();
      }
      if (!WriteLogbookCsv(c.path, book)) throw RunAbort{1, where + "cannot write the flight log " + c.path};
      starting_ = false;
      return;
    }
    case CommandKind::Replay: {
      starting_ = false;
      std::string problem;
      if (!LoadFlightFile(c.path, problem)) throw RunAbort{1, where + problem};
      // Left-out lines of the flight file are reported but do not stop the replay.
      if (Player.Track.skippedLines != 0) host_.ReportReplayLeftOut(c.path, Player.Track.skippedLines);
      PlayFlight(c.value);
      return;
    }
    case CommandKind::Close:
      starting_ = false;
      // The same steps as a stop signal in TakeTurn, so both ways end through FormCloseQuery and
      // the close limit.
      closed_ = true;
      closedAt_ = host_.Now();
      FormCloseQuery();
      return;
  }
}

RunResult RunScript(const Script& script, const RunOptions& options) {
  RunResult result;
  // An empty data folder means the working directory; a '/' is added because HeadlessHost expects
  // the folder to end with one.
  std::string folder = options.dataDir.empty() ? std::string("./") : options.dataDir;
  if (folder.back() != '/') folder += '/';
  if (!MakeFolders(folder)) {
    result.status = 1;
    result.message = "cannot create the data folder " + folder;
    return result;
  }

  // --clock fixes the local time at virtual 0; without it, the machine's local time at this moment
  // is used.
  HeadlessHost host(folder, options.clock ? *options.clock : HostLocalTimeNow());
  return RunScriptOnHost(host, script, options);
}

RunResult RunScriptOnHost(HeadlessHost& host, const Script& script, const RunOptions& options) {
  const auto wallStart = std::chrono::steady_clock::now();
  RunResult result;
  TraceWriter trace(host.Clock());
  if (!options.tracePath.empty()) {
    if (!trace.Open(options.tracePath)) {
      result.status = 1;
      result.message = "cannot write the trace file " + options.tracePath;
      return result;
    }
    host.SetTrace(&trace);
    SetDisplayTraceSink(&trace);
  }
  SetHost(&host);
  host.UseSerialDevices(options.serialDevices);
  host.SetTimeJumps(options.timeJumps);
  // Timer1 runs from the start every 25 ms; Timer2 and Timer3 are registered disabled and are
  // switched on by name.
  host.AddTimer("Timer1", 25, &Timer1Timer, true);
  host.AddTimer("Timer2", kTimer2IntervalMs, &Timer2Timer, false);
  host.AddTimer("Timer3", kTimer3IntervalMs, &Timer3Timer, false);
  if (!options.programFile.empty()) host.SetProgramFile(options.programFile);
  // prepare gets the host after this setup and before the form is created.
  if (options.prepare) options.prepare(host);
  try {
    // Scoped inside the try, so the runner unregisters from the host before SetHost(nullptr), also
    // when a RunAbort unwinds.
    ScriptRunner runner(host, script, options.closeLimitMs);
    FormCreate();
    // Added after FormCreate, as its enabled state is taken from MainForm.UsbActive at that point.
    host.AddTimer("Timer4", kTimer4IntervalMs, &Timer4Timer, MainForm.UsbActive != 0);
    runner.Run();
    if (runner.StoppedBy() != 0) {
      // Reset so that a later run in the same process does not start out stopped.
      g_stopSignal = 0;
      result.status = 1;
      result.message = "stopped by signal " + std::to_string(runner.StoppedBy()) +
                       " before the end of the script; closed as the close command closes";
    }
  } catch (const RunAbort& abort) {
    result.status = abort.status;
    result.message = abort.message;
  }
  SetDisplayTraceSink(nullptr);
  SetHost(nullptr);
  // A failed trace close turns only a successful run into a failure; an earlier fault keeps its
  // own status and message.
  if (!trace.Close() && result.status == 0) {
    result.status = 1;
    result.message = "cannot write the trace file " + options.tracePath;
  }
  // virtualMs and wallSeconds are filled for aborted runs too; only a trace that cannot be opened
  // returns without them.
  result.virtualMs = host.Now();
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return result;
}

RunResult RunScriptFile(const std::string& path, const RunOptions& options) {
  RunResult result;
  // Status 2 until the script is read and parsed: an unreadable script counts as a fault of the
  // command line or script.
  result.status = 2;
  struct stat st;
  // A folder is refused by name before any attempt to read it.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    result.message = "the script " + path + " is a folder, not a file";
    return result;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.message = "cannot read the script " + path;
    return result;
  }
  std::string text;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    // An exception while reading, such as running out of memory, is reported as an unreadable
    // script.
    in.setstate(std::ios::badbit);
  }
  if (in.bad()) {
    result.message = "cannot read the script " + path;
    return result;
  }
  result.status = 0;
  Script script;
  ScriptError error;
  if (!ParseScript(text, script, error)) {
    result.status = 2;
    result.message = error.Text();
    return result;
  }
  return RunScript(script, options);
}

}  // namespace kelva::headless
