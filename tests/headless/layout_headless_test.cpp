// The composed flight page of a switched-on instrument: the factory layout
// puts its labels at their places; without a settings file nothing is enabled.
#include <filesystem>
#include <sstream>

#include "hardware/e2_store.h"
#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

// Trace events after the last full clear of the screen (the page itself).
std::vector<std::string> PageEvents(const std::string& tracePath) {
  std::vector<std::string> events;
  std::istringstream in(ReadText(tracePath));
  std::string line;
  while (std::getline(in, line)) {
    const std::string event = line.substr(line.find(' ') + 1);
    if (event == "clear all") events.clear();
    events.push_back(event);
  }
  return events;
}

bool Has(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

std::vector<std::string> SwitchOnAndTrace(const TempDir& dir) {
  RunOptions options;
  options.dataDir = dir / "data";
  options.tracePath = dir / "trace.txt";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  const RunResult result = RunInProcess("menu Button1Click\nwait 3\n", options);
  EXPECT_EQ(result.status, 0) << result.message;
  return PageEvents(dir / "trace.txt");
}

TEST(HeadlessLayout, FactoryPageDrawsItsLabelsAtTheirPlaces) {
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  BuildDefaultE2(true);
  const std::vector<uint8_t> image(E2Store.BuiltImage, E2Store.BuiltImage + kE2Size);
  WriteText(dir / "data/e2.rom", std::string(image.begin(), image.end()));

  const std::vector<std::string> page = SwitchOnAndTrace(dir);
  const char* labels[] = {
      "gtext 0 173 1 \"DALT\"",  "gtext 0 207 1 \"BARO\"",  "gtext 0 130 1 \"FLIGHT\"",
      "gtext 0 215 1 \"TRIP\"",  "gtext 124 0 1 \"ALT\"",   "gtext 28 0 1 \"ASI\"",  // variant bit 0: 4 to the right
      "gtext 60 22 1 \"TAS\"",   "gtext 156 22 1 \"QNH\"",  "gtext 220 0 1 \"VSI\"",
  };
  for (const char* label : labels) EXPECT_TRUE(Has(page, label)) << label;
  EXPECT_FALSE(Has(page, "gtext 0 136 1 \"MAINT\"")) << "page 2 only";
  EXPECT_FALSE(Has(page, "text 9 80 1 0 \"No instruments enabled\""));
}

TEST(HeadlessLayout, WithoutSettingsFileNoInstrumentIsEnabled) {
  TempDir dir;
  const std::vector<std::string> page = SwitchOnAndTrace(dir);
  EXPECT_TRUE(Has(page, "text 9 80 1 0 \"No instruments enabled\""));
}

}  // namespace
}  // namespace kelva::headless::test
