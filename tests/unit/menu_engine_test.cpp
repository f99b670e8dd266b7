// The menu engine: drawing, highlight and scrolling, edit mode, direct
// adjustment, nesting, idle time-out and the toggle lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hardware/display.h"
#include "hardware/key_port.h"
#include "instrument/core/firmware.h"
#include "instrument/menus/menu_engine.h"
#include "display_trace.h"
#include "instrument_run.h"
#include "shell/forms/main_form.h"

namespace kelva {
namespace {

// Shared by the three handlers below, so a test can read what + and - did. SetUp sets it back to
// 0.
int g_value = 0;
// The menu draws whatever the value function appends to the text buffer as the entry's value.
void ShowValue() { AppendDecimal(Lcd.TextBuffer, g_value); }
void Increase() { ++g_value; }
void Decrease() { --g_value; }

class MenuEngine : public testing::InstrumentTest {
 protected:
  void SetUp() override {
    g_value = 0;
    AllKeysReleased();
  }
  testing::DisplayTrace recorder;
};

// Bezel key numbers.
constexpr int kMenuKey = 0, kSelectKey = 1, kNextKey = 2, kPrevKey = 3, kPlusKey = 4, kMinusKey = 5;

// An entry with only a caption, a width of 0 and no handlers, so the engine has to skip every null
// handler.
MenuEntry Plain(Tx caption) { return MenuEntry{caption, 0, nullptr, nullptr, nullptr, nullptr}; }

TEST_F(MenuEngine, ThreeEntriesWrapBothWays) {
  const MenuEntry table[] = {Plain(Tx::TogglePage1), Plain(Tx::TogglePage2), Plain(Tx::TogglePage12)};
  std::vector<std::vector<int>> seen;
  auto look = [&] { seen.push_back(recorder.InverseLines()); };
  Tap(kNextKey, look);
  Tap(kNextKey, look);
  Tap(kNextKey, look);  // from the last entry to the first
  Tap(kPrevKey, look);  // from the first to the last
  Tap(kMenuKey);
  RunMenu(table, 3, false, "Title");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], std::vector<int>{6});
  EXPECT_EQ(seen[1], std::vector<int>{8});
  EXPECT_EQ(seen[2], std::vector<int>{4});
  EXPECT_EQ(seen[3], std::vector<int>{8});
  EXPECT_EQ(Lcd.DoubleHeight, 0);
}

TEST_F(MenuEngine, TwentyEntriesScrollOnlyAtTheEdges) {
  std::vector<MenuEntry> table(20, MenuEntry{Tx::Empty, 0, &ShowValue, nullptr, nullptr, nullptr});
  // Each line shows its own index through MenuDrawIndex.
  for (auto& e : table) e.ShowValue = [] { AppendDecimal(Lcd.TextBuffer, Menu.MenuDrawIndex); };
  std::string top, bottom;
  std::vector<int> inverse;
  Tap(kPrevKey, [&] { top = recorder.Line(4); bottom = recorder.Line(26); inverse = recorder.InverseLines(); });
  Tap(kMenuKey);
  RunMenu(table.data(), 20, false, "T");
  // Twelve lines fit, from 4 to 26. Prev from entry 0 wraps to entry 19, highlighted at the bottom
  // line, so the window shows entries 8 to 19.
  EXPECT_EQ(top, "8");
  EXPECT_EQ(bottom, "19");
  EXPECT_EQ(inverse, std::vector<int>{26});

  StartOver();
  for (int i = 0; i < 11; ++i) Tap(kNextKey);
  Tap(kNextKey, [&] { top = recorder.Line(4); inverse = recorder.InverseLines(); });  // entry 11 -> 12
  Tap(kMenuKey);
  RunMenu(table.data(), 20, false, "T");
  // Eleven Next presses put entry 11 on the bottom line. Moving on to entry 12 scrolls the window
  // by one, so entry 1 becomes the top line.
  EXPECT_EQ(top, "1");
  EXPECT_EQ(inverse, std::vector<int>{26});

  StartOver();
  Tap(kPrevKey);
  Tap(kPrevKey, [&] { top = recorder.Line(4); inverse = recorder.InverseLines(); });  // 19 -> 18
  Tap(kMenuKey);
  RunMenu(table.data(), 20, false, "T");
  EXPECT_EQ(top, "7");
  EXPECT_EQ(inverse, std::vector<int>{26});
}

