// The screen item model: extents, clamping, layout scripts, the update list and
// the full redraw with its labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display_trace.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/item_names.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "instrument/display/readouts.h"
#include "test_host.h"

namespace kelva {
namespace {

// Options byte of an item shown on one page (0 or 1) with variant v.
uint8_t Shown(int page, int v) { return static_cast<uint8_t>(page == 0 ? 0x01 | (v << 1) : 0x10 | (v << 5)); }

// A graphics-layer text with its pixel position; == lets EXPECT_EQ compare whole vectors of them.
struct GraphText {
  int x, y;
  std::string text;
  bool operator==(const GraphText& o) const { return x == o.x && y == o.y && text == o.text; }
};
// Found by gtest through argument lookup, so a failed comparison prints the text and position
// instead of raw bytes.
void PrintTo(const GraphText& t, std::ostream* os) { *os << '"' << t.text << "\" at (" << t.x << ", " << t.y << ")"; }

class LayoutTest : public ::testing::Test {
 protected:
  // The trace is cleared and installed for each test; TearDown removes it so no later drawing
  // writes into a trace that no longer exists.
  void SetUp() override {
    trace.Clear();
    SetDisplayTraceSink(&trace);
  }
  void TearDown() override { SetDisplayTraceSink(nullptr); }

  // Builds the factory image, copies it into the live image and loads every field, which is the
  // same path a freshly written factory file takes.
  static void LoadFactorySettings() {
    BuildDefaultE2(true);
    std::memcpy(E2Store.E2Image, SettingsStore.BuiltImage, kE2Size);
    E2LoadAll();
  }
  // Options 0 clear the shown bits of both pages (bit 0 and bit 4), so every item is hidden on
  // both.
  static void HideEverything() { std::memset(Cfg.E2ItemOptions, 0, sizeof Cfg.E2ItemOptions); }
  // Returns a reference, so a test can both set and read the location of the page it names.
  static TItemLocation& At(int page, int item) {
    return page == 0 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
  }
  // Copies the first UpdateCount entries, which include the closing nullptr entry.
  static std::vector<ItemRoutine> UpdateList() {
    return std::vector<ItemRoutine>(Layout.UpdateList, Layout.UpdateList + Layout.UpdateCount);
  }

  testing::TestHost host;
  // The graphics texts since the last clear of the whole screen.
  std::vector<GraphText> Graphs() const {
    std::vector<GraphText> out;
    for (const testing::DisplayTrace::Graph& g : trace.GraphsSinceScreenClear()) out.push_back({g.x, g.y, g.text});
    return out;
  }

