// logo.bin of any content and length: drawn at power-on.
#include "fuzz/support/fuzz_host.h"
#include "shell/forms/main_form.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(logo_bin) {
  MemoryHost host;
  host.Put("logo.bin", data, size);
  const headless::RunResult result = RunInMemory(host, "menu Button1Click\nwait 2.5\nclose\n");
  KELVA_FUZZ_CHECK(result.status == 0);
  KELVA_FUZZ_CHECK(MainForm.SimulationRunning == 1 && MainForm.Closed);
}
