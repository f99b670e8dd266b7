// A copy of the state that the application's idle loop steers by (its
// flags and counters, the key port, the display's revision), so that the
// headless host can tell that a loop pass left it as it found it: a pass
// that changed none of it did nothing more than take over what the pump
// that began it delivered (the sensor records and the like are taken over
// at the start of a pass, so everything after that in the pass saw them
// already), and every further pass without news would be the same again
// until something comes due. Kept small on purpose: it is taken and
// compared at every idle pump of a quiet loop.
#pragma once

#include <cstdint>

#include "hardware/key_port.h"
#include "instrument/core/firmware.h"

namespace kelva::headless {

class LoopSnapshot {
 public:
  // Takes the state as it is now.
  void Take();
  // The state is the same as when last taken.
  bool Unchanged() const;

 private:
  CoreState core_;
  KeyPortState keys_;
  uint32_t revision_ = 0;
  bool taken_ = false;
};

}  // namespace kelva::headless
