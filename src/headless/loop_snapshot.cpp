#include "headless/loop_snapshot.h"

#include <cstring>
#include <type_traits>

#include "hardware/display.h"

namespace kelva::headless {

namespace {

// Copied and compared as bytes: the padding of a copy made with memcpy is
// the padding of the original.
static_assert(std::is_trivially_copyable<CoreState>::value && std::is_trivially_copyable<KeyPortState>::value &&
                  std::is_trivially_copyable<SensorMailboxState>::value,
              "the loop's state is copied as bytes");

constexpr std::size_t kCoreAt = 0;
constexpr std::size_t kKeysAt = kCoreAt + sizeof(CoreState);
constexpr std::size_t kMailboxAt = kKeysAt + sizeof(KeyPortState);

}  // namespace

void LoopSnapshot::Take() {
  std::memcpy(bytes_ + kCoreAt, &Core, sizeof Core);
  std::memcpy(bytes_ + kKeysAt, &Keys, sizeof Keys);
  std::memcpy(bytes_ + kMailboxAt, &Mailbox, sizeof Mailbox);
  revision_ = Lcd.Revision;
  taken_ = true;
}

bool LoopSnapshot::Unchanged() const {
  // The display's revision counts every change of its pictures, so the
  // drawing of a pass shows there.
  return taken_ && revision_ == Lcd.Revision && std::memcmp(bytes_ + kCoreAt, &Core, sizeof Core) == 0 &&
         std::memcmp(bytes_ + kKeysAt, &Keys, sizeof Keys) == 0 &&
         std::memcmp(bytes_ + kMailboxAt, &Mailbox, sizeof Mailbox) == 0;
}

}  // namespace kelva::headless
