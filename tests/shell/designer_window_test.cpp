// The panel designer dialog as the user meets it: its controls and places,
// opening it from the menu, the list, the usage choice, the move-mode button
// and its caption, the position fields following the instrument, and the
// mouse on the main window's LCD picture.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <string>

#include "instrument/app/design_mode.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "shell/forms/designer_model.h"
#include "shell/forms/main_form.h"
#include "shell/qt/designer_window.h"
#include "shell/qt/lcd_view.h"
#include "shell/qt/main_window.h"
#include "shell_test_support.h"

using namespace kelva;

namespace {

constexpr int kFuelFlow = 6;  // 64 x 31

}  // namespace

class DesignerWindowTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private:
  // Builds and shows the main window, takes its designer dialog (Form8) and checks that it starts
  // hidden. Only then are the instrument globals set, so every test begins with the same two used
  // items. Item 0 has 0x11 and shows "page 1+2". The fuel flow gauge has 0x01, shows "page 1" and
  // sits at X 12, Y 60. Every other item is zeroed, which the list shows as not used.
  void Start() {
    CreateMainWindow();
    ShowMainWindow();
    form8_ = form_->Form8();
    QVERIFY(form8_);
    QVERIFY(!form8_->isVisible());
    // A switched-on instrument, without running its loop.
    MainForm.SimulationRunning = 1;
    Core.FlightScreenActive = 1;
    std::memset(Cfg.E2ItemOptions, 0, sizeof Cfg.E2ItemOptions);
    Cfg.E2ItemOptions[0] = 0x11;
    Cfg.E2ItemOptions[kFuelFlow] = 0x01;
    // X is kept in steps of 8 pixels and Y in pixels. The position fields therefore show 12 * 8 =
    // 96 and 60 for this place.
    Cfg.E2ItemLocation1[kFuelFlow] = {12, 60};
  }

  // QTRY_VERIFY keeps processing events until the dialog is visible or the timeout runs out, so
  // the test does not depend on when the menu's slot runs.
  void OpenFromMenu() {
    TriggerMenu(QStringLiteral("Showpaneldesignaid1Click"));
    QTRY_VERIFY(form8_->isVisible());
  }

  QWidget* Child(const char* name) { return form8_->findChild<QWidget*>(QString::fromLatin1(name)); }

  // Scrolls first because visualItemRect of a line below the visible part lies outside the
  // viewport, and a click there would hit no item. This matters for lines far down the 79-line
  // list.
  void ClickLine(int line) {
    QListWidget* list = form8_->ListBox1();
    list->scrollToItem(list->item(line));
    const QRect rect = list->visualItemRect(list->item(line));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // LCD pixel (x, y) on the main window's picture.
  void Mouse(QEvent::Type type, int x, int y) {
    QWidget* image2 = form_->Image2();
    // The picture widget puts LCD pixel 0 at widget pixel 5 at the zoom these tests use. LCD pixel
    // (100, 70) is therefore pressed at (105, 75).
    const QPoint at(x + 5, y + 5);
    if (type == QEvent::MouseButtonPress)
      QTest::mousePress(image2, Qt::LeftButton, {}, at);
    else if (type == QEvent::MouseButtonRelease)
      QTest::mouseRelease(image2, Qt::LeftButton, {}, at);
    else {
      // Built by hand so that the move carries Qt::LeftButton in its buttons, as a drag with the
      // button held does. The button that caused it is NoButton, because a move is caused by no
      // button.
      QMouseEvent move(QEvent::MouseMove, QPointF(at), image2->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(image2, &move);
    }
  }

  // Set by Start; null until then.
  TForm8* form8_ = nullptr;

 private slots:
  // QtTest runs init and cleanup around every test function and every data row, so each one gets a
  // fresh run from ShellRun.
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  // Rows give the object name, the expected top-left corner and size, and the text. The text is
  // compared only for labels, push buttons and group boxes, so the empty texts of the list, bevels
  // and edits are never checked.
  void controlsHaveTheirPlacesAndTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // width or height -1: not fixed
    QTest::addColumn<QString>("text");
    QTest::newRow("ListBox1") << "ListBox1" << QRect(24, 24, 273, 417) << "";
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(312, 24, 169, 89) << "Item usage";
    QTest::newRow("Bevel1") << "Bevel1" << QRect(312, 120, 169, 81) << "";
    QTest::newRow("Bevel2") << "Bevel2" << QRect(312, 208, 169, 89) << "";
    QTest::newRow("Label5") << "Label5" << QRect(352, 128, -1, -1) << "Page 1";
    QTest::newRow("Label6") << "Label6" << QRect(352, 216, -1, -1) << "Page 2";
    QTest::newRow("Label1") << "Label1" << QRect(328, 148, -1, -1) << "Horizontal position";
    QTest::newRow("Label2") << "Label2" << QRect(328, 170, -1, -1) << "Vertical position";
    QTest::newRow("Label4") << "Label4" << QRect(328, 244, -1, -1) << "Horizontal position";
    QTest::newRow("Label3") << "Label3" << QRect(328, 267, -1, -1) << "Vertical position";
    QTest::newRow("Edit1") << "Edit1" << QRect(424, 144, 49, -1) << "";
    QTest::newRow("Edit2") << "Edit2" << QRect(424, 168, 49, -1) << "";
    QTest::newRow("Edit3") << "Edit3" << QRect(424, 240, 49, -1) << "";
    QTest::newRow("Edit4") << "Edit4" << QRect(424, 264, 49, -1) << "";
    QTest::newRow("Button1") << "Button1" << QRect(328, 304, 137, 25) << "Change display option";
    QTest::newRow("Button2") << "Button2" << QRect(328, 336, 137, 25) << "Activate move mode";
  }

  // Only the place is checked for the bevels and the list. For a line edit the only check besides
  // its place is that the user cannot type into it.
  void controlsHaveTheirPlacesAndTexts() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    Start();
    QWidget* control = form8_->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (geometry.width() >= 0) QCOMPARE(control->width(), geometry.width());
    if (geometry.height() >= 0) QCOMPARE(control->height(), geometry.height());
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), text);
    if (auto* group = qobject_cast<QGroupBox*>(control)) QCOMPARE(group->title(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) QVERIFY(edit->isReadOnly());
  }

  void windowCaptionSizeListFontAndChoices() {
    Start();
    QCOMPARE(form8_->windowTitle(), QStringLiteral("Panel designer"));
    QCOMPARE(form8_->size(), QSize(513, 500));
    // A minimum equal to the maximum means the dialog cannot be resized.
    QCOMPARE(form8_->minimumSize(), form8_->maximumSize());
    // Monospaced: the usage words line up.
    const QFontMetrics metrics(form8_->ListBox1()->font());
    // Both strings are 26 characters long, so equal advances show that the font is monospaced. It
    // is this that makes the dots line the usage words up in one column.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("Altitude indicator........")),
             metrics.horizontalAdvance(QStringLiteral("Fuel Flow gauge...........")));
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('W')));
    QCOMPARE(form8_->ListBox1()->font().pixelSize(), 11);
    const QStringList choices = {"Not used, do not display", "Display on page 1", "Display on page 2",
                                 "Display on page 1 and 2"};
    // The button index is the usage choice: 0 not used, 1 page 1, 2 page 2, 3 both pages.
    for (int i = 0; i < 4; ++i) QCOMPARE(form8_->RadioButton(i)->text(), choices[i]);
  }

  void menuShowsTheDesignerOnlyWhenSwitchedOn() {
    Start();
    MainForm.SimulationRunning = 0;
    TriggerMenu(QStringLiteral("Showpaneldesignaid1Click"));
    // Exactly one message is expected, and the dialog must stay hidden after it.
    QTRY_COMPARE(host_->messages.size(), std::size_t{1});
    QCOMPARE(host_->messages[0], std::string("Simulation is not running. Cannot use this function"));
    QVERIFY(!form8_->isVisible());

    MainForm.SimulationRunning = 1;
    OpenFromMenu();
    // Item 0, with options 0x11, reads "page 1+2". The fuel flow gauge, with 0x01, reads "page 1".
    // No line is chosen until the user picks one, and ListIndex is -1 for that.
    QCOMPARE(form8_->ListBox1()->count(), 79);
    QCOMPARE(form8_->ListBox1()->item(0)->text(), QStringLiteral("Altitude indicator........page 1+2"));
    QCOMPARE(form8_->ListBox1()->item(kFuelFlow)->text(), QStringLiteral("Fuel Flow gauge...........page 1"));
    QVERIFY(form8_->ListBox1()->selectedItems().isEmpty());
    QCOMPARE(Designer.ListIndex, int16_t{-1});
    // The keyboard coming to the list chooses no line.
    form8_->ListBox1()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QCOMPARE(Designer.ListIndex, int16_t{-1});
    QVERIFY(form8_->PollTimer()->isActive());
    // Lines of the designed 14 pixels, or of the height a list in this font
    // and style needs when that is more, so that descenders are not cut.
    QListWidget plain;
    plain.setFont(form8_->ListBox1()->font());
    plain.addItem(form8_->ListBox1()->item(kFuelFlow)->text());
    const int needed = qMax(plain.visualItemRect(plain.item(0)).height(),
                            QFontMetrics(form8_->ListBox1()->font()).height());
    // The first line after the top, the fuel flow line and the last of the 79 lines.
    for (int line : {1, kFuelFlow, 78}) {
      const int height = form8_->ListBox1()->visualItemRect(form8_->ListBox1()->item(line)).height();
      QVERIFY2(height >= 14 && height >= needed,
               qPrintable(QStringLiteral("line %1: %2 pixels, %3 needed").arg(line).arg(height).arg(needed)));
    }
    // Where the system's monospaced font is taller than the designed line,
    // the lines grow with it.
    QListWidget* list = form8_->ListBox1();
    // Temporarily switches to a 17-pixel font. doItemsLayout lays the items out at once, so
    // visualItemRect already reflects the new font, and the designed font is put back the same way
    // afterwards.
    const QFont designed = list->font();
    QFont tall = designed;
    tall.setPixelSize(17);
    list->setFont(tall);
    list->doItemsLayout();
    const int tallHeight = list->visualItemRect(list->item(kFuelFlow)).height();
    QVERIFY2(tallHeight >= QFontMetrics(tall).height(),
             qPrintable(QStringLiteral("%1 pixels for a font %2 high").arg(tallHeight).arg(QFontMetrics(tall).height())));
    list->setFont(designed);
    list->doItemsLayout();

    // Closing only hides it; the poll stops.
    form8_->close();
    QVERIFY(!form8_->isVisible());
    QVERIFY(!form8_->PollTimer()->isActive());
    QCOMPARE(Designer.Visible, uint8_t{0});
  }

  void lineClickShowsUsageAndPositions() {
    Start();
    OpenFromMenu();
    // The fields show X times 8 and Y, that is 96 and 60. The page 2 fields show "---" because
    // 0x01 has no page 2 bit.
    ClickLine(kFuelFlow);
    QCOMPARE(Designer.ListIndex, int16_t{kFuelFlow});
    QCOMPARE(form8_->Edit(1)->text(), QStringLiteral("96"));
    QCOMPARE(form8_->Edit(2)->text(), QStringLiteral("60"));
    QCOMPARE(form8_->Edit(3)->text(), QStringLiteral("---"));
    QCOMPARE(form8_->Edit(4)->text(), QStringLiteral("---"));
    QVERIFY(form8_->RadioButton(1)->isChecked());
    ClickLine(3);  // not used
    QVERIFY(form8_->RadioButton(0)->isChecked());
    QCOMPARE(form8_->Edit(1)->text(), QStringLiteral("---"));
    // The arrow keys choose the next line.
    QTest::keyClick(form8_->ListBox1(), Qt::Key_Down);
    QCOMPARE(Designer.ListIndex, int16_t{4});
    QTest::keyClick(form8_->ListBox1(), Qt::Key_Up);
    QTest::keyClick(form8_->ListBox1(), Qt::Key_Up);
    QCOMPARE(Designer.ListIndex, int16_t{2});
  }

  void moveModeButtonUsageChoiceAndCaptionFollowingTheInstrument() {
    Start();
    OpenFromMenu();
    ClickLine(kFuelFlow);
    // Outside the move mode the usage choice changes nothing.
    QTest::mouseClick(form8_->RadioButton(3), Qt::LeftButton);
    QCOMPARE(Cfg.E2ItemOptions[kFuelFlow], uint8_t{0x01});
    QVERIFY(form8_->RadioButton(1)->isChecked());

    // Entering move mode makes the chosen list line the instrument's selected item.
    QTest::mouseClick(form8_->Button2(), Qt::LeftButton);
    QCOMPARE(Core.DesignMode, uint8_t{1});
    QCOMPARE(Core.SelectedItem, uint8_t{kFuelFlow});
    QCOMPARE(form8_->Button2()->text(), QStringLiteral("End move mode"));

    // In move mode the choice is stored at once: 0x01 becomes 0x11. The list line is rewritten,
    // and the selection stays on the fuel flow line.
    QTest::mouseClick(form8_->RadioButton(3), Qt::LeftButton);
    QCOMPARE(Cfg.E2ItemOptions[kFuelFlow], uint8_t{0x11});
    QCOMPARE(form8_->ListBox1()->item(kFuelFlow)->text(), QStringLiteral("Fuel Flow gauge...........page 1+2"));
    QCOMPARE(form8_->ListBox1()->selectedItems().size(), 1);
    QCOMPARE(form8_->ListBox1()->row(form8_->ListBox1()->selectedItems().first()), kFuelFlow);

    // Button1 changes the display option bits, turning 0x11 into 0x13.
    QTest::mouseClick(form8_->Button1(), Qt::LeftButton);
    QCOMPARE(Cfg.E2ItemOptions[kFuelFlow], uint8_t{0x13});

    // The Menu key ends the move mode; the caption follows at the next poll.
    Core.KeyCode = kKeyMenu;
    // DesignStep runs one design step with the Menu key. The dialog only sees the result at its
    // next poll, hence QTRY_COMPARE.
    DesignStep();
    QTRY_COMPARE(form8_->Button2()->text(), QStringLiteral("Activate move mode"));
  }

  void usageChoiceAndDisplayOptionAreAvailableOnlyInMoveMode() {
    Start();
    OpenFromMenu();
    ClickLine(kFuelFlow);
    QVERIFY(!form8_->RadioGroup1()->isEnabled());
    QVERIFY(!form8_->Button1()->isEnabled());
    // While disabled, the group still shows the item's stored usage.
    QVERIFY2(form8_->RadioButton(1)->isChecked(), "the usage still shows");
    QVERIFY(form8_->Button2()->isEnabled());
    QTest::mouseClick(form8_->Button2(), Qt::LeftButton);
    QVERIFY(form8_->RadioGroup1()->isEnabled());
    QVERIFY(form8_->Button1()->isEnabled());
    // Ended by the instrument's Menu key: unavailable again at the next poll.
    Core.KeyCode = kKeyMenu;
    // Move mode ends on the instrument side. The controls are disabled at the dialog's next poll,
    // which QTRY waits for.
    DesignStep();
    QTRY_VERIFY(!form8_->Button1()->isEnabled());
    QVERIFY(!form8_->RadioGroup1()->isEnabled());
  }

  void loadingAPanelShowsItsPositions() {
    Start();
    OpenFromMenu();
    ClickLine(kFuelFlow);
    const QString panel = dataDir_->filePath(QStringLiteral("panel.pcf"));
    host_->dialogAnswer = panel.toStdString();
    TriggerMenu(QStringLiteral("Savepanellayout1Click"));
    QTRY_VERIFY(QFileInfo::exists(panel));
    // Elsewhere now, and not shown on page 2 of the saved panel.
    Cfg.E2ItemLocation1[kFuelFlow] = {3, 7};
    // 0x10 is page 2 only: page 1's fields show "---" and radio button 2 is checked.
    Cfg.E2ItemOptions[kFuelFlow] = 0x10;
    ClickLine(kFuelFlow);
    QCOMPARE(form8_->Edit(1)->text(), QStringLiteral("---"));
    QVERIFY(form8_->RadioButton(2)->isChecked());

    TriggerMenu(QStringLiteral("Loadpanellayout1Click"));
    // Loading brings back the saved place (96, 60) and usage. The fields, the radio group and the
    // list line all follow, while the chosen line stays.
    QTRY_COMPARE(form8_->Edit(1)->text(), QStringLiteral("96"));
    QCOMPARE(form8_->Edit(2)->text(), QStringLiteral("60"));
    QCOMPARE(form8_->Edit(3)->text(), QStringLiteral("---"));
    QVERIFY(form8_->RadioButton(1)->isChecked());
    QCOMPARE(form8_->ListBox1()->item(kFuelFlow)->text(), QStringLiteral("Fuel Flow gauge...........page 1"));
    QCOMPARE(Designer.ListIndex, int16_t{kFuelFlow});  // the chosen line stays
  }

  void dragMovesTheItemPickedByClickingThroughOverlaps() {
    Start();
    constexpr int kOther = 7;
    Cfg.E2ItemOptions[kOther] = 0x01;
    // Both items are now at the same place, so a click there hits both.
    Cfg.E2ItemLocation1[kOther] = {12, 60};  // on top of the fuel flow gauge
    OpenFromMenu();
    QTest::mouseClick(form8_->Button2(), Qt::LeftButton);
    // Two pixels right of column 12's left edge (8 * 12 = 96) and two below row 60.
    const int x = 8 * 12 + 2, y = 62;
    // Clicks at one point pick the overlapping items in turn.
    Mouse(QEvent::MouseButtonPress, x, y);
    Mouse(QEvent::MouseButtonRelease, x, y);
    // Each click at the same point hands the selection to the other overlapping item, so two
    // clicks give two different items.
    const int first = Core.SelectedItem;
    Mouse(QEvent::MouseButtonPress, x, y);
    Mouse(QEvent::MouseButtonRelease, x, y);
    const int second = Core.SelectedItem;
    QVERIFY(first == kFuelFlow || first == kOther);
    QVERIFY(second == kFuelFlow || second == kOther);
    QVERIFY(first != second);
    // A drag from the same point moves the one selected, not the next.
    Mouse(QEvent::MouseButtonPress, x, y);
    // The item's X becomes the pointer's pixel divided by 8: 162 / 8 gives 20. Its Y becomes the
    // pointer's row, 120.
    Mouse(QEvent::MouseMove, 8 * 20 + 2, 120);
    Mouse(QEvent::MouseButtonRelease, 8 * 20 + 2, 120);
    QCOMPARE(int(Core.SelectedItem), second);
    QCOMPARE(Cfg.E2ItemLocation1[second].X, uint8_t{20});
    QCOMPARE(Cfg.E2ItemLocation1[second].Y, uint8_t{120});
    QCOMPARE(Cfg.E2ItemLocation1[first].X, uint8_t{12});
    QCOMPARE(Cfg.E2ItemLocation1[first].Y, uint8_t{60});
  }

  void closingInMoveModeKeepsTheLayout() {
    Start();
    OpenFromMenu();
    QTest::mouseClick(form8_->Button2(), Qt::LeftButton);
    // In move mode this drag sets X to 200 / 8 = 25 and Y to 100.
    Mouse(QEvent::MouseButtonPress, 100, 70);
    Mouse(QEvent::MouseMove, 200, 100);
    Mouse(QEvent::MouseButtonRelease, 200, 100);
    QCOMPARE(Cfg.E2ItemLocation1[kFuelFlow].X, uint8_t{25});
    // Closing the main window writes the layout into e2.rom, an image of exactly 4096 bytes.
    form_->close();
    QFile rom(dataDir_->filePath(QStringLiteral("e2.rom")));
    QVERIFY(rom.open(QIODevice::ReadOnly));
    const QByteArray bytes = rom.readAll();
    QCOMPARE(bytes.size(), 4096);
    // Field 62 holds two bytes per item, X then Y, so the fuel flow gauge's pair starts 2 * 6 = 12
    // bytes in.
    const int at = FieldOffset(62) + 2 * kFuelFlow;
    QCOMPARE(int(uint8_t(bytes[at])), 25);
    QCOMPARE(int(uint8_t(bytes[at + 1])), 100);
  }

  void positionFieldsFollowTheInstrument() {
    Start();
    OpenFromMenu();
    // Values from the instrument reach the page 2 fields (Edit 3 and 4) at the dialog's poll,
    // hence QTRY_COMPARE.
    ShowDesignerPosition(1, 40, 123);
    QTRY_COMPARE(form8_->Edit(3)->text(), QStringLiteral("40"));
    QCOMPARE(form8_->Edit(4)->text(), QStringLiteral("123"));
  }

  void mouseOnTheLcdPicksAndDragsInMoveMode() {
    Start();
    OpenFromMenu();
    // Without the move mode nothing is picked.
    Mouse(QEvent::MouseButtonPress, 100, 70);
    Mouse(QEvent::MouseMove, 200, 100);
    Mouse(QEvent::MouseButtonRelease, 200, 100);
    QCOMPARE(Cfg.E2ItemLocation1[kFuelFlow].X, uint8_t{12});

    QTest::mouseClick(form8_->Button2(), Qt::LeftButton);
    // (100, 70) lies inside the gauge, which covers 96 to 159 across and 60 to 90 down (64 x 31),
    // so the press picks it and starts a drag.
    Mouse(QEvent::MouseButtonPress, 100, 70);
    QCOMPARE(Designer.Dragging, uint8_t{1});
    QCOMPARE(Core.SelectedItem, uint8_t{kFuelFlow});
    Mouse(QEvent::MouseMove, 200, 230);
    // X is 200 / 8 = 25. Y 230 is held at 209, because 209 + 31 = 240.
    QCOMPARE(Cfg.E2ItemLocation1[kFuelFlow].X, uint8_t{25});
    QCOMPARE(Cfg.E2ItemLocation1[kFuelFlow].Y, uint8_t{209});  // 31 high: ends on the last row
    // The position fields update at the dialog's poll and show X times 8, which is 200.
    QTRY_COMPARE(form8_->Edit(1)->text(), QStringLiteral("200"));
    QCOMPARE(form8_->Edit(2)->text(), QStringLiteral("209"));
    Mouse(QEvent::MouseButtonRelease, 200, 230);
    QCOMPARE(Designer.Dragging, uint8_t{0});
    // The right button picks nothing.
    QTest::mousePress(form_->Image2(), Qt::RightButton, {}, QPoint(205, 225));
    QCOMPARE(Designer.Dragging, uint8_t{0});
    QTest::mouseRelease(form_->Image2(), Qt::RightButton, {}, QPoint(205, 225));
  }
};

// QTEST_MAIN builds the QApplication and runs every private slot in turn. The moc file is included
// because the Q_OBJECT class is defined in this source.
QTEST_MAIN(DesignerWindowTest)
#include "designer_window_test.moc"
