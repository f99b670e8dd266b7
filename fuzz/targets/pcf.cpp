// A panel configuration file of any content and length, loaded into the
// running instrument through the menu, the pages and menus walked with it,
// and the panel saved again.
#include "fuzz/support/fuzz_host.h"
#include "shell/forms/main_form.h"
#include "fuzz/support/tour.h"
#include "link/panel_file.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(pcf) {
  MemoryHost host;
  host.Put("in.pcf", data, size);
  const std::string script = std::string("menu Button1Click\nwait 3\nmenu Loadpanellayout1Click ") + kFolder +
                             "in.pcf\nwait 0.5\n" + Tap("next") + Tap("next") + Tap("menu") + Tap("select") +
                             Tap("menu") + Tap("menu") + "wait 0.5\nmenu Savepanellayout1Click " + kFolder +
                             "out.pcf\nclose\n";
  const headless::RunResult result = RunInMemory(host, script);
  KELVA_FUZZ_CHECK(result.status == 0);
  KELVA_FUZZ_CHECK(MainForm.SimulationRunning == 1 && MainForm.Closed);
  const std::vector<uint8_t>* saved = host.Get("out.pcf");
  KELVA_FUZZ_CHECK(saved && saved->size() == kPanelFileSize);
  // The file chosen for loading is only read.
  const std::vector<uint8_t>* loaded = host.Get("in.pcf");
  KELVA_FUZZ_CHECK(loaded && loaded->size() == size && std::equal(loaded->begin(), loaded->end(), data));
}
