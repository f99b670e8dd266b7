// The design mode of the main loop: marking, picking, moving and restyling
// items with the bezel keys, and leaving it with the Menu key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display_trace.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/key_port.h"
#include "instrument/app/design_mode.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/designer_model.h"
#include "instrument/display/layout.h"
#include "instrument_run.h"
#include "shell/forms/main_form.h"

namespace kelva {
namespace {

// Builds an option byte that shows an item on one page with variant v: page 0 sets bit 0 and puts
// v in bits 1 to 3, page 1 sets bit 4 and puts v in bits 5 to 7. So Shown(0, 1) is 0x03 and
// Shown(1, 1) is 0x30, and or-ing two results shows the item on both pages.
uint8_t Shown(int page, int v) { return static_cast<uint8_t>(page == 0 ? 0x01 | (v << 1) : 0x10 | (v << 5)); }

// A double-height text "text @column,row" written since the screen was last
// cleared.
bool HasDoubleHeight(const testing::DisplayTrace& trace, const std::string& line) {
  // Each write is rebuilt into the same "text @column,row" form and compared whole, so column and
  // row must match as well as the text. Writes before the last screen clear are not looked at,
  // which lets a test see that a redraw dropped a marker.
  for (const testing::DisplayTrace::Write& w : trace.WritesSinceScreenClear())
    if (w.doubleHeight && w.text + " @" + std::to_string(w.column) + "," + std::to_string(w.row) == line) return true;
  return false;
}

class DesignMode : public testing::InstrumentTest {
 protected:
  void SetUp() override {
    // Each test starts with an empty trace that receives every display write, and with no item
    // shown on either page, so only the items a test enables can be found or marked.
    trace.Clear();
    SetDisplayTraceSink(&trace);
    std::memset(Cfg.E2ItemOptions, 0, sizeof Cfg.E2ItemOptions);
  }

  // As the "Move screen items" menu entry enters the mode.
  static void Enter(uint8_t selected = 0) {
    // DesignMode 1 hands DesignStep to the design handling. MarkedItem 0xFF means nothing is
    // marked yet, so the first step marks the selected item, or the next one shown on the page.
    Core.DesignMode = 1;
    Core.MarkedItem = 0xFF;
    Core.SelectedItem = selected;
  }
  // Runs exactly one DesignStep with the given key; a keyStep above 1 is used below as a held key,
  // which changes how far a move key goes.
  static void Step(uint8_t key, uint8_t keyStep = 1) {
    Core.KeyCode = key;
    Core.KeyStep = keyStep;
    DesignStep();
  }
  // Returns a reference into the page 1 or page 2 location table, so tests can both set and check
  // the place of one item on either page.
  static TItemLocation& At(int page, int item) {
    return page == 0 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
  }

