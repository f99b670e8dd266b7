// The bootloader's replies of any content during a firmware update: the
// update window opened, the replies arriving while the program listens for
// them, "Update now" (or "Full program", first input byte odd) clicked as
// soon as it is enabled.
#include <string>

#include "fuzz/support/fuzz_host.h"
#include "link/firmware_update.h"
#include "link/link.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(bootloader) {
  if (size == 0) return;
  const bool fullProgram = data[0] & 1;
  // Bit 1: the bytes also arrive while nothing is awaited (and are lost).
  const bool ungated = data[0] & 2;
  MemoryHost host;
  host.files[kProgramFile] = ProgramWithContainer();
  if (fullProgram) host.Put("KMRTVW.Q57", nullptr, 0);
  host.incoming.assign(data + 1, data + size);
  // Gated, one byte a millisecond, so that the gate is asked before each.
  host.bytesPerMs = ungated ? 8 : 1;
  host.accepting = [ungated] {
    if (ungated) return true;
    return Link.BootMode && (Link.BootState < 4 || (Link.BootState == 6 && Link.BootExpected > 0));
  };
  bool clicked = false;
  host.afterPump = [&clicked, fullProgram] {
    if (clicked || !Updater.Button1Enabled) return;
    clicked = true;
    if (fullProgram && Updater.Button2Visible)
      Form7Button2Click();
    else
      Form7Button1Click();
  };
  // Long enough for every byte to arrive (one a millisecond at most) and
  // the last reply's time-out to run out.
  const std::string script = "menu UpgradechangeKelvafirmware1Click\nwait " + std::to_string(4 + size / 900) + "\nclose\n";
  const headless::RunResult result = RunInMemory(host, script);
  KELVA_FUZZ_CHECK(result.status == 0);
}
