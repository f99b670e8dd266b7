// A broken property in a fuzz run: a finding, kept by libFuzzer as a crash
// input.
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/fuzz_host.h"

namespace kelva::fuzz {

void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

}  // namespace kelva::fuzz
