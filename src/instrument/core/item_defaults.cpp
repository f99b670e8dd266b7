// The factory layout: where every screen item stands on page 1 and page 2 and
// how it is shown. Items not listed stay at (0, 0) / (0, 0) and not shown.
#include "instrument/core/settings.h"

namespace kelva {
namespace {

struct DefaultPlacement {
  uint8_t item;
  TItemLocation page1;
  TItemLocation page2;
  uint8_t options;
};

// item, page 1 (X, Y), page 2 (X, Y), options byte. Every item ends on the
// last pixel row at most, where the clamp at power-on leaves it: the RPM dial
// (76 rows) stands at row 164 and the fuel-flow gauge (31 rows) at row 209 on
// both pages, so that the panel a user saves, downloads or uploads is the
// factory panel byte for byte.
constexpr DefaultPlacement kFactoryLayout[] = {
    {0, {15, 0}, {25, 1}, 0x37},    {1, {3, 0}, {6, 0}, 0x37},
    {2, {27, 0}, {30, 0}, 0x17},    {3, {30, 188}, {30, 188}, 0x11},
    {4, {30, 146}, {19, 196}, 0x11}, {5, {21, 164}, {10, 164}, 0x11},
    {6, {11, 209}, {0, 209}, 0x11}, {7, {11, 146}, {0, 181}, 0x11},
    {8, {11, 179}, {0, 150}, 0x11}, {9, {31, 165}, {25, 167}, 0x00},
    {10, {17, 113}, {31, 154}, 0x13}, {11, {26, 113}, {20, 154}, 0x11},
    {12, {21, 129}, {0, 0}, 0x00},  {14, {0, 0}, {12, 1}, 0x13},
    {15, {9, 4}, {15, 22}, 0x10},   {16, {9, 60}, {15, 79}, 0x30},
    {17, {9, 110}, {15, 104}, 0x30}, {18, {12, 85}, {18, 1}, 0x10},
    {19, {3, 174}, {14, 10}, 0x05}, {20, {5, 206}, {14, 26}, 0x05},
    {21, {4, 182}, {8, 133}, 0x31}, {22, {4, 125}, {17, 133}, 0x33},
    {23, {3, 198}, {33, 9}, 0x35},  {24, {4, 223}, {33, 104}, 0x31},
    {25, {4, 215}, {0, 120}, 0x01}, {26, {4, 232}, {0, 224}, 0x01},
    {27, {21, 224}, {0, 31}, 0x30}, {28, {0, 224}, {0, 8}, 0x32},
    {29, {4, 151}, {0, 78}, 0x35},  {30, {4, 159}, {0, 101}, 0x35},
    {31, {19, 30}, {26, 132}, 0x35}, {32, {7, 30}, {19, 1}, 0x05},
    {33, {4, 190}, {0, 54}, 0x35},  {34, {24, 80}, {18, 123}, 0x05},
    {35, {13, 80}, {0, 17}, 0x05},  {36, {37, 80}, {12, 121}, 0x03},
    {37, {0, 0}, {34, 130}, 0x30},  {49, {0, 173}, {20, 11}, 0x05},
    {50, {0, 207}, {20, 33}, 0x05}, {51, {0, 182}, {9, 124}, 0x15},
    {52, {0, 130}, {17, 124}, 0x39}, {53, {0, 199}, {35, 0}, 0x15},
    {54, {0, 223}, {34, 95}, 0x15}, {55, {0, 215}, {0, 168}, 0xE1},
    {56, {0, 231}, {0, 136}, 0xE1}, {57, {0, 191}, {0, 46}, 0x11},
    {58, {0, 136}, {0, 23}, 0x5E},  {59, {28, 123}, {0, 0}, 0x1E},
    {60, {0, 151}, {0, 69}, 0x11},  {61, {0, 159}, {0, 93}, 0x91},
    {62, {15, 0}, {3, 3}, 0xE3},    {63, {3, 0}, {5, 1}, 0xE3},
    {64, {7, 22}, {1, 1}, 0x03},    {65, {19, 22}, {26, 124}, 0x33},
    {66, {27, 0}, {1, 1}, 0x03},    {67, {0, 0}, {33, 122}, 0x10},
};

struct DefaultTables {
  TItemLocation page1[kNumberOfItems] = {};
  TItemLocation page2[kNumberOfItems] = {};
  uint8_t options[kNumberOfItems] = {};
};

constexpr DefaultTables MakeDefaultTables() {
  DefaultTables t{};
  for (const DefaultPlacement& p : kFactoryLayout) {
    t.page1[p.item] = p.page1;
    t.page2[p.item] = p.page2;
    t.options[p.item] = p.options;
  }
  return t;
}

constexpr DefaultTables kTables = MakeDefaultTables();

}  // namespace

const TItemLocation (&ItemLocation1)[kNumberOfItems] = kTables.page1;
const TItemLocation (&ItemLocation2)[kNumberOfItems] = kTables.page2;
const uint8_t (&ItemOptions)[kNumberOfItems] = kTables.options;

}  // namespace kelva
