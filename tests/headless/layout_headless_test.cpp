// The composed flight page of a switched-on instrument: the factory layout
// puts its labels at their places; without a settings file nothing is enabled.
#include <algorithm>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

bool Has(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// Switches the instrument on; returns the trace events after the last full
// clear of the screen (the page itself).
std::vector<std::string> SwitchOnAndTrace(const TempDir& dir) {
  std::vector<std::string> page;
  for (const TraceLine& line : RunAndReadTrace(dir, "menu Button1Click\nwait 3\n")) {
    if (line.event == "clear all") page.clear();
    page.push_back(line.event);
  }
  return page;
}

TEST(HeadlessLayout, FactoryPageDrawsItsLabelsAtTheirPlaces) {
  TempDir dir;
  WriteFactoryImage(dir);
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
