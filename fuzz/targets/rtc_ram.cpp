// RTC.ram of any content and length: loaded at start, the instrument
// switched on (the clock records, the QNH and the flight timers come from
// it) and walked through its pages.
#include <algorithm>

#include "fuzz/support/fuzz_host.h"
#include "shell/forms/main_form.h"
#include "fuzz/support/tour.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(rtc_ram) {
  MemoryHost host;
  host.Put("RTC.ram", data, size);
  const headless::RunResult result = RunInMemory(host, SwitchedOnTour() + "close\n");
  KELVA_FUZZ_CHECK(result.status == 0);
  KELVA_FUZZ_CHECK(MainForm.SimulationRunning == 1 && MainForm.Closed);
  const std::vector<uint8_t>* rtc = host.Get("RTC.ram");
  KELVA_FUZZ_CHECK(rtc && rtc->size() == 256);
  if (size != 256) {
    const std::vector<uint8_t>* kept = host.Get("RTC.ram.damaged");
    KELVA_FUZZ_CHECK(kept && kept->size() == size && std::equal(kept->begin(), kept->end(), data));
  }
}
