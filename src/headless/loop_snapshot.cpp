#include "headless/loop_snapshot.h"

#include <cstring>
#include <type_traits>

#include "hardware/display.h"

namespace kelva::headless {

// Copied and compared as bytes: the padding of a copy made with memcpy is
// the padding of the original.
static_assert(std::is_trivially_copyable<CoreState>::value && std::is_trivially_copyable<KeyPortState>::value,
              "the loop's state is copied as bytes");

void LoopSnapshot::Take() {
  std::memcpy(&core_, &Core, sizeof Core);
  std::memcpy(&keys_, &Keys, sizeof Keys);
  revision_ = Lcd.Revision;
  taken_ = true;
}

bool LoopSnapshot::Unchanged() const {
  // The display's revision counts every change of its pictures, so the
  // drawing of a pass shows there.
  return taken_ && revision_ == Lcd.Revision && std::memcmp(&core_, &Core, sizeof Core) == 0 &&
         std::memcmp(&keys_, &Keys, sizeof Keys) == 0;
}

}  // namespace kelva::headless
