// e2.rom of any content and length: loaded at start, then the instrument
// switched on and walked through its pages and menus.
#include "fuzz/support/fuzz_host.h"
#include "shell/forms/main_form.h"
#include "fuzz/support/tour.h"
#include "hardware/e2_store.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(e2_rom) {
  MemoryHost host;
  host.Put("e2.rom", data, size);
  const headless::RunResult result = RunInMemory(host, SwitchedOnTour() + "close\n");
  KELVA_FUZZ_CHECK(result.status == 0);
  KELVA_FUZZ_CHECK(MainForm.SimulationRunning == 1 && MainForm.Closed);
  // The image file is written whole or not at all; a file of another size
  // is kept aside as it was.
  if (const std::vector<uint8_t>* e2 = host.Get("e2.rom")) KELVA_FUZZ_CHECK(e2->size() == kE2Size);
  if (size != kE2Size) {
    const std::vector<uint8_t>* kept = host.Get("e2.rom.damaged");
    KELVA_FUZZ_CHECK(kept && kept->size() == size && std::equal(kept->begin(), kept->end(), data));
  }
}
