// The panel designer dialog and the mouse on the LCD picture: the item list,
// usage and variant changes, the move mode, picking and dragging items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hardware/e2_store.h"
#include "instrument/app/design_mode.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "shell/forms/designer_model.h"
#include "instrument/display/layout.h"
#include "instrument/menus/menu_engine.h"
#include "shell/forms/designer_form.h"
#include "shell/forms/main_form.h"
#include "shell/forms/main_menu.h"
#include "test_host.h"

namespace kelva {
namespace {

constexpr int kFuelFlow = 6;      // 62 x 28
constexpr int kCurrentTime = 21;  // 40 x 8
constexpr int kFlightTime = 22;   // 40 x 8

// Records the windows the program asks to show.
class WindowHost : public testing::TestHost {
 public:
  // Keeps every window request in order, so tests can count how often the designer was brought up.
  void ShowWindow(HostWindow which) override { shown.push_back(which); }
  std::vector<HostWindow> shown;
};

class Designer8 : public ::testing::Test {
 protected:
  // The designer acts only while the simulation runs, and the flight screen flag decides whether
  // entering the move mode also closes menus. Every item starts unused.
  void SetUp() override {
    MainForm.SimulationRunning = 1;
    Core.FlightScreenActive = 1;
    std::memset(Cfg.E2ItemOptions, 0, sizeof Cfg.E2ItemOptions);
  }

  static void Show() { ShowPanelDesigner(); }
  // Checks that the button really switched the mode on; a failed ASSERT here returns only from
  // this helper, not from the test.
  static void StartMoveMode() {
    ASSERT_EQ(Core.DesignMode, 0);
    Form8Button2Click();
    ASSERT_EQ(Core.DesignMode, 1);
  }
  // Sets one item's option byte and both page places; page 2 defaults to column 0, row 0.
  static void Place(int item, uint8_t options, TItemLocation page1, TItemLocation page2 = {}) {
    Cfg.E2ItemOptions[item] = options;
    Cfg.E2ItemLocation1[item] = page1;
    Cfg.E2ItemLocation2[item] = page2;
  }
  // Picture coordinates of an LCD pixel.
  static void Down(int x, int y) { Image2Mouse(MouseAction::Down, MouseButton::Left, x + 5, y + 5); }
  // All three mouse helpers add the same 5-pixel offset, so tests can give the LCD pixel an item
  // occupies.
  static void Move(int x, int y) { Image2Mouse(MouseAction::Move, MouseButton::Left, x + 5, y + 5); }
  static void Up(int x, int y) { Image2Mouse(MouseAction::Up, MouseButton::Left, x + 5, y + 5); }
  // Joins page 1 X, page 1 Y, page 2 X and page 2 Y with spaces; a page the item is not used on
  // shows ---.
  static std::string Edits() {
    return Designer.Edit1.str() + " " + Designer.Edit2.str() + " " + Designer.Edit3.str() + " " +
           Designer.Edit4.str();
  }

  WindowHost host;
};

// Each line pads the name with dots to 26 characters and adds the usage, judged only from bit 0
// (page 1) and bit 4 (page 2). "Altitude indicator" has 18 characters and gets 8 dots, and 0xEE
// has both bits clear, so it reads "not used".
TEST_F(Designer8, ListLinesPadTheNameWithDotsAndNameTheUsage) {
  struct Case {
    int item;
    uint8_t options;
    const char* line;
  };
  const Case cases[] = {
      {0, 0x11, "Altitude indicator........page 1+2"},
      {0, 0x0F, "Altitude indicator........page 1"},  // variant bits do not count
      {kFuelFlow, 0xF0, "Fuel Flow gauge...........page 2"},
      {9, 0x00, "Coolant temperature gauge.not used"},  // 25 characters: one dot
      {9, 0xEE, "Coolant temperature gauge.not used"},
      {40, 0x11, "Unused entry..............page 1+2"},
      {68, 0x01, "ICE label.................page 1"},
  };
  for (const Case& c : cases) {
    Cfg.E2ItemOptions[c.item] = c.options;
    FillItemList();
    ASSERT_EQ(Designer.ListCount, kNumberOfItems);
    EXPECT_EQ(Designer.ListLines[c.item].view(), c.line) << c.item << " " << int(c.options);
  }
}

// A first click without the simulation only shows a message. Once the simulation runs, the window
// opens with all items listed and none selected.
TEST_F(Designer8, ShowingTheDesignerNeedsTheSimulationAndFillsTheListOnce) {
  MainForm.SimulationRunning = 0;
  Showpaneldesignaid1Click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Simulation is not running. Cannot use this function");
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(Designer.ListCount, 0);

  MainForm.SimulationRunning = 1;
  Showpaneldesignaid1Click();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0], HostWindow::PanelDesigner);
  EXPECT_EQ(Designer.ListCount, kNumberOfItems);
  EXPECT_EQ(Designer.ListIndex, -1);

