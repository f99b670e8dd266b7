// kelva-pack, the tool that puts a firmware container into a program file,
// run as a user runs it: a program carries one container at most, --replace
// swaps it, and --list says which container an update writes and how much
// room the firmware leaves for the start-up logo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

CommandRun Pack(const std::string& arguments) { return RunCommand(std::string(KELVA_PACK_EXE) + " " + arguments); }

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(KelvaPack, AProgramCarriesOneContainerAndTheListSaysWhatAnUpdateWrites) {
  TempDir dir;
  const std::string program = dir / "program", small = dir / "small.bin", big = dir / "big.bin",
                    settings = dir / "settings.bin";
  WriteText(program, std::string(3000, 'p'));
  // Firmware with the tag near its start, ending well below the logo; and
  // one whose last byte lies just below where the logo ends.
  WriteText(small, "QT000000000" + std::string(20000, '\x11'));
  std::string reaching(0x1F7F0, '\xFF');
  reaching.replace(0, 11, "QT000000000");
  reaching[0x1F7EF] = 0x22;
  WriteText(big, reaching);
  WriteText(settings, std::string(4096, '\x33'));

  CommandRun run = Pack(small + " " + settings + " " + program);
  ASSERT_EQ(run.status, 0) << run.output;
  run = Pack("--list " + program);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Count(run.output, "container at "), 1) << run.output;
  EXPECT_EQ(Count(run.output, "the firmware update writes this container"), 1) << run.output;
  EXPECT_NE(run.output.find("room for the start-up logo: " + std::to_string(0x1F7FE - 20011) + " bytes"),
            std::string::npos)
      << run.output;

  // A second container is refused; the file stays as it was.
  const std::vector<uint8_t> before = ReadBytes(program);
  run = Pack(big + " " + settings + " " + program);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("already carries a container at 3000; use --replace"), std::string::npos) << run.output;
  EXPECT_EQ(ReadBytes(program), before);

  // --replace: the program, then the new container only.
  run = Pack("--replace " + big + " " + settings + " " + program);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<uint8_t> after = ReadBytes(program);
  ASSERT_EQ(after.size(), 3000u + 13u + 0x1F7F0u + 4096u);
  EXPECT_EQ(std::string(after.begin(), after.begin() + 3000), std::string(3000, 'p'));
  run = Pack("--list " + program);
  EXPECT_EQ(Count(run.output, "container at 3000: firmware 129008 bytes"), 1) << run.output;
  EXPECT_EQ(Count(run.output, "container at "), 1) << run.output;
  EXPECT_NE(run.output.find("room for the start-up logo: 14 bytes (the built-in logo takes 1450)"),
            std::string::npos)
      << run.output;
}

}  // namespace
}  // namespace kelva::headless::test
