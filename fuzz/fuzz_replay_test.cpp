// Replays the seed corpus and every kept finding of each fuzz target in the
// ordinary test build, so that the sanitizer build covers them without
// clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_host.h"

namespace kelva::fuzz {

namespace {
struct PropertyBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

void Fail(const char* what) { throw PropertyBroken(what); }

namespace {

// Gathers the target's files from its corpus and regressions folders under KELVA_FUZZ_DIR,
// skipping absent folders and names that start with a dot.
std::vector<std::filesystem::path> InputsOf(const std::string& target) {
  std::vector<std::filesystem::path> inputs;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path folder = std::filesystem::path(KELVA_FUZZ_DIR) / kind / target;
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
  }
  // Sorting gives a fixed replay order. Under one base folder, corpus files come before
  // regressions files.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SeedsAndFindingsKeepTheirProperties) {
  const std::string target = GetParam();
  const std::vector<std::filesystem::path> inputs = InputsOf(target);
  // EXPECT rather than ASSERT, so an empty list is reported and the loop below simply runs
  // nothing.
  EXPECT_FALSE(inputs.empty()) << "no seed corpus for " << target;
  for (const std::filesystem::path& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      Targets().at(target)(bytes.data(), bytes.size());
    } catch (const PropertyBroken& broken) {
      // A failure is recorded without stopping the test, so every remaining input still runs and
      // each broken one is named by its path.
      ADD_FAILURE() << path << ": " << broken.what();
    }
  }
}

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const auto& [name, function] : Targets()) names.push_back(name);
  return names;
}

// Each instance is named after its target, which is an identifier because the registration macro
// stringizes it.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

}  // namespace
}  // namespace kelva::fuzz