  // Shown already: brought forward, the selection stays.
  ASSERT_TRUE(SelectListBox1Line(5));
  // Clicking again while the window is shown asks the host to show it again, but keeps the list
  // and its selection.
  Showpaneldesignaid1Click();
  EXPECT_EQ(host.shown.size(), 2u);
  EXPECT_EQ(Designer.ListIndex, 5);
  // Closed and shown again: a fresh list without selection.
  Form8FormHide();
  Showpaneldesignaid1Click();
  EXPECT_EQ(Designer.ListIndex, -1);
}

// The radio index is 0 for not used, 1 for page 1, 2 for page 2 and 3 for both. X is shown as
// column times eight, so column 12 reads 96 and column 1 reads 8, and Y is shown as stored.
TEST_F(Designer8, ListClickShowsUsageAndPositionsOfBothPages) {
  struct Case {
    uint8_t options;
    int radio;
    const char* edits;
  };
  const Case cases[] = {
      {0x00, 0, "--- --- --- ---"},
      {0x03, 1, "96 50 --- ---"},
      {0x50, 2, "--- --- 8 239"},
      {0xFF, 3, "96 50 8 239"},
  };
  Show();
  for (const Case& c : cases) {
    Place(kFuelFlow, c.options, {12, 50}, {1, 239});
    ASSERT_TRUE(SelectListBox1Line(kFuelFlow));
    EXPECT_EQ(Designer.RadioIndex, c.radio) << int(c.options);
    EXPECT_EQ(Edits(), c.edits) << int(c.options);
    EXPECT_EQ(Designer.DesignerReady, 1);
  }
  // Lines outside 0 to kNumberOfItems - 1 are refused.
  EXPECT_FALSE(SelectListBox1Line(kNumberOfItems));
  EXPECT_FALSE(SelectListBox1Line(-1));
}

// In move mode a list click also selects the item for DesignStep, but only if the item is shown on
// the current page; otherwise the old selection stays.
TEST_F(Designer8, ListClickSelectsTheItemInMoveModeWhenItIsOnThePage) {
  Place(kFuelFlow, 0x01, {3, 3});
  Place(kCurrentTime, 0x10, {4, 4});
  Show();
  StartMoveMode();
  Core.SelectedItem = 0;
  SelectListBox1Line(kCurrentTime);  // page 2 only, page 1 shown
  EXPECT_EQ(Core.SelectedItem, 0);
  SelectListBox1Line(kFuelFlow);
  EXPECT_EQ(Core.SelectedItem, kFuelFlow);
}

// Choices 0 to 3 set bits 0 and 4 and keep the variant bits. 0x0B (page 1 only) with choice 2
// clears bit 0 and sets bit 4, giving 0x1A, and 0xB4 with choice 1 gives 0xA5.
TEST_F(Designer8, UsageChoiceChangesOnlyThePageBitsAndRelistsTheItem) {
  struct Case {
    uint8_t before;
    int choice;
    uint8_t after;
    const char* usage;
  };
  const Case cases[] = {
      {0x0B, 2, 0x1A, "page 2"},    // page 1 only -> page 2 only, both variants stay
      {0xB4, 1, 0xA5, "page 1"},
      {0xFF, 0, 0xEE, "not used"},
      {0xEE, 3, 0xFF, "page 1+2"},
      {0x11, 3, 0x11, "page 1+2"},
  };
  Show();
  StartMoveMode();
  for (const Case& c : cases) {
    Place(kFuelFlow, c.before, {2, 60}, {3, 70});
    ASSERT_TRUE(SelectListBox1Line(kFuelFlow));
    ASSERT_TRUE(SelectRadioGroup1Choice(c.choice));
    EXPECT_EQ(Cfg.E2ItemOptions[kFuelFlow], c.after) << int(c.before) << " choice " << c.choice;
    EXPECT_EQ(Core.SelectedItem, kFuelFlow);
    EXPECT_EQ(Designer.ListIndex, kFuelFlow) << "the line stays selected";
    EXPECT_EQ(Designer.ListLines[kFuelFlow].view(), std::string("Fuel Flow gauge...........") + c.usage);
  }
  // The fields follow the new usage.
  Place(kFuelFlow, 0x01, {2, 60}, {3, 70});
  SelectListBox1Line(kFuelFlow);
  SelectRadioGroup1Choice(2);
  EXPECT_EQ(Edits(), "--- --- 24 70");
  // A choice past 3 is refused.
  EXPECT_FALSE(SelectRadioGroup1Choice(4));
}