  testing::DisplayTrace trace;
};

// Horizontal fields show the column times eight (21 gives 168, 25 gives 200) and vertical fields
// the row as stored; page 1 fills Edit1 and Edit2, page 2 fills Edit3 and Edit4. The name goes to
// row 192 for an item at y 120 or less, and to row 16 for one further down.
TEST_F(DesignMode, MarkerNamesTheItemInTheFreeHalfAndShowsItsPosition) {
  struct Case {
    int page, item, x, y;
    const char* marker;
    const char* horizontal;
    const char* vertical;
  };
  const Case cases[] = {
      {0, 5, 21, 165, "Item: RPM gauge @5,16", "168", "165"},        // lower half: name at line 2
      {0, 0, 15, 120, "Item: Altitude indicator @5,192", "120", "120"},  // upper half: line 24
      {1, 0, 25, 1, "Item: Altitude indicator @5,192", "200", "1"},
      {1, 68, 0, 230, "Item: ICE label @5,16", "0", "230"},
  };
  for (const Case& c : cases) {
    // Clears the designer fields, so each case can check that the other page's fields stay empty.
    ResetDesignerModel();
    Cfg.E2ItemOptions[c.item] = Shown(c.page, 0);
    At(c.page, c.item) = {static_cast<uint8_t>(c.x), static_cast<uint8_t>(c.y)};
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    Enter(static_cast<uint8_t>(c.item));
    Step(kKeyNone);
    EXPECT_TRUE(HasDoubleHeight(trace, c.marker)) << c.marker;
    // The marker name is written in double height, but the display is back in normal height
    // afterwards.
    EXPECT_EQ(Lcd.DoubleHeight, 0);
    EXPECT_EQ(Core.MarkedItem, c.item);
    const DesignerEditText& h = c.page == 0 ? Designer.Edit1 : Designer.Edit3;
    const DesignerEditText& v = c.page == 0 ? Designer.Edit2 : Designer.Edit4;
    EXPECT_EQ(h.view(), c.horizontal);
    EXPECT_EQ(v.view(), c.vertical);
    EXPECT_TRUE((c.page == 0 ? Designer.Edit3 : Designer.Edit1).empty()) << "the other page's fields stay";
    // Hides the item again, so the next case sees only its own item.
    Cfg.E2ItemOptions[c.item] = 0;
  }
}

TEST_F(DesignMode, MarkerIsACrossedRectangleAroundTheItem) {
  // Hobbs meter in double height: 56 x 16 at pixel (80, 100); a readout draws
  // nothing until the update list runs, so the graphics layer holds the marker.
  Cfg.E2ItemOptions[28] = Shown(0, 1);
  Cfg.E2ItemLocation1[28] = {10, 100};
  Enter(28);
  Step(kKeyNone);
  // Column 10 is pixel 80. A size of 56 x 16 puts the corners at x 80 and 136 and y 100 and 116,
  // with the side midpoints at x 108 and y 108.
  const std::pair<int, int> outline[] = {{80, 100}, {136, 100}, {136, 116}, {80, 116},
                                         {108, 100}, {108, 116}, {80, 108}, {136, 108}};
  for (auto [x, y] : outline) EXPECT_EQ(GraphPixel(x, y), kBlack) << x << "," << y;
  int crossings = 0;
  // Rows 101 to 115 leave out the top and bottom edges, so only the two diagonals can be black in
  // column 95.
  for (int y = 101; y < 116; ++y) crossings += GraphPixel(95, y) == kBlack;
  EXPECT_EQ(crossings, 2) << "both diagonals cross column 95 once";
  // One pixel past the right edge stays clear, so the outline is not drawn too wide.
  EXPECT_NE(GraphPixel(137, 100), kBlack);
}

// Items 5, 20 and 60 are on page 1 and item 30 is only on page 2, so the order on page 1 is 5, 20,
// 60. Next from 60 wraps to 5, Prev from 5 wraps to 60, and 30 is passed over.
TEST_F(DesignMode, NextAndPrevWrapAroundAndSkipItemsOffThePage) {
  for (int item : {5, 20, 60}) Cfg.E2ItemOptions[item] = 0x01;
  Cfg.E2ItemOptions[30] = 0x10;  // page 2 only
  struct Case {
    uint8_t start, key, expected;
  };
  const Case cases[] = {
      {60, kKeyNext, 5}, {5, kKeyPrev, 60}, {5, kKeyNext, 20}, {20, kKeyNext, 60}, {60, kKeyPrev, 20},
  };
  for (const Case& c : cases) {
    Enter(c.start);
    // The first step marks the start item. The key step then only changes SelectedItem, and the
    // marker follows at the step after.
    Step(kKeyNone);
    ASSERT_EQ(Core.MarkedItem, c.start);
    Step(c.key);
    EXPECT_EQ(Core.SelectedItem, c.expected) << int(c.start) << " key " << int(c.key);
    Step(kKeyNone);
    EXPECT_EQ(Core.MarkedItem, c.expected) << "the new item is marked at the next step";
  }
}

// Entering with an item that is not shown makes the first step search forward for the next shown
// item: 6 finds 20, and from 21 or 78 the search wraps round to 5.
TEST_F(DesignMode, MarkMovesOnToTheNextItemOfThePage) {
  Cfg.E2ItemOptions[5] = 0x01;
  Cfg.E2ItemOptions[20] = 0x01;
  const std::pair<uint8_t, uint8_t> cases[] = {{6, 20}, {21, 5}, {78, 5}};
  for (auto [start, expected] : cases) {
    Enter(start);
    Step(kKeyNone);
    EXPECT_EQ(Core.SelectedItem, expected) << int(start);
    EXPECT_EQ(Core.MarkedItem, expected) << int(start);
  }
}

// With no item enabled, every key ends with the search having tried all kNumberOfItems items once.
// The mode stays on, and a message replaces the marker instead of the step looping for ever.
TEST_F(DesignMode, EmptyPageGivesUpInsteadOfLooping) {
  for (uint8_t key : {kKeyNone, kKeyNext, kKeyPrev, kKeyPlus, kKeyContrastUp}) {
    Enter(10);
    Step(key);
    EXPECT_EQ(Core.ItemScanCount, kNumberOfItems) << int(key);
    EXPECT_EQ(Core.DesignMode, 1);
    EXPECT_TRUE(HasDoubleHeight(trace, "No instruments enabled @9,80")) << int(key);
  }
}

TEST_F(DesignMode, MoveKeysStopAtTheScreenEdges) {
  struct Case {
    int item, variant, x, y;
    uint8_t key, keyStep;
    int expectX, expectY;
  };
  // Plus and Minus move one column right or left, ContrastDown moves one pixel up and ContrastUp
  // one pixel down. A held ContrastUp (keyStep 10) moves 8 pixels only while the whole step fits:
  // 199 goes to 207, but 200 stays at 200 instead of being clamped.
  const Case cases[] = {
      {0, 0, 27, 0, kKeyPlus, 1, 28, 0},  // 92 wide: x < 39 - 11
      {0, 0, 28, 0, kKeyPlus, 1, 28, 0},
      {5, 2, 26, 0, kKeyPlus, 1, 27, 0},  // 102 wide, the widest item
      {5, 2, 27, 0, kKeyPlus, 1, 27, 0},
      {6, 0, 5, 0, kKeyMinus, 1, 4, 0},
      {6, 0, 0, 0, kKeyMinus, 1, 0, 0},
      {6, 0, 5, 10, kKeyContrastDown, 10, 5, 9},  // up: always one pixel
      {6, 0, 5, 0, kKeyContrastDown, 1, 5, 0},
      {6, 0, 5, 206, kKeyContrastUp, 1, 5, 207},  // 31 high: y < 239 - 1 - 31
      {6, 0, 5, 207, kKeyContrastUp, 1, 5, 207},
      {6, 0, 5, 199, kKeyContrastUp, 10, 5, 207},  // held key: 8 pixels, y < 239 - 8 - 31
      {6, 0, 5, 200, kKeyContrastUp, 10, 5, 200},
  };
  // Each case runs on both pages. The other page's place is set to {1, 1} and must not move, and
  // the key must be consumed so it is not handled again.
  for (int page = 0; page < 2; ++page) {
    for (const Case& c : cases) {
      Core.CurrentPage = static_cast<uint8_t>(page);
      // Only the current page's bit is set, with the case's variant, since the variant decides the
      // item's size and so the edge limit.
      Cfg.E2ItemOptions[c.item] = Shown(page, c.variant);
      At(page, c.item) = {static_cast<uint8_t>(c.x), static_cast<uint8_t>(c.y)};
      At(1 - page, c.item) = {1, 1};
      Enter(static_cast<uint8_t>(c.item));
      Step(kKeyNone);
      Step(c.key, c.keyStep);
      EXPECT_EQ(At(page, c.item).X, c.expectX) << "item " << c.item << " page " << page << " key " << int(c.key);
      EXPECT_EQ(At(page, c.item).Y, c.expectY) << "item " << c.item << " page " << page << " key " << int(c.key);
      EXPECT_EQ(At(1 - page, c.item).X, 1);
      EXPECT_EQ(Core.KeyCode, kKeyNone);
      EXPECT_EQ(Core.MarkedItem, c.item) << "marked again at its new place";
      Cfg.E2ItemOptions[c.item] = 0;
    }
  }
}

// Select steps the page 1 variant by one, wrapping 7 to 0, and pulls the item up when the new size
// would leave the screen. Variant 0 is 54 high, so y 210 becomes 240 - 54 = 186, while variants 1
// and 5 are 30 high and y 188 or 200 stays.
TEST_F(DesignMode, SelectStepsTheVariantAndClamps) {
  Cfg.E2EgtChannels = 4;  // EGT: 54 high, 30 with variant bit 0
  struct Case {
    int variant, y;
    int expectVariant, expectY;
  };
  const Case cases[] = {{7, 210, 0, 186}, {0, 188, 1, 188}, {4, 200, 5, 200}};
  for (const Case& c : cases) {
    // The item is on both pages, page 2 with variant 1 at y 210, to show that only the page 1 half
    // of the byte and the page 1 place change.
    Cfg.E2ItemOptions[3] = static_cast<uint8_t>(Shown(0, c.variant) | Shown(1, 1));
    Cfg.E2ItemLocation1[3] = {30, static_cast<uint8_t>(c.y)};
    Cfg.E2ItemLocation2[3] = {30, 210};
    Enter(3);
    Step(kKeyNone);
    Step(kKeySelect);
    EXPECT_EQ(Cfg.E2ItemOptions[3], Shown(0, c.expectVariant) | Shown(1, 1)) << c.variant;
    EXPECT_EQ(Cfg.E2ItemLocation1[3].Y, c.expectY) << c.variant;
    EXPECT_EQ(Cfg.E2ItemLocation2[3].Y, 210) << "page 2 keeps its variant 1 and its place";
    EXPECT_EQ(Core.MarkedItem, 3);
    EXPECT_EQ(Core.KeyCode, kKeyNone);
  }
}

TEST_F(DesignMode, MenuStoresTheTablesAndLeavesTheMode) {
  Cfg.E2ItemOptions[0] = 0x01;
  Cfg.E2ItemLocation1[0] = {15, 0};
  Enter(0);
  Step(kKeyNone);
  // Plus first moves the item from column 15 to 16, so the stored file must hold the changed
  // place, not the one from before entry.
  Step(kKeyPlus);
  Step(kKeyMenu);
  EXPECT_EQ(Core.DesignMode, 0);
  EXPECT_EQ(Core.KeyCode, kKeyNone) << "the Menu key does not open the main menu as well";
  std::vector<uint8_t> file;
  ASSERT_TRUE(host.ReadFile(host.Path("e2.rom"), kE2Size, file));
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kE2Size));
  EXPECT_EQ(file[178], 16);  // E2ItemLocation1[0].X
  EXPECT_EQ(file[494], 0x01);  // E2ItemOptions[0]
  EXPECT_FALSE(HasDoubleHeight(trace, "Item: Altitude indicator @5,192")) << "the page is redrawn without the marker";
}