  testing::DisplayTrace trace;
};

// The options byte holds page 1 in its low nibble (bit 0 shown, bits 1 to 3 variant) and page 2 in
// its high nibble; 0x37 gives variant 3 on page 1 and variant 1 on page 2. Worked heights: EGT
// variant 0 is 22 plus 8 per channel, so 4 channels give 54 and none give 22. CHT counts of 13 and
// 200 both give 38, that is two channels.
TEST_F(LayoutTest, ExtentsFollowTheVariantOfThePageConsidered) {
  struct Case {
    int item;
    uint8_t options;
    int page;
    int egt, cht;
    int width, height;
  };
  const Case cases[] = {
      {3, Shown(0, 0), 0, 4, 2, 80, 54},    // EGT: 8 per channel, then the value
      {3, Shown(0, 1), 0, 4, 2, 80, 30},    // variant bit 0: one line and the value
      {3, Shown(0, 3), 0, 12, 2, 80, 30},
      {3, Shown(0, 0), 0, 0, 2, 80, 22},
      {4, Shown(0, 0), 0, 2, 12, 80, 118},  // CHT
      {4, Shown(0, 0), 0, 2, 13, 80, 38},   // two-sensor arrangement: 2 channels
      {4, Shown(0, 0), 0, 2, 200, 80, 38},
      {4, Shown(1, 1), 1, 2, 6, 80, 30},
      {4, Shown(1, 1), 0, 2, 6, 80, 70},    // page 1 has variant 0
      {0, 0x37, 0, 2, 2, 92, 112},          // page 1 variant 3
      {0, 0x37, 1, 2, 2, 92, 122},          // page 2 variant 1
      {0, Shown(0, 6), 0, 2, 2, 93, 25},    // (6 and 3) = 2: the box and its thick frame
      {1, Shown(0, 2), 0, 2, 2, 51, 25},
      {1, Shown(0, 3), 0, 2, 2, 92, 112},
      {2, Shown(0, 0), 0, 2, 2, 56, 120},
      {5, Shown(0, 0), 0, 2, 2, 60, 76},    // the quarter dial and its digits
      {5, Shown(0, 1), 0, 2, 2, 64, 31},
      {5, Shown(0, 2), 0, 2, 2, 103, 123},
      {5, Shown(0, 7), 0, 2, 2, 103, 123},
      {6, Shown(0, 0), 0, 2, 2, 64, 31},    // small gauges: the value below the bar
      {13, 0, 0, 2, 2, 64, 31},             // hidden items still have an extent
      {16, Shown(0, 1), 0, 2, 2, 79, 17},
      {17, Shown(0, 0), 0, 2, 2, 80, 9},
      {18, Shown(0, 0), 0, 2, 2, 32, 16},
      {18, Shown(0, 1), 0, 2, 2, 57, 57},
      {25, Shown(0, 0), 0, 2, 2, 40, 8},
      {37, Shown(0, 1), 0, 2, 2, 40, 16},
      {38, Shown(0, 0), 0, 2, 2, 64, 16},   // the warning is double height
      {19, Shown(0, 0), 0, 2, 2, 48, 8},
      {19, Shown(0, 1), 0, 2, 2, 48, 16},   // double-height digits
      {31, Shown(1, 3), 1, 2, 2, 40, 16},
      {38, Shown(0, 1), 0, 2, 2, 64, 16},
      {34, Shown(0, 1), 0, 2, 2, 36, 8},    // unit words have one height
      {49, Shown(0, 0), 0, 2, 2, 24, 8},    // "DALT": 6 per character
      {49, Shown(0, 1), 0, 2, 2, 28, 8},    // + 4 with variant bit 0
      {52, Shown(1, 1), 1, 2, 2, 40, 8},    // "FLIGHT"
      {53, Shown(0, 2), 0, 2, 2, 18, 8},    // "GCR"
      {40, 0xFF, 0, 2, 2, 0, 0},            // unused numbers
      {70, 0xFF, 0, 2, 2, 0, 0},
  };
  // The channel counts are set on each pass because ItemExtent reads them for EGT and CHT.
  for (const Case& c : cases) {
    Cfg.E2ItemOptions[c.item] = c.options;
    Cfg.E2EgtChannels = static_cast<uint8_t>(c.egt);
    Cfg.E2ChtChannels = static_cast<uint8_t>(c.cht);
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    ItemExtent(c.item);
    EXPECT_EQ(Layout.ItemWidth, c.width) << "item " << c.item << " options " << int(c.options);
    EXPECT_EQ(Layout.ItemHeight, c.height) << "item " << c.item << " options " << int(c.options);
  }
}

// The current page is set to the other page, so clamping must use each page's own variant and then
// put CurrentPage back. Worked: item 6 is 31 high, so row 230 becomes 209 (240 - 31). Item 0 is 92
// wide: column 28 ends at pixel 316, while column 29 would end at 324, past 320.
TEST_F(LayoutTest, ClampingKeepsItemsOnTheScreenWithEachPagesVariants) {
  struct Case {
    int item;
    uint8_t options;
    int page;
    int x, y;
    int expectX, expectY;
  };
  const Case cases[] = {
      {6, 0x11, 0, 11, 230, 11, 209},   // 31 high: ends on the last row
      {6, 0x11, 1, 11, 230, 11, 209},
      {6, 0x11, 0, 11, 212, 11, 209},
      {6, 0x11, 0, 11, 209, 11, 209},
      {6, 0x00, 0, 11, 239, 11, 209},   // hidden items too
      {3, 0x03, 0, 30, 200, 30, 200},   // EGT page 1 variant 1: 30 high
      {3, 0x03, 1, 30, 200, 30, 186},   // page 2 variant 0: 54 high
      {18, 0x13, 0, 12, 200, 12, 183},  // compass page 1 variant 1: 57 x 57
      {18, 0x13, 1, 12, 200, 12, 200},  // page 2 variant 0: 32 x 16
      {0, 0x11, 0, 35, 0, 28, 0},       // 92 wide: the largest column that fits
      {0, 0x11, 1, 35, 0, 28, 0},
      {0, 0x11, 0, 28, 0, 28, 0},
      {5, 0x15, 0, 39, 10, 27, 10},     // RPM variant 2: 102 wide
      {62, 0x03, 0, 39, 239, 37, 232},  // "ALT" with variant bit 0: 22 x 8
      {45, 0x00, 0, 60, 250, 39, 239},  // unused: back into the table's range
  };
  for (const Case& c : cases) {
    // Four channels fix the EGT page 2 variant 0 extent at 54, so row 200 clamps to 186.
    Cfg.E2EgtChannels = 4;
    Cfg.E2ItemOptions[c.item] = c.options;
    At(c.page, c.item) = {static_cast<uint8_t>(c.x), static_cast<uint8_t>(c.y)};
    Core.CurrentPage = static_cast<uint8_t>(1 - c.page);
    ClampItemLocations();
    EXPECT_EQ(At(c.page, c.item).X, c.expectX) << "item " << c.item << " page " << c.page;
    EXPECT_EQ(At(c.page, c.item).Y, c.expectY) << "item " << c.item << " page " << c.page;
    EXPECT_EQ(Core.CurrentPage, 1 - c.page) << "the current page is restored";
  }
}

// Forty channels give a height of 22 + 8 * 40 = 342, taller than 240 rows, so the row is clamped
// to 0 instead of going negative.
TEST_F(LayoutTest, ItemTallerThanTheScreenStartsAtTheTop) {
  // A damaged channel count must not wrap the row around.
  Cfg.E2EgtChannels = 40;
  Cfg.E2ItemOptions[3] = 0x11;
  Cfg.E2ItemLocation1[3] = {30, 100};
  ClampItemLocations();
  EXPECT_EQ(Cfg.E2ItemLocation1[3].Y, 0);
}

TEST_F(LayoutTest, LayoutScriptsReplaceOnlyThePagesHalf) {
  const uint8_t script[] = {
      2,                   // items
      3, 0x03, 30, 150,    // EGT shown, variant 1, at (30, 150)
      9, 0x00,             // coolant hidden
      2,                   // labels
      0, 0x05, 5, 100,     // label 0 (item 49) shown, variant 2
      19, 0x00,            // label 19 (item 68) hidden
  };
  // ResetProgramState starts each page afresh; options 0xFF and locations (1, 2) mark every entry
  // the script must not touch.
  for (int page = 0; page < 2; ++page) {
    ResetProgramState();
    std::memset(Cfg.E2ItemOptions, 0xFF, sizeof Cfg.E2ItemOptions);
    for (int item = 0; item < kNumberOfItems; ++item) Cfg.E2ItemLocation1[item] = Cfg.E2ItemLocation2[item] = {1, 2};
    ApplyLayoutScript(script, page);
    // The other page's nibble stays at F from the 0xFF fill; only this page's half takes the
    // script's options.
    const uint8_t kept = page == 0 ? 0xF0 : 0x0F;
    auto half = [page](uint8_t nibble) { return static_cast<uint8_t>(page == 0 ? nibble : nibble << 4); };
    EXPECT_EQ(Cfg.E2ItemOptions[3], kept | half(0x03)) << page;
    EXPECT_EQ(Cfg.E2ItemOptions[9], kept | half(0x00)) << page;
    EXPECT_EQ(Cfg.E2ItemOptions[49], kept | half(0x05)) << page;
    EXPECT_EQ(Cfg.E2ItemOptions[68], kept | half(0x00)) << page;
    EXPECT_EQ(Cfg.E2ItemOptions[4], 0xFF) << "items without an entry keep their settings";
    EXPECT_EQ(At(page, 3).X, 30);
    EXPECT_EQ(At(page, 3).Y, 150);
    EXPECT_EQ(At(page, 49).X, 5);
    EXPECT_EQ(At(page, 49).Y, 100);
    EXPECT_EQ(At(page, 9).X, 1) << "a hidden entry keeps its location";
    EXPECT_EQ(At(1 - page, 3).X, 1) << "the other page's table is untouched";
    EXPECT_EQ(At(1 - page, 49).Y, 2);
  }
}

TEST_F(LayoutTest, LayoutScriptWithoutLabelListChangesNoLabel) {
  // The bytes after 255 would move label 0 if they were read.
  const uint8_t script[] = {1, 5, 0x01, 21, 165, 255, 1, 0, 0x01, 9, 9};
  std::memset(Cfg.E2ItemOptions, 0x11, sizeof Cfg.E2ItemOptions);
  ApplyLayoutScript(script, 0);
  EXPECT_EQ(Cfg.E2ItemOptions[5], 0x11);
  EXPECT_EQ(Cfg.E2ItemLocation1[5].X, 21);
  EXPECT_EQ(Cfg.E2ItemLocation1[5].Y, 165);
  // Label locations stay at their reset value of 0, which shows that the bytes after 255 were not
  // applied.
  for (int item = kFirstLabelItem; item < kNumberOfItems; ++item) {
    EXPECT_EQ(Cfg.E2ItemOptions[item], 0x11) << item;
    EXPECT_EQ(Cfg.E2ItemLocation1[item].X, 0) << item;
  }
}

TEST_F(LayoutTest, FactoryUpdateListHasInstrumentsThenReadoutsInOrder) {
  struct Case {
    int page;
    std::vector<ItemRoutine> readouts;
  };
  const Case cases[] = {
      {0,
       {UpdateDensityAlt, UpdateAirPressure, UpdateClock, UpdateFlightTime, UpdateAirDistance, UpdateGlideRatio,
        UpdateTas, UpdateFuelRange, UpdateEndurance, UpdateVoltage, UpdateAmbientTemp, UpdateStopwatch}},
      {1,
       {UpdateGForce, UpdateHobbs, UpdateMaintenance, UpdateClock, UpdateFlightTime, UpdateGlideRatio,
        UpdateFuelRange, UpdateEndurance, UpdateAmbientTemp, UpdateStopwatch}},
  };
  // The readout order of the factory pages differs from this table, so the expected order comes
  // from the redraw, not from here.
  const ItemRoutine allReadouts[] = {UpdateDensityAlt, UpdateAirPressure, UpdateClock,      UpdateFlightTime,
                                     UpdateGlideRatio, UpdateAmbientTemp, UpdateAirDistance, UpdateVoltage,
                                     UpdateMaintenance, UpdateHobbs,      UpdateFuelRange,   UpdateEndurance,
                                     UpdateTas,        UpdateStopwatch,   UpdateGForce,      UpdateIce};
  auto isReadout = [&](ItemRoutine r) {
    return std::find(std::begin(allReadouts), std::end(allReadouts), r) != std::end(allReadouts);
  };
  LoadFactorySettings();
  for (const Case& c : cases) {
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    FullRedraw();
    std::vector<ItemRoutine> list = UpdateList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), nullptr) << "the list ends with the empty entry";
    list.pop_back();
    auto firstReadout = std::find_if(list.begin(), list.end(), isReadout);
    EXPECT_TRUE(std::none_of(list.begin(), firstReadout, isReadout));
    EXPECT_EQ(std::vector<ItemRoutine>(firstReadout, list.end()), c.readouts) << "page " << c.page + 1;
  }
}