// Button1 adds one to the variant of the current page only, wrapping 7 to 0. Page 1 uses bits 1 to
// 3 (0x11 becomes 0x13) and page 2 uses bits 5 to 7 (0x31 becomes 0x51). An item not shown on that
// page is left alone.
TEST_F(Designer8, ChangeDisplayOptionStepsTheCurrentPageVariant) {
  struct Case {
    int page;
    uint8_t before, after;
  };
  const Case cases[] = {
      {0, 0x11, 0x13}, {0, 0x1F, 0x11},  // page-1 variant 7 -> 0, page 2 untouched
      {0, 0xEF, 0xE1},                   // page 2 variant 7 stays
      {1, 0xF1, 0x11},                   // page-2 variant 7 -> 0
      {1, 0x31, 0x51},
      {0, 0x10, 0x10},  // not on page 1: nothing
      {1, 0x0F, 0x0F},  // not on page 2: nothing
  };
  Show();
  StartMoveMode();
  for (const Case& c : cases) {
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    Place(kCurrentTime, c.before, {0, 0}, {0, 0});
    SelectListBox1Line(kCurrentTime);
    Form8Button1Click();
    EXPECT_EQ(Cfg.E2ItemOptions[kCurrentTime], c.after) << "page " << c.page << " " << int(c.before);
  }
}

TEST_F(Designer8, ChangeDisplayOptionKeepsALargerVariantOnTheScreen) {
  // Compass/heading grows from 32 x 16 to 57 x 57 with variant 1.
  Place(18, 0x01, {39, 230});
  Show();
  StartMoveMode();
  SelectListBox1Line(18);
  Form8Button1Click();
  EXPECT_EQ(Cfg.E2ItemOptions[18], 0x03);
  EXPECT_EQ(Cfg.E2ItemLocation1[18].X, (320 - 57) / 8);
  EXPECT_EQ(Cfg.E2ItemLocation1[18].Y, 240 - 57);
  EXPECT_EQ(Edits(), "256 183 --- ---");
}

// Without StartMoveMode, the usage, variant, drag and list actions must leave the settings byte
// for byte, and the selection and the mode, as they were.
TEST_F(Designer8, NothingChangesOutsideTheMoveMode) {
  Place(kFuelFlow, 0x05, {2, 60}, {3, 70});
  Show();
  SelectListBox1Line(kFuelFlow);
  Core.SelectedItem = 3;
  const Settings before = Cfg;
  // The unary + turns each captureless lambda into a plain function pointer, so all of them share
  // one type in the initializer list.
  const auto actions = {
      +[] { SelectRadioGroup1Choice(0); }, +[] { SelectRadioGroup1Choice(3); }, +[] { Form8Button1Click(); },
      +[] {
        Down(20, 70);
        Move(200, 200);
        Up(200, 200);
      },
      +[] { SelectListBox1Line(kFuelFlow); },
  };
  for (auto action : actions) {
    action();
    EXPECT_EQ(std::memcmp(&Cfg, &before, sizeof Cfg), 0);
    EXPECT_EQ(Core.SelectedItem, 3);
    EXPECT_EQ(Core.DesignMode, 0);
    EXPECT_EQ(Designer.Dragging, 0);
    // 0x05 has bit 0 set and bit 4 clear, so the kept usage is page 1.
    EXPECT_EQ(Designer.RadioIndex, 1) << "the usage choice shows the usage kept";
  }
}

