// A headless design session: the designer drags an item with the mouse,
// changes its usage, and the panel goes to a file and comes back from it.
#include "headless_test_support.h"
#include "instrument/core/settings.h"
#include "shell/forms/designer_model.h"

namespace kelva::headless::test {
namespace {

constexpr int kFuelFlow = 6;  // factory place: column 11, row 209 (212 clamped), 64 x 31, both pages

// Offset of an item's page-1 location in a panel file.
std::size_t PanelLocation(int item) { return 4 + FieldOffset(62) - FieldOffset(7) + 2 * item; }

TEST(HeadlessDesigner, DragSaveChangeAndLoadAPanel) {
  TempDir dir;
  const std::vector<uint8_t> factory = WriteFactoryImage(dir);
  ASSERT_EQ(factory[FieldOffset(64) + kFuelFlow], 0x11);

  const std::string script =
      "menu Button1Click\n"
      "wait 3\n"
      "menu Showpaneldesignaid1Click\n"
      "set TForm8.ListBox1 6\n"
      "click TForm8.Button2\n"
      "wait 0.5\n"
      // Picture point of LCD (100, 220): the fuel flow gauge; dropped with
      // its top left corner at LCD (200, 20).
      "mouse down 105 225\n"
      "mouse move 150 100\n"
      "mouse move 205 25\n"
      "mouse up 205 25\n"
      "wait 0.5\n"
      "click TForm8.Button2\n"
      "menu Savepanellayout1Click " + (dir / "a.pcf") + "\n"
      "click TForm8.Button2\n"
      "set TForm8.ListBox1 6\n"
      "set TForm8.RadioGroup1 2\n"
      "wait 0.5\n"
      "click TForm8.Button2\n"
      "menu Loadpanellayout1Click " + (dir / "a") + "\n"  // the dialog adds the extension
      "menu Savepanellayout1Click " + (dir / "b.pcf") + "\n"
      "wait 1\n";
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  const RunResult result = RunInProcess(script, options);
  ASSERT_EQ(result.status, 0) << result.message;

  const std::vector<uint8_t> a = ReadBytes(dir / "a.pcf");
  ASSERT_EQ(a.size(), 567u);
  EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 4), (std::vector<uint8_t>{0x01, 0x00, 0x3D, 0x02}));
  EXPECT_EQ(a[PanelLocation(kFuelFlow)], 25);
  EXPECT_EQ(a[PanelLocation(kFuelFlow) + 1], 20);
  // The loaded panel is the saved one.
  EXPECT_EQ(ReadBytes(dir / "b.pcf"), a);
  EXPECT_EQ(Cfg.E2ItemOptions[kFuelFlow], 0x11);
  EXPECT_EQ(Cfg.E2ItemLocation1[kFuelFlow].X, 25);

  // The E2 file has what the end of the last move mode stored (page 2 only);
  // loading a panel does not write it.
  const std::vector<uint8_t> rom = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(rom.size(), static_cast<std::size_t>(kE2Size));
  EXPECT_EQ(rom[FieldOffset(64) + kFuelFlow], 0x10);
  EXPECT_EQ(rom[FieldOffset(62) + 2 * kFuelFlow], 25);
  EXPECT_EQ(rom[FieldOffset(62) + 2 * kFuelFlow + 1], 20);
  // The flight log area is as the factory image left it.
  EXPECT_EQ(std::vector<uint8_t>(rom.begin() + 768, rom.end()),
            std::vector<uint8_t>(factory.begin() + 768, factory.end()));
  // The dialog follows the loaded panel: its list, and the chosen line's
  // usage and position fields.
  EXPECT_EQ(Designer.ListLines[kFuelFlow].view(), "Fuel Flow gauge...........page 1+2");
  EXPECT_EQ(Designer.ListIndex, kFuelFlow);
  EXPECT_EQ(Designer.RadioIndex, 3);
  EXPECT_EQ(Designer.Edit1.view(), "200");
  EXPECT_EQ(Designer.Edit2.view(), "20");
}

TEST(HeadlessDesigner, DesignerControlsNeedTheDialogsList) {
  // Before the dialog was shown its list is empty: no line can be selected.
  TempDir dir;
  RunOptions options;
  options.dataDir = dir / "data";
  const RunResult result = RunInProcess("menu Button1Click\nwait 3\nset TForm8.ListBox1 0\n", options);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.message.find("TForm8.ListBox1"), std::string::npos) << result.message;
}

}  // namespace
}  // namespace kelva::headless::test
