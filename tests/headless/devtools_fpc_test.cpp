// The generated source tables compile: the positions files and one page table
// of each kind, written through the Development menu, wrapped in a small
// program that declares TItemLocation and NumberOfItems, compiled with Free
// Pascal and run; the program prints the arrays, which must hold the layout
// the instrument had.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "headless_test_support.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

// The Free Pascal compiler on the PATH, or "".
std::string FindFpc() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/fpc";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

const char* const kProgram =
    "program check;\n"
    "type\n"
    "  TItemLocation = record\n"
    "    X: byte;\n"
    "    Y: byte;\n"
    "  end;\n"
    "const\n"
    "  NumberOfItems = 79;\n"
    "{$I Itemlocations.pas}\n"
    "{$I E2Itemlocations.pas}\n"
    "{$I ems.pas}\n"
    "{$I flight.pas}\n"
    "var\n"
    "  i: integer;\n"
    "begin\n"
    "  for i := 0 to NumberOfItems - 1 do\n"
    "    writeln(ItemLocation1[i].X, ' ', ItemLocation1[i].Y, ' ', ItemLocation2[i].X, ' ', ItemLocation2[i].Y, ' ',\n"
    "            ItemOptions[i], ' ', E2ItemLocation1[i].X, ' ', E2ItemLocation1[i].Y, ' ', E2ItemLocation2[i].X, ' ',\n"
    "            E2ItemLocation2[i].Y, ' ', E2ItemOptions[i]);\n"
    "  write(High(ems) + 1);\n"
    "  for i := 0 to High(ems) do write(' ', ems[i]);\n"
    "  writeln;\n"
    "  write(High(flight) + 1);\n"
    "  for i := 0 to High(flight) do write(' ', flight[i]);\n"
    "  writeln;\n"
    "end.\n";

// The values of a page table: the item entries of `items` (numbered from
// `base`) on page `page`.
void AddEntries(std::vector<int>& values, std::initializer_list<int> items, int base, int page) {
  for (int item : items) {
    values.push_back(item - base);
    const uint8_t options = Cfg.E2ItemOptions[item];
    if (!(options & (page == 1 ? 0x01 : 0x10))) {
      values.push_back(0);
      continue;
    }
    const TItemLocation at = page == 1 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
    values.insert(values.end(), {page == 1 ? options & 0x0F : options >> 4, at.X, at.Y});
  }
}

std::vector<int> ReadInts(std::istream& in) {
  std::string line;
  std::getline(in, line);
  std::istringstream numbers(line);
  std::vector<int> out;
  int n = 0;
  while (numbers >> n) out.push_back(n);
  return out;
}

TEST(GeneratedSource, CompilesWithFreePascal) {
  const std::string fpc = FindFpc();
  if (fpc.empty())
    GTEST_SKIP() << "Free Pascal (fpc, Debian package fp-compiler) is not installed; "
                    "./scripts/install-deps.sh installs it";

  TempDir dir;
  WriteFactoryImage(dir);
  WriteText(dir / "data/KMRTVW.Q57", "");
  const std::string work = dir / "work";
  std::filesystem::create_directories(work);
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(work.c_str()), 0);
  // The factory panel after switch-on: items and labels shown on both pages,
  // others left out.
  const RunResult result = RunTraced(dir,
                                     "menu Button1Click\n"
                                     "wait 3\n"
                                     "menu Button6Click\n"
                                     "menu Button9Click " + work + "/ems.pas\n"
                                     "menu Button12Click " + work + "/flight.pas\n"
                                     "close\n");
  ASSERT_EQ(::chdir(previous), 0);
  ASSERT_EQ(result.status, 0) << result.message;

  WriteText(work + "/check.pas", kProgram);
  const std::string command = "'" + fpc + "' -vew -FE'" + work + "' -Fi'" + work + "' '" + work + "/check.pas' > '" +
                              work + "/fpc.log' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(work + "/fpc.log");
  ASSERT_EQ(std::system(("'" + work + "/check' > '" + work + "/out.txt'").c_str()), 0);

  std::istringstream out(ReadText(work + "/out.txt"));
  for (int i = 0; i < kNumberOfItems; ++i) {
    const std::vector<int> row = ReadInts(out);
    const std::vector<int> expected = {Cfg.E2ItemLocation1[i].X, Cfg.E2ItemLocation1[i].Y, Cfg.E2ItemLocation2[i].X,
                                       Cfg.E2ItemLocation2[i].Y, Cfg.E2ItemOptions[i]};
    std::vector<int> both = expected;
    both.insert(both.end(), expected.begin(), expected.end());
    EXPECT_EQ(row, both) << "item " << i;
  }

  // EMS page 1: its length, the engine monitor settings (fields 41..53) and
  // the eleven items.
  std::vector<int> ems = {24};
  for (int field = 41; field <= 53; ++field)
    for (int b = 0; b < E2FieldTable[field].length; ++b) ems.push_back(FieldBytes(Cfg, field)[b]);
  ems.push_back(11);
  AddEntries(ems, {3, 4, 5, 9, 10, 11, 12, 6, 7, 8, 13}, 0, 1);
  ems.push_back(0xFF);
  ems.insert(ems.begin(), static_cast<int>(ems.size()));
  EXPECT_EQ(ReadInts(out), ems);

  // PFlight page 2: 28 items and 20 labels.
  std::vector<int> flight = {28};
  AddEntries(flight, {0, 1, 2, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}, 0, 2);
  flight.push_back(20);
  AddEntries(flight, {49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68}, 49, 2);
  flight.push_back(0xFF);
  flight.insert(flight.begin(), static_cast<int>(flight.size()));
  EXPECT_EQ(ReadInts(out), flight);
}

}  // namespace
}  // namespace kelva::headless::test