TEST_F(Designer8, MoveModeButtonStartsAndEndsTheDesignMode) {
  Place(kFuelFlow, 0x01, {2, 60});
  Place(kCurrentTime, 0x10, {4, 80});
  Show();
  EXPECT_EQ(Form8Button2Caption(), "Activate move mode");

  // A selected line on the page becomes the selected item.
  SelectListBox1Line(kFuelFlow);
  Form8Button2Click();
  EXPECT_EQ(Core.DesignMode, 1);
  // Entering leaves nothing marked, so the first DesignStep draws the marker.
  EXPECT_EQ(Core.MarkedItem, 0xFF);
  EXPECT_EQ(Core.SelectedItem, kFuelFlow);
  EXPECT_EQ(Form8Button2Caption(), "End move mode");

  // Ending stores the tables in the E2 file.
  Cfg.E2ItemLocation1[kFuelFlow] = {7, 77};
  Form8Button2Click();
  EXPECT_EQ(Core.DesignMode, 0);
  EXPECT_EQ(Form8Button2Caption(), "Activate move mode");
  std::vector<uint8_t> rom;
  ASSERT_TRUE(host.ReadFile(host.Path("e2.rom"), kE2Size, rom));
  ASSERT_EQ(rom.size(), static_cast<std::size_t>(kE2Size));
  // Each item takes two bytes from FieldOffset(62) onward, column first and row second.
  EXPECT_EQ(rom[FieldOffset(62) + 2 * kFuelFlow], 7);
  EXPECT_EQ(rom[FieldOffset(62) + 2 * kFuelFlow + 1], 77);

  // A selected line not on the page: the first item is selected.
  SelectListBox1Line(kCurrentTime);
  Form8Button2Click();
  EXPECT_EQ(Core.SelectedItem, 0);

  // The Menu key ends it too, and the caption follows.
  Core.KeyCode = kKeyMenu;
  DesignStep();
  EXPECT_EQ(Core.DesignMode, 0);
  EXPECT_EQ(Form8Button2Caption(), "Activate move mode");
}

TEST_F(Designer8, MoveModeLeavesOpenMenusButNoFlagBehind) {
  // On the flight screen no menu is open: a raised flag would close the next
  // main menu at once.
  Show();
  Form8Button2Click();
  EXPECT_EQ(Menu.LeaveAllMenus, 0);
  Form8Button2Click();
  // With a menu open (not the flight screen) every menu closes.
  Core.FlightScreenActive = 0;
  Form8Button2Click();
  EXPECT_EQ(Menu.LeaveAllMenus, 1);
  // MenusMustClose follows the raised flag.
  EXPECT_TRUE(MenusMustClose());
  Form8Button2Click();
  // Ending the mode lowers the flag again, so it cannot close a menu opened later.
  EXPECT_EQ(Menu.LeaveAllMenus, 0);
}

// Without the running simulation the button neither enters the mode nor writes e2.rom.
TEST_F(Designer8, MoveModeButtonDoesNothingBeforeSwitchOn) {
  MainForm.SimulationRunning = 0;
  Form8Button2Click();
  EXPECT_EQ(Core.DesignMode, 0);
  EXPECT_FALSE(host.FileExists(host.Path("e2.rom")));
}

TEST_F(Designer8, ClickPicksTheItemUnderThePointerOnTheCurrentPage) {
  // The item is on both pages. On page 1 it sits at column 2, row 60, which covers pixels 16 to 79
  // across and 60 to 90 down for 64 x 31. On page 2 it sits at column 20, row 100, which is pixel
  // 160.
  Place(kFuelFlow, 0x11, {2, 60}, {20, 100});
  Show();
  StartMoveMode();
  struct Case {
    int page, x, y;
    bool hit;
  };
  const Case cases[] = {
      {0, 16, 60, true},   {0, 79, 90, true},   // corners of 64 x 31 at (16, 60)
      {0, 80, 70, false},  {0, 30, 91, false},  {0, 15, 70, false}, {0, 30, 59, false},
      {1, 160, 100, true}, {1, 16, 60, false},  // page 2 has its own place
  };
  for (const Case& c : cases) {
    Core.CurrentPage = static_cast<uint8_t>(c.page);
    Core.SelectedItem = 0;
    // DragItem is reset, so an earlier pick cannot change which item this press finds.
    Designer.DragItem = 0;
    Down(c.x, c.y);
    EXPECT_EQ(Designer.Dragging, c.hit ? 1 : 0) << c.page << " " << c.x << "," << c.y;
    EXPECT_EQ(Core.SelectedItem, c.hit ? kFuelFlow : 0);
    Up(c.x, c.y);
    EXPECT_EQ(Designer.Dragging, 0);
  }
  Core.CurrentPage = 0;
  Down(20, 70);
  // A hit fills the fields of both pages and sets the drag extent to the item's size.
  EXPECT_EQ(Edits(), "16 60 160 100");
  EXPECT_EQ(Designer.DragWidth, 64);
  EXPECT_EQ(Designer.DragHeight, 31);
  // Only the left button picks.
  Up(20, 70);
  Designer.DragItem = 0;
  Image2Mouse(MouseAction::Down, MouseButton::Right, 25, 75);
  EXPECT_EQ(Designer.Dragging, 0);
}

