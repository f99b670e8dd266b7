// Whole-program runs in virtual time: switch-on, keys, controls, the clock
// and the close.
#include <filesystem>

#include "shell/forms/sensor_forms.h"
#include "headless_test_support.h"
#include "shell/forms/ini_file.h"

namespace kelva::headless::test {
namespace {

// The first line whose event starts with `prefix`, or nullptr.
const TraceLine* Find(const std::vector<TraceLine>& trace, const std::string& prefix) {
  for (const TraceLine& t : trace)
    if (t.event.compare(0, prefix.size(), prefix) == 0) return &t;
  return nullptr;
}

RunOptions Options(const TempDir& dir) {
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  return options;
}

TEST(HeadlessRun, SwitchOnShowsTheSplashWithTheLampLitForTwoSeconds) {
  TempDir dir;
  RunOptions options = Options(dir);
  options.tracePath = dir / "trace.txt";
  const RunResult result = RunInProcess("menu Button1Click\nwait 3\n", options);
  ASSERT_EQ(result.status, 0) << result.message;
  const auto trace = ReadTrace(dir / "trace.txt");

  const std::string splash[] = {
      "text 4 160 0 0 \"Ensure correct operation of all\"",
      "text 2 168 0 0 \"indicators before commencing flight\"",
      "text 0 208 1 0 \"Firmware: 260607X\"",
      "text 0 224 1 0 \"QT" KELVA_IDENTITY_DIGITS " ",
  };
  for (const std::string& s : splash) {
    const TraceLine* line = Find(trace, s);
    ASSERT_NE(line, nullptr) << s;
    EXPECT_LT(line->time, 500u) << s;
  }
  const TraceLine* on = Find(trace, "lamp on");
  ASSERT_NE(on, nullptr);
  const TraceLine* off = nullptr;
  for (const TraceLine& t : trace)
    if (t.time > on->time && t.event == "lamp off") {
      off = &t;
      break;
    }
  ASSERT_NE(off, nullptr);
  EXPECT_NEAR(static_cast<double>(off->time - on->time), 2000.0, 100.0);
  // The run lasts the script's time: switch-on, 3 s, the close.
  EXPECT_GE(result.virtualMs, 3000u);
  EXPECT_LT(result.virtualMs, 3100u);
}

TEST(HeadlessRun, CloseWritesClockRamAndSettingsOnOrOff) {
  for (const bool switchOn : {true, false}) {
    TempDir dir;
    const std::string script = std::string(switchOn ? "menu Button1Click\n" : "") +
                               "wait 1\n"
                               "set TForm4.ScrollBar1 882\n"
                               "set TForm4.ScrollBar2 -5\n"
                               "set TForm3.ScrollBar17 300\n"
                               "set TForm3.ScrollBar20 4095\n";
    const RunResult result = RunInProcess(script, Options(dir));
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(ReadBytes(dir / "data/RTC.ram").size(), 256u) << switchOn;
    IniFile ini;
    ini.Parse(ReadText(dir / "data/sm.ini"));
    EXPECT_EQ(ini.ReadInteger("General", "PORT", -1), 1) << switchOn;
    EXPECT_EQ(ini.ReadInteger("settings2", "Slider1", -1), 882) << switchOn;
    EXPECT_EQ(ini.ReadInteger("settings2", "Slider2", -1), 0) << switchOn;      // clamped
    EXPECT_EQ(ini.ReadInteger("settings", "Slider17", -1), 255) << switchOn;    // clamped
    EXPECT_EQ(ini.ReadInteger("settings", "Slider20", -1), 4095) << switchOn;
    EXPECT_EQ(ini.ReadInteger("settings", "Slider1", -1), 100) << switchOn;     // default
  }
}

TEST(HeadlessRun, QnhKeysChangeTheStoredQnhRecord) {
  const struct {
    bool factoryE2;  // millibar mode; without e2.rom every option bit is 0 (inHg)
    const char* key;
    int qnh;
  } cases[] = {
      {false, "plus", 8106}, {false, "minus", 8100}, {true, "plus", 8112}, {true, "minus", 8096},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const RunOptions options = Options(dir);
    if (c.factoryE2) {
      std::filesystem::create_directories(options.dataDir);
      std::filesystem::copy_file(KELVA_FACTORY_E2, dir / "data/e2.rom");
    }
    const RunResult result = RunInProcess(
        "menu Button1Click\nwait 3\npress " + std::string(c.key) + "\nrelease " + c.key + "\nwait 1\n", options);
    ASSERT_EQ(result.status, 0) << result.message;
    const std::vector<uint8_t> ram = ReadBytes(dir / "data/RTC.ram");
    ASSERT_EQ(ram.size(), 256u);
    EXPECT_EQ(ram[32] | (ram[33] << 8), c.qnh) << c.key << (c.factoryE2 ? " millibar" : " inHg");
  }
}

TEST(HeadlessRun, ClockRunsFromTheGivenStartInVirtualTime) {
  TempDir dir;
  RunOptions options = Options(dir);
  options.clock = LocalDateTime{2026, 12, 31, 23, 59, 50};
  const RunResult result = RunInProcess("menu Button1Click\nwait 20\n", options);
  ASSERT_EQ(result.status, 0) << result.message;
  const std::vector<uint8_t> ram = ReadBytes(dir / "data/RTC.ram");
  ASSERT_EQ(ram.size(), 256u);
  // The time registers of the last read, once a second: about 2027-01-01
  // 00:00:10 (BCD; the day byte carries the year modulo 4 in its top bits).
  EXPECT_GE(ram[2], 0x08);
  EXPECT_LE(ram[2], 0x10);
  EXPECT_EQ(ram[3], 0x00);
  EXPECT_EQ(ram[4], 0x00);
  EXPECT_EQ(ram[5], 0x01 | (3 << 6));
  EXPECT_EQ(ram[6], 0x01);
}

TEST(HeadlessRun, EngineUnitButtonToggles) {
  for (const int clicks : {1, 2}) {
    TempDir dir;
    std::string script = "menu Button1Click\n";
    for (int i = 0; i < clicks; ++i) script += "click TForm3.Button1\nwait 0.1\n";
    const RunResult result = RunInProcess(script, Options(dir));
    ASSERT_EQ(result.status, 0) << result.message;
    EXPECT_EQ(Sensors.EngineUnitOn, clicks % 2) << clicks;
  }
}

// Handlers that pump, standing for modal windows and long operations.
uint64_t g_modalReturnedAt = 0;
void ModalRecordingTime() {
  while (!Sensors.EngineUnitOn) Host().PumpMessages();
  g_modalReturnedAt = static_cast<HeadlessHost&>(Host()).Now();
}
void NeverReturns() {
  for (;;) Host().PumpMessages();
}

// Runs the script `then` from program start after a first command that
// chooses `handler` as if it were a menu entry.
RunResult RunAfterHandler(const MainMenuEntry& handler, const std::string& then, const TempDir& dir) {
  Script script;
  ScriptError error;
  if (!ParseScript(then, script, error)) {
    ADD_FAILURE() << error.Text();
    return RunResult{2, error.Text(), 0, 0};
  }
  ScriptCommand first;
  first.kind = CommandKind::Menu;
  first.entry = &handler;
  first.line = 1;
  script.commands.insert(script.commands.begin(), first);
  ResetProgramState();
  return RunScript(script, Options(dir));
}

TEST(HeadlessRun, LaterCommandsRunInsideAPumpingHandler) {
  static const MainMenuEntry modal = {Tx::MenuFile, Tx::MenuFile, "Modal", &ModalRecordingTime, false, false};
  TempDir dir;
  g_modalReturnedAt = 0;
  const RunResult result = RunAfterHandler(modal, "wait 0.5\nclick TForm3.Button1\nwait 0.25\n", dir);
  ASSERT_EQ(result.status, 0) << result.message;
  // The handler starts at 1 ms; the wait starts in its first pump (2 ms), the
  // click 500 ms later frees it, and the close follows 250 ms after that.
  EXPECT_EQ(g_modalReturnedAt, 502u);
  EXPECT_EQ(result.virtualMs, 752u);
}

TEST(HeadlessRun, HandlerThatIgnoresTheCloseIsReported) {
  static const MainMenuEntry stuck = {Tx::MenuFile, Tx::MenuFile, "Stuck", &NeverReturns, false, false};
  TempDir dir;
  const RunResult result = RunAfterHandler(stuck, "wait 1\n", dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.message.find("did not stop within 200 s"), std::string::npos) << result.message;
  // Closed at 1002 ms (the wait started in the handler's first pump); given up
  // at the first pump beyond the limit.
  EXPECT_EQ(result.virtualMs, 1002u + 200000u + 1u);
  // The close itself happened: its files are written.
  EXPECT_EQ(ReadBytes(dir / "data/RTC.ram").size(), 256u);
}

}  // namespace
}  // namespace kelva::headless::test