TEST_F(LayoutTest, PageWithoutItemsSaysNoInstrumentsEnabled) {
  LoadFactorySettings();
  HideEverything();
  FullRedraw();
  // With nothing shown, the list holds only the closing nullptr, so UpdateCount is 1.
  EXPECT_EQ(Layout.UpdateCount, 1);
  EXPECT_EQ(Layout.UpdateList[0], nullptr);
  EXPECT_TRUE(trace.Wrote("No instruments enabled", 9, 80, true));
}

TEST_F(LayoutTest, ItemOfPageTwoOnlyIsAbsentFromPageOne) {
  HideEverything();
  // Options 0x10 set only the page 2 shown bit, so the item uses E2ItemLocation2 and is left out
  // of page 1.
  Cfg.E2ItemOptions[21] = 0x10;  // current time, page 2 only
  Cfg.E2ItemLocation2[21] = {8, 133};
  FullRedraw();
  EXPECT_EQ(UpdateList(), std::vector<ItemRoutine>{nullptr});
  EXPECT_TRUE(trace.Wrote("No instruments enabled", 9, 80, true));
  Core.CurrentPage = 1;
  FullRedraw();
  EXPECT_EQ(UpdateList(), (std::vector<ItemRoutine>{UpdateClock, nullptr}));
  EXPECT_FALSE(trace.Wrote("No instruments enabled", 9, 80, true));
}

