// Source tables of the Development menu: the text of the positions files and
// the page tables, their number formats and line ends, the counts in the
// array headers, and the table names a chosen file gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/source_tables.h"
#include "instrument/core/settings.h"
#include "test_host.h"

namespace kelva {
namespace {

// The text cut at CR LF; every line must end with both, nothing may follow
// the last one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "text after the last line end";
    if (end == std::string::npos) break;
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in: " << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

class SourceTables : public ::testing::Test {
 protected:
  void SetUp() override { Cfg = kFactorySettings; }
  testing::TestHost host_;
};

TEST_F(SourceTables, PositionsOfTheFactoryPanel) {
  struct Case {
    const char* prefix;
    const char* loc1;
    const char* loc2;
    const char* options;
  };
  const Case cases[] = {
      {"", "ItemLocation1", "ItemLocation2", "ItemOptions"},
      {"E2", "E2ItemLocation1", "E2ItemLocation2", "E2ItemOptions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    const std::vector<std::string> lines = Lines(PositionsSource(c.prefix));
    // Three blocks of header, eight lines of entries and ");", an empty
    // line between them and none at the end.
    ASSERT_EQ(lines.size(), 3u * 10u + 2u);
    EXPECT_EQ(lines[0], std::string(c.loc1) + ": array[0..NumberOfItems-1] of TItemLocation = (");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], std::string(c.loc2) + ": array[0..NumberOfItems-1] of TItemLocation = (");
    EXPECT_EQ(lines[21], "");
    EXPECT_EQ(lines[22], std::string(c.options) + ": array[0..NumberOfItems-1] of byte = (");
    for (int end : {9, 20, 31}) EXPECT_EQ(lines[end], ");");

    // The factory layout: items 0..9 on page 1 and page 2, options of
    // items 0..9, and the unused items 70..78.
    EXPECT_EQ(lines[1],
              "(X:15;Y:0),(X:3;Y:0),(X:27;Y:0),(X:30;Y:188),(X:30;Y:146),(X:21;Y:164),(X:11;Y:209),"
              "(X:11;Y:146),(X:11;Y:179),(X:31;Y:165),");
    EXPECT_EQ(lines[12],
              "(X:25;Y:1),(X:6;Y:0),(X:30;Y:0),(X:30;Y:188),(X:19;Y:196),(X:10;Y:164),(X:0;Y:209),"
              "(X:0;Y:181),(X:0;Y:150),(X:25;Y:167),");
    EXPECT_EQ(lines[23], "55,55,23,17,17,17,17,17,17,0,");
    EXPECT_EQ(lines[8], "(X:0;Y:0),(X:0;Y:0),(X:0;Y:0),(X:0;Y:0),(X:0;Y:0),(X:0;Y:0),(X:0;Y:0),(X:0;Y:0),(X:0;Y:0)");
    EXPECT_EQ(lines[30], "0,0,0,0,0,0,0,0,0");

    // Every entry in its line: ten to a line, a comma after each but the
    // last of all.
    for (int block = 0; block < 3; ++block) {
      for (int row = 0; row < 8; ++row) {
        std::ostringstream expected;
        for (int i = row * 10; i < row * 10 + 10 && i < kNumberOfItems; ++i) {
          if (block == 2) {
            expected << int(ItemOptions[i]);
          } else {
            const TItemLocation& at = block == 0 ? ItemLocation1[i] : ItemLocation2[i];
            expected << "(X:" << int(at.X) << ";Y:" << int(at.Y) << ")";
          }
          if (i + 1 < kNumberOfItems) expected << ",";
        }
        EXPECT_EQ(lines[block * 11 + 1 + row], expected.str()) << "block " << block << " row " << row;
      }
    }
  }
}

TEST_F(SourceTables, PositionsFollowTheLiveLayout) {
  Cfg.E2ItemLocation1[78] = {39, 239};
  Cfg.E2ItemLocation2[0] = {0, 0};
  Cfg.E2ItemOptions[78] = 0xFF;
  const std::vector<std::string> lines = Lines(PositionsSource(""));
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[8].substr(lines[8].size() - 13), ",(X:39;Y:239)");
  EXPECT_EQ(lines[12].substr(0, 10), "(X:0;Y:0),");
  EXPECT_EQ(lines[30], "0,0,0,0,0,0,0,0,255");
}

