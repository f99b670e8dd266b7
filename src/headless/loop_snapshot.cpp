#include "headless/loop_snapshot.h"

#include <cstring>

#include "hardware/display.h"

namespace kelva::headless {

void LoopSnapshot::Take() {
  std::memcpy(&core_, &Core, sizeof Core);
  std::memcpy(&keys_, &Keys, sizeof Keys);
  revision_ = Lcd.Revision;
  taken_ = true;
}

bool LoopSnapshot::Unchanged() {
  // The display's revision counts every change of its pictures, so the
  // drawing of a pass shows there.
  const bool same = taken_ && revision_ == Lcd.Revision && std::memcmp(&core_, &Core, sizeof Core) == 0 &&
                    std::memcmp(&keys_, &Keys, sizeof Keys) == 0;
  if (!same) Take();
  return same;
}

}  // namespace kelva::headless