TEST_F(LayoutTest, SettingAVariantKeepsTheOtherPage) {
  struct Case {
    uint8_t options;
    int page;
    uint8_t variant;
    uint8_t expected;
  };
  // SetItemVariant replaces only the current page's three variant bits and leaves the shown bit as
  // it was. Worked: 0x37 cleared of bits 1 to 3 is 0x31, and variant 5 adds 0x0A, giving 0x3B. On
  // page 2, 0x11 with 5 << 5 = 0xA0 gives 0xB1.
  const Case cases[] = {
      {0xFF, 0, 0, 0xF1}, {0x00, 0, 7, 0x0E}, {0x37, 0, 5, 0x3B},
      {0xFF, 1, 0, 0x1F}, {0x11, 1, 5, 0xB1}, {0x37, 1, 0, 0x17},
  };
  for (const Case& c : cases) {
    Cfg.E2ItemOptions[0] = c.options;
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    SetItemVariant(0, c.variant);
    EXPECT_EQ(Cfg.E2ItemOptions[0], c.expected) << int(c.options) << " page " << c.page;
    EXPECT_EQ(ItemVariant(0), c.variant);
  }
}

TEST_F(LayoutTest, LabelsAreDrawnAtTheirPlacesShiftedByVariantBitZero) {
  HideEverything();
  Cfg.E2ItemOptions[49] = 0x01 | 0x30;  // DALT: page 1 variant 0, page 2 variant 1
  Cfg.E2ItemLocation1[49] = {3, 100};
  Cfg.E2ItemLocation2[49] = {20, 11};
  Cfg.E2ItemOptions[62] = 0x03;         // ALT: page 1 variant 1
  Cfg.E2ItemLocation1[62] = {15, 0};
  Cfg.E2ItemOptions[67] = 0x10;         // GFORCE: page 2 only
  Cfg.E2ItemLocation2[67] = {33, 122};
  struct Case {
    int page;
    std::vector<GraphText> expected;
  };
  // Labels are drawn at pixel x = 8 * column, plus 4 with variant bit 0: ALT at column 15 with
  // variant 1 gives 124, DALT at column 20 gives 164.
  const Case cases[] = {
      {0, {{24, 100, "DALT"}, {124, 0, "ALT"}}},
      {1, {{164, 11, "DALT"}, {264, 122, "GFORCE"}}},
  };
  for (const Case& c : cases) {
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    FullRedraw();
    EXPECT_EQ(Graphs(), c.expected) << "page " << c.page + 1;
  }
}