TEST_F(SourceTables, EmsPageWithTheFactorySettings) {
  const std::vector<std::string> lines = Lines(EmsPageSource("layout", 1));
  // Page 1 of the factory panel shows items 3..8, 10 and 11 of the list:
  // C = 8 * 4 + 3 * 2 = 38, bound C + 26.
  const std::vector<std::string> expected = {
      "layout: array[0..64] of byte = (",
      "24, //engine monitor setting size",
      "2,2,138,2,250,0,20,80,",       // fields 41..46 (650 and 250 as low, high)
      "80,0,135,0,60,95,60,",         // fields 47..51
      "0,0,0,0,2,2,3,2,4,",           // field 52's eight bytes, field 53
      "11, //11 engine monitor items",
      "3,$01,30,188,",
      "4,$01,30,146,",
      "5,$01,21,164,",
      "9,0,",
      "10,$03,17,113,",
      "11,$01,26,113,",
      "12,0,",
      "6,$01,11,209,",
      "7,$01,11,146,",
      "8,$01,11,179,",
      "13,0,",
      "$FF);",
      "",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(SourceTables, PageEdges) {
  struct Case {
    const char* what;
    void (*arrange)();
    std::string (*source)(std::string_view, int);
    int page;
    const char* header;
    const char* line;  // a line the table must hold
  };
  const Case cases[] = {
      {"no item shown on page 1",
       [] { std::memset(Cfg.E2ItemOptions, 0, sizeof Cfg.E2ItemOptions); }, &EmsPageSource, 1,
       "t: array[0..48] of byte = (", "13,0,"},
      {"item 3, variant byte 5, at 12, 40",
       [] {
         Cfg.E2ItemOptions[3] = 0x05;
         Cfg.E2ItemLocation1[3] = {12, 40};
       },
       &EmsPageSource, 1, nullptr, "3,$05,12,40,"},
      {"page 2 takes the high nibble and the page-2 location",
       [] {
         Cfg.E2ItemOptions[4] = 0xB1;
         Cfg.E2ItemLocation2[4] = {7, 233};
       },
       &EmsPageSource, 2, nullptr, "4,$0B,7,233,"},
      {"label 49 on page 2 at 2, 200 with options 0x30",
       [] {
         Cfg.E2ItemOptions[49] = 0x30;
         Cfg.E2ItemLocation2[49] = {2, 200};
       },
       &PFlightPageSource, 2, nullptr, "0,$03,2,200,"},
      {"label 68 is numbered 19",
       [] { Cfg.E2ItemOptions[68] = 0x00; }, &PFlightPageSource, 1, nullptr, "19,0,"},
      {"nothing shown on page 2: C = 96",
       [] { std::memset(Cfg.E2ItemOptions, 0, sizeof Cfg.E2ItemOptions); }, &PFlightPageSource, 2,
       "t: array[0..98] of byte = (", "38,0,"},
      {"everything shown on page 1: C = 192",
       [] { std::memset(Cfg.E2ItemOptions, 0x01, sizeof Cfg.E2ItemOptions); }, &PFlightPageSource, 1,
       "t: array[0..194] of byte = (", "14,$01,0,0,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cfg = kFactorySettings;
    c.arrange();
    const std::vector<std::string> lines = Lines(c.source("t", c.page));
    ASSERT_FALSE(lines.empty());
    if (c.header) {
      EXPECT_EQ(lines[0], c.header);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << "no line " << c.line;
  }
}

TEST_F(SourceTables, FlightPageStructure) {
  const std::vector<std::string> lines = Lines(PFlightPageSource("flight", 2));
  ASSERT_EQ(lines.size(), 53u);
  EXPECT_EQ(lines[1], "28, //28 items");
  EXPECT_EQ(lines[30], "20, //20 labels");
  EXPECT_EQ(lines[51], "$FF);");
  EXPECT_EQ(lines[52], "");
  // Items 0, 1, 2, 14..38 in order, then the labels numbered 0..19.
  const int numbers[] = {0, 1, 2, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                         25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
  for (int i = 0; i < 28; ++i) EXPECT_EQ(lines[2 + i].substr(0, lines[2 + i].find(',')), std::to_string(numbers[i]));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lines[31 + i].substr(0, lines[31 + i].find(',')), std::to_string(i));
  // Item 0 of the factory panel on page 2: options 0x37, at 25, 1.
  EXPECT_EQ(lines[2], "0,$03,25,1,");
  // The header bound counts every value: 4 or 2 per entry.
  int values = 0;
  for (int i = 2; i < 51; ++i)
    if (i != 30) values += lines[i].find('$') != std::string::npos ? 4 : 2;
  EXPECT_EQ(lines[0], "flight: array[0.." + std::to_string(values + 2) + "] of byte = (");
}

TEST(TableNames, FromTheChosenFile) {
  struct Case {
    const char* path;
    const char* name;
    bool usable;
  };
  const Case cases[] = {
      {"/home/me/layout.pas", "layout", true},
      {"layout.pas", "layout", true},
      {"/tmp/Ems_Page1.PAS", "Ems_Page1", true},
      {"/tmp/layout.pa", "layou", true},  // the last four characters go, whatever they are
      {"/tmp/_1st.pas", "_1st", true},
      {"/tmp/my panel.pas", "my panel", false},
      {"/tmp/1st.pas", "1st", false},
      {"/tmp/my-panel.pas", "my-panel", false},
      {"/tmp/page.v2.pas", "page.v2", false},
      {"/tmp/.pas", "", false},
      {"/tmp/a.p", "", false},
      {"/tmp/begin.pas", "begin", false},
      {"/tmp/Array.pas", "Array", false},
      {"/tmp/numberofitems.pas", "numberofitems", false},
      {"/tmp/TItemLocation.pas", "TItemLocation", false},
      {"/tmp/Byte.pas", "Byte", false},
      {"/tmp/caf\xc3\xa9.pas", "caf\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableNameOfFile(c.path), c.name) << c.path;
    EXPECT_EQ(IsUsableTableName(TableNameOfFile(c.path)), c.usable) << c.path;
  }
  EXPECT_TRUE(IsUsableTableName(std::string(127, 'a')));
  EXPECT_FALSE(IsUsableTableName(std::string(128, 'a')));
}

}  // namespace
}  // namespace kelva