TEST_F(Designer8, OverlappingItemsArePickedInTurn) {
  // Two 40 x 8 items share column 5, row 100, covering pixels 40 to 79 and 100 to 107. Each press
  // picks the other one, going by the last DragItem, so repeated clicks reach both.
  Place(kCurrentTime, 0x01, {5, 100});
  Place(kFlightTime, 0x01, {5, 100});
  Show();
  StartMoveMode();
  const int expected[] = {kCurrentTime, kFlightTime, kCurrentTime, kFlightTime};
  for (int item : expected) {
    Down(44, 103);
    Up(44, 103);
    EXPECT_EQ(Core.SelectedItem, item);
    EXPECT_EQ(Designer.DragItem, item);
  }
}

TEST_F(Designer8, DraggingSnapsToColumnsAndKeepsTheItemOnTheScreen) {
  struct Case {
    int x, y;  // LCD pixel under the pointer
    uint8_t column, row;
  };
  // The pointer's x is divided by 8 and rounded down (100 and 103 give column 12), and y is the
  // row. Both are clamped so the 64 x 31 item stays on screen: rows go up to 240 - 31 = 209,
  // columns up to 32, and negative pointers give 0.
  const Case cases[] = {
      {100, 50, 12, 50},  {103, 208, 12, 208},  // bottom row 238
      {100, 209, 12, 209}, {100, 230, 12, 209}, {100, 500, 12, 209},  // 31 high: row 209 at most
      {258, 0, 32, 0},                                                    // 8 x 32 + 64 = 320
      {319, 0, 32, 0},    {2000, 2000, 32, 209},                          // right edge: largest column that fits
      {-30, -30, 0, 0},
  };
  Place(kFuelFlow, 0x01, {0, 0});
  Show();
  StartMoveMode();
  // Pressing at (1, 1) grabs the item near its top-left corner.
  Down(1, 1);
  ASSERT_EQ(Designer.Dragging, 1);
  for (const Case& c : cases) {
    Move(c.x, c.y);
    EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].X, c.column) << c.x << "," << c.y;
    EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].Y, c.row) << c.x << "," << c.y;
    EXPECT_EQ(Designer.Edit1.view(), std::to_string(8 * c.column));
    EXPECT_EQ(Designer.Edit2.view(), std::to_string(c.row));
  }
  Up(0, 0);
  Move(80, 80);
  EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].X, 0) << "released: moves change nothing";
  // Page 2 moves its own location only.
  Core.CurrentPage = 1;
  // On page 2 the item sits at column 0, row 0, so (1, 1) picks it, and Move(40, 40) gives column
  // 5, row 40 in the page 2 table only.
  Place(kFuelFlow, 0x10, {9, 9}, {0, 0});
  Down(1, 1);
  Move(40, 40);
  EXPECT_EQ(Cfg.E2ItemLocation2[kFuelFlow].X, 5);
  EXPECT_EQ(Cfg.E2ItemLocation2[kFuelFlow].Y, 40);
  EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].X, 9);
}

// Ending the mode with the Menu key while the button is still down stops the drag, so a later move
// leaves the item at 0, 0.
TEST_F(Designer8, DragEndsWhenTheMoveModeEndsUnderTheButton) {
  Place(kFuelFlow, 0x01, {0, 0});
  Show();
  StartMoveMode();
  Down(1, 1);
  Core.KeyCode = kKeyMenu;
  DesignStep();
  Move(100, 100);
  EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].X, 0);
  EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].Y, 0);
  EXPECT_EQ(Designer.Dragging, 0);
}

// A press on empty space at (300, 10), away from both items, keeps the width and height of the
// last picked item (64 x 31) and keeps it selected.
TEST_F(Designer8, MissKeepsTheMarkersExtent) {
  Place(kFuelFlow, 0x01, {0, 0});
  Place(kCurrentTime, 0x01, {20, 200});
  Show();
  StartMoveMode();
  Down(1, 1);
  Up(1, 1);
  ASSERT_EQ(Layout.ItemWidth, 64);
  Down(300, 10);
  EXPECT_EQ(Layout.ItemWidth, 64);
  EXPECT_EQ(Layout.ItemHeight, 31);
  EXPECT_EQ(Core.SelectedItem, kFuelFlow);
}

}  // namespace
}  // namespace kelva