TEST_F(MenuEngine, EditModeGatesPlusAndMinus) {
  // Entry 0 needs Select (EnterEditMode) before + and - act. Its caption width is 10.
  const MenuEntry table[] = {MenuEntry{Tx::TogglePage1, 10, &ShowValue, &EnterEditMode, &Increase, &Decrease},
                             Plain(Tx::TogglePage2)};
  std::vector<int> valuesSeen;
  testing::DisplayTrace::Screen editDraw;
  auto note = [&] { valuesSeen.push_back(g_value); };
  Tap(kPlusKey, note);                                    // + before Select: nothing
  Tap(kSelectKey, [&] { editDraw = recorder.CurrentScreen(); });  // Select: edit mode
  Tap(kPlusKey, note);                                    // + now counts
  Tap(kMinusKey, note);
  Tap(kMinusKey, note);
  Tap(kSelectKey);                                          // Select leaves edit mode
  Tap(kPlusKey, note);
  Tap(kSelectKey);
  Tap(kNextKey);                                          // Next leaves edit mode too
  Tap(kPrevKey);
  Tap(kPlusKey, note);
  Tap(kMenuKey);
  RunMenu(table, 2, false, "T");
  // + before Select leaves 0. In edit mode +, - and - give 1, 0 and -1. After Select, or after
  // Next and Prev, leave edit mode, + changes nothing.
  EXPECT_EQ(valuesSeen, (std::vector<int>{0, 1, 0, -1, -1, -1}));
  // In edit mode only the value is inverse; the caption is padded to its width.
  bool captionInverse = false, valueInverse = false;
  for (const testing::DisplayTrace::Write& w : editDraw)
    if (w.row == 32) (w.text == "Page 1    " ? captionInverse : valueInverse) = w.inverse;
  EXPECT_FALSE(captionInverse);
  EXPECT_TRUE(valueInverse);
}

TEST_F(MenuEngine, DirectAdjustActsWithoutSelect) {
  // With DirectAdjust as the Select handler, + and - act whether or not Select was pressed. + + -
  // gives 1.
  const MenuEntry table[] = {MenuEntry{Tx::Empty, 0, &ShowValue, &DirectAdjust, &Increase, &Decrease}};
  Tap(kPlusKey);
  Tap(kPlusKey);
  Tap(kSelectKey);
  Tap(kMinusKey);
  Tap(kMenuKey);
  RunMenu(table, 1, true, "T");
  EXPECT_EQ(g_value, 1);
}

int g_subMenuOpenings = 0;
const MenuEntry kSubMenu[] = {Plain(Tx::TogglePage1), Plain(Tx::TogglePage2)};
// Counts the openings and runs a nested menu, which returns when Menu is pressed inside it.
void OpenSubMenu() {
  ++g_subMenuOpenings;
  RunMenu(kSubMenu, 2, false, "Sub");
}

TEST_F(MenuEngine, MenuKeyLeavesOneLevelAndTheParentKeepsItsHighlight) {
  const MenuEntry table[] = {Plain(Tx::TogglePage1), MenuEntry{Tx::TogglePage2, 0, nullptr, &OpenSubMenu},
                             Plain(Tx::TogglePage12)};
  std::vector<int> parentHighlight, subHighlight;
  Tap(kNextKey);
  Tap(kSelectKey);                                                 // open the sub-menu
  Tap(kNextKey);                                                 // move in it
  Tap(kMenuKey, [&] { parentHighlight = recorder.InverseLines(); });      // back to the parent
  Tap(kSelectKey, [&] { subHighlight = recorder.InverseLines(); });         // open it again
  Tap(kMenuKey);
  Tap(kMenuKey);
  RunMenu(table, 3, true, "Main");
  EXPECT_EQ(g_subMenuOpenings, 2);
  EXPECT_EQ(parentHighlight, std::vector<int>{6});
  EXPECT_EQ(subHighlight, std::vector<int>{4}) << "a menu starts on its first entry";
}