TEST_F(DesignMode, BezelKeysMoveItemsInTheRunningInstrument) {
  BuildDefaultE2(true);
  // The firmware's E2 store starts from the default image, so the Menu key's write-back can be
  // checked in E2Image at the end.
  std::memcpy(E2Store.E2Image, SettingsStore.BuiltImage, kE2Size);
  uint8_t contrast = 0;
  // At tick 2500 the mode is entered directly and the contrast is recorded. The presses that
  // follow go through the normal key handling of the running instrument.
  actions[2500] = [&] {
    Enter(0);
    contrast = Core.LcdContrast;
  };
  Press(2600, 7);  // contrast up = move down in design mode
  Press(2900, 7);
  Press(3200, 4);  // + = move right
  Press(3500, 0);  // Menu: store and leave
  RunUntil(4000);
  EXPECT_EQ(Cfg.E2ItemLocation1[0].X, 16);
  EXPECT_EQ(Cfg.E2ItemLocation1[0].Y, 2);
  EXPECT_EQ(Core.LcdContrast, contrast) << "contrast keys belong to the design mode";
  EXPECT_EQ(Core.DesignMode, 0);
  // Bytes 178 and 179 hold item 0's page 1 column and row, so the Menu key wrote the moved place
  // into the store.
  EXPECT_EQ(E2Store.E2Image[178], 16);
  EXPECT_EQ(E2Store.E2Image[179], 2);
}

}  // namespace
}  // namespace kelva
