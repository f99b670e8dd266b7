// A copy of the state that the application's idle loop steers by (its
// flags and counters, the key port, the display's revision) and of the
// sensor mailbox whose arrival flags a pass clears when it takes over what
// the host's events delivered, so that the headless host can tell that a
// loop pass left it as it found it: a pass that changed none of it did
// nothing, and every further pass without news would be the same again
// until something comes due. Kept small on purpose: it is taken and
// compared at every idle pump of a quiet loop.
#pragma once

#include <cstdint>

#include "hardware/key_port.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/firmware.h"

namespace kelva::headless {

class LoopSnapshot {
 public:
  // Takes the state as it is now.
  void Take();
  // The state is the same as when last taken.
  bool Unchanged() const;

 private:
  static constexpr std::size_t kBytes = sizeof(CoreState) + sizeof(KeyPortState) + sizeof(SensorMailboxState);
  alignas(8) uint8_t bytes_[kBytes] = {};
  uint32_t revision_ = 0;
  bool taken_ = false;
};

}  // namespace kelva::headless