TEST_F(LayoutTest, DualPanelSlaveWithoutDataShowsOnlyItsMessage) {
  LoadFactorySettings();
  struct Case {
    bool dualPanel, master, dataMissing;
    bool slave, message;
  };
  const Case cases[] = {
      {true, false, true, true, true},
      {true, false, false, true, false},
      {true, true, true, false, false},
      {false, false, true, false, false},  // dual panel switched off again
  };
  for (const Case& c : cases) {
    // The slave flag is set before every redraw; it stays set only with option bit 18 on and bit 9
    // off.
    Air.DualPanelSlave = 1;
    // Only bits 18 and 9 are changed; the other factory option bits stay as loaded.
    Cfg.E2OptionBits = (Cfg.E2OptionBits & ~((1u << 18) | (1u << 9))) | (c.dualPanel ? 1u << 18 : 0) |
                       (c.master ? 1u << 9 : 0);
    Air.MasterDataMissing = c.dataMissing ? 1 : 0;
    FullRedraw();
    EXPECT_EQ(Air.DualPanelSlave, c.slave ? 1 : 0);
    EXPECT_EQ(trace.Wrote("Multi screen slave - no data feed", 0, 80, true), c.message);
    if (c.message) {
      EXPECT_EQ(UpdateList(), std::vector<ItemRoutine>{nullptr});
      EXPECT_TRUE(Graphs().empty()) << "no label on the no-data screen";
    } else {
      EXPECT_GT(Layout.UpdateCount, 1);
    }
  }
}

