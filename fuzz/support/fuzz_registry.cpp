/*
 * Holds the name-to-function table that replay builds fill and list.
 */
#include "fuzz/support/fuzz_host.h"

namespace kelva::fuzz {

namespace {
// Built on first use, so registrations made at static initialization find it ready.
std::map<std::string, TargetFunction>& Table() {
  static std::map<std::string, TargetFunction> table;
  return table;
}
}  // namespace

const std::map<std::string, TargetFunction>& Targets() { return Table(); }

bool RegisterTarget(const char* name, TargetFunction function) {
  Table()[name] = function;
  return true;
}

}  // namespace kelva::fuzz
