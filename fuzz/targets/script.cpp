// The headless runner's script parser, with the key name and date parsers.
#include <string_view>

#include "fuzz/support/fuzz_host.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(script) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  headless::Script script;
  headless::ScriptError error;
  // A script that parses must hold commands and end with close. A rejected script must report a
  // line counted from 1.
  if (headless::ParseScript(text, script, error)) {
    KELVA_FUZZ_CHECK(!script.commands.empty());
    KELVA_FUZZ_CHECK(script.commands.back().kind == headless::CommandKind::Close);
  } else {
    KELVA_FUZZ_CHECK(error.line >= 1);
  }
  // The same bytes also go to the key-name and date parsers, and their results are checked only
  // when they are accepted.
  int key = -1;
  // An accepted key name must map to an index from 0 to 7.
  if (headless::ParseKeyName(text, key)) KELVA_FUZZ_CHECK(key >= 0 && key <= 7);
  LocalDateTime time;
  if (headless::ParseLocalDateTime(text, time)) {
    KELVA_FUZZ_CHECK(time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= 31);
    KELVA_FUZZ_CHECK(time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59);
    KELVA_FUZZ_CHECK(time.second >= 0 && time.second <= 59);
  }
}