TEST_F(LayoutTest, FullRedrawStartsFromAFreshDrawingState) {
  HideEverything();
  Cfg.E2FuelKFactor = 7000;
  // The cache is zeroed and the pen state spoiled first, so the 255s, pen on and line width 1
  // prove that the redraw reset them.
  std::memset(Prim.BarCache, 0, sizeof Prim.BarCache);
  Lcd.PenOn = 0;
  Lcd.LineWidth = 3;
  FullRedraw();
  // The divisor is ten times E2FuelKFactor: 7000 gives 70000.
  EXPECT_EQ(Air.InjectorDivisor, 70000u);
  for (uint8_t bar : Prim.BarCache) EXPECT_EQ(bar, 255);
  EXPECT_EQ(trace.screenClears.size(), 1u);
  EXPECT_EQ(Lcd.PenOn, 1);
  EXPECT_EQ(Lcd.LineWidth, 1);
}

TEST_F(LayoutTest, ItemTextsGoToTheItemsPlace) {
  Cfg.E2ItemOptions[21] = 0x13;  // page 1 variant 1: double height
  Cfg.E2ItemLocation1[21] = {4, 182};
  Cfg.E2ItemOptions[22] = 0x10;  // page 2 only
  // The load must succeed for an item shown on the current page; the draw calls below use the
  // location it loaded.
  ASSERT_TRUE(LoadItemLocation(21));
  Lcd.TextBuffer.assign("12:34");
  DrawItemText(21);
  EXPECT_TRUE(trace.Wrote("12:34", 4, 182, true));
  // The graphics text goes to pixel x = 8 * 4 = 32; item 22 is hidden on page 1, so it adds
  // nothing.
  DrawItemGraphText(21);
  DrawItemGraphText(22);
  EXPECT_EQ(Graphs(), (std::vector<GraphText>{{32, 182, "12:34"}}));
}

TEST_F(LayoutTest, NamesAndLabelSlots) {
  const std::pair<int, const char*> names[] = {
      {0, "Altitude indicator"}, {31, "Local pressure (QNH)"}, {38, "ICE warn"}, {39, "Unused entry"},
      {48, "Unused entry"},      {49, "Density alt label"},    {68, "ICE label"}, {78, "Unused entry"},
  };
  for (auto [item, name] : names) EXPECT_EQ(ItemName(item), name) << item;
  // Label slots count from item 49, so slot 3 is item 52, "FLIGHT"; slot 20 is past the last label
  // and is empty.
  EXPECT_EQ(LabelText(3).view(), "FLIGHT");
  EXPECT_EQ(LabelText(19).view(), "ICE");
  EXPECT_TRUE(LabelText(20).empty());
}

}  // namespace
}  // namespace kelva