TEST_F(MenuEngine, IdleTimeOutAndClosingLeaveEveryLevel) {
  const MenuEntry table[] = {MenuEntry{Tx::TogglePage2, 0, nullptr, &OpenSubMenu}};
  g_subMenuOpenings = 0;
  Tap(kSelectKey);
  long start = 0;
  // Notes the time 200 ms into the run, after Select has opened the sub-menu. The idle time-out
  // must then close both levels after between 100 and 101.5 seconds.
  actions[200] = [&] { start = ms; };
  RunMenu(table, 1, false, "Main");
  EXPECT_EQ(g_subMenuOpenings, 1);
  EXPECT_GE(ms - start, 100000);
  EXPECT_LE(ms - start, 101500);

  StartOver();
  Tap(kSelectKey);
  // A stop request closes every level within a second.
  actions[next + 500] = [] { Core.StopRequest = 1; };
  long opened = ms;
  RunMenu(table, 1, false, "Main");
  EXPECT_LT(ms - opened, 1000) << "closing the program closes the menus at once";
}

TEST_F(MenuEngine, CentredLineStartsHalfItsWidthLeftOfTheMiddle) {
  const MenuEntry table[] = {Plain(Tx::ToggleDisabled)};  // "Disabled", 8 characters
  Tap(kMenuKey);
  RunMenu(table, 1, true, "Main Menu");
  EXPECT_EQ(recorder.Column(4), 20 - (8 + 0 + 2) / 2);
  EXPECT_EQ(recorder.Line(0), "Main Menu");
}

TEST_F(MenuEngine, PageChoiceReturnsAfterFourSelects) {
  // Four Selects move item 0 through its page choices and back to the starting byte 0xE5. The
  // first of them shows "Page 2", and the fourth shows "Page 1" again.
  uint8_t options[3] = {0xE5, 0x10, 0x00};
  auto name = [](int) -> std::string_view { return "Item"; };
  std::vector<std::string> values;
  for (int i = 0; i < 4; ++i) Tap(kSelectKey, [&] { values.push_back(recorder.Line(4)); });
  Tap(kMenuKey);
  RunToggleList(name, 3, options, "Screen items enable", 0);
  EXPECT_EQ(options[0], 0xE5);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], "ItemPage 2");
  EXPECT_EQ(values[3], "ItemPage 1");

  uint16_t enables = 0x0001;
  StartOver();
  Tap(kSelectKey);
  Tap(kMenuKey);
  // With 16 items stored in a 16-bit mask, Select on item 0 clears bit 0.
  RunToggleList(name, 16, &enables, "Alarm enable setup", 1);
  EXPECT_EQ(enables, 0);
}

TEST(MenuSteps, SteppedArithmeticFollowsTheKeyStep) {
  // The host object provides Core, whose KeyStep the step functions read.
  testing::TestHost host;
  struct Case { uint8_t step; bool up; int value, bound, wrap, expected; };
  // With step 10, 95 + 10 = 105 passes 100 and wraps to 0, while 87 + 10 = 97 truncates to 90. 5 −
  // 10 falls below 0 and wraps to 250. With step 100, 1234 + 100 = 1334 truncates to 1300.
  const Case cases[] = {{10, true, 95, 100, 0, 0},  {10, true, 87, 100, 0, 90}, {10, false, 5, 0, 250, 250},
                        {1, true, 100, 100, 0, 0},  {1, true, 99, 100, 0, 100}, {100, true, 1234, 9999, 1, 1300}};
  for (const Case& c : cases) {
    Core.KeyStep = c.step;
    int result = c.up ? StepUpWrap(c.value, c.bound, c.wrap) : StepDownWrap(c.value, c.bound, c.wrap);
    EXPECT_EQ(result, c.expected) << c.value;
  }
}

}  // namespace
}  // namespace kelva
