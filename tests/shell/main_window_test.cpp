// The main window as the user meets it: the menu bar, the bezel keys (mouse
// and keyboard), the lamp, the caption, the LCD picture, the status window,
// closing, and the program's data folder and file dialog filters.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <QTimer>
#include <QtTest>
#include <csignal>
#include <functional>
#include <string>

#include "hardware/display.h"
#include "hardware/host_port.h"
#include "hardware/key_port.h"
#include "instrument/core/firmware.h"
#include "shell/forms/main_form.h"
#include "shell/qt/bezel_controls.h"
#include "shell/qt/data_dir.h"
#include "shell/qt/lcd_view.h"
#include "shell/qt/main_window.h"
#include "shell/qt/status_window.h"
#include "shell/qt/stop_signals.h"
#include "shell_test_support.h"

using namespace kelva;

namespace {

// The key port is active low: the idle port reads 0xFF, and a held key clears its bit. For tag 2
// the held port reads 0xFB, so bit 2 is zero and this returns true.
bool KeyBitHeld(int tag) { return (Keys.KeyPort & (1u << tag)) == 0; }

}  // namespace

// Every slot starts from InitRun and ends with CleanupRun, so each case gets a fresh data folder,
// host and core state. Most cases build the window through Start, which leaves form_ and host_ set
// for the checks that follow.
class MainWindowTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private:
  // Starts the program on a fresh data folder as main() does.
  void Start(bool withMarkerFile = false) {
    // The empty marker file is written before the window is built, because the Development menu's
    // visibility is checked right after start.
    if (withMarkerFile) WriteDataFile(QStringLiteral("KMRTVW.Q57"), QByteArray());
    // The window is created and then shown in this order; the geometry and childAt checks below
    // need a shown window.
    CreateMainWindow();
    ShowMainWindow();
  }

  // Looks the widget up by object name anywhere under the form and returns null when none matches.
  // Callers verify or cast the result before use.
  QWidget* Child(const char* name) { return form_->findChild<QWidget*>(QString::fromLatin1(name)); }

  // Flattens the menu bar into one caption per line. Hidden top menus and action-less entries are
  // skipped, entries get a two-space indent, and separators become "  ----". Entries inside a
  // shown menu are listed whether or not they are visible.
  QStringList MenuTree() {
    QStringList tree;
    for (QAction* top : form_->menuBar()->actions()) {
      if (!top->isVisible() || !top->menu()) continue;
      tree << top->text();
      for (QAction* entry : top->menu()->actions())
        tree << (entry->isSeparator() ? QStringLiteral("  ----") : QStringLiteral("  ") + entry->text());
    }
    return tree;
  }

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  // The whole visible menu layout is compared in one list, so a renamed caption, a moved entry or
  // a lost separator all fail here.
  void menuTreeHasTheCaptionsOrderAndSeparators() {
    Start();
    // The instrument program's menus as they were, the desktop entries after
    // them.
    const QStringList expected = {
        "&File",     "  &Save panel layout",       "  &Load panel layout", "  ----",
        "  &Flight log...", "  ----",
        "  Save LCD &picture...", "  ----", "  E&xit",
        "&Simulate", "  Switch &Kelva Solvane QT on", "  ----",
        "  Show &pressure Sensors", "  Show &KORU X D", "  Show NV-6rt",
        "  &Replay flight...", "  Live from &FlightGear...",
        "&Connect",  "  &Setup Quorvex comms port", "  ----",
        "  &Download panel to Kelva", "  &Upload panel from Kelva", "  Download flight &log from Kelva",
        "  Upgrade/&change Kelva firmware",
        "&Design",   "  &Show panel design aid",
        "&Edit",     "  &Copy LCD picture",
        "&View",     QStringLiteral("  &1\u00d7"), QStringLiteral("  &2\u00d7"), QStringLiteral("  &3\u00d7"),
        QStringLiteral("  &4\u00d7"), "  ----", "  Zoom &in", "  Zoom &out",
        "&Help",     "  &Keys", "  &About",
    };
    // Development does not appear in the expected list because MenuTree skips hidden top menus and
    // this case starts without the marker file.
    QCOMPARE(MenuTree(), expected);

    // Every entry is enabled and carries its handler's name.
    QStringList handlers;
    // Unlike MenuTree, this walk does not check top-level visibility, so entries of hidden menus
    // are also required to be enabled and named.
    for (QAction* top : form_->menuBar()->actions())
      for (QAction* entry : top->menu()->actions())
        if (!entry->isSeparator()) {
          // The entry's caption is the failure message, so a disabled entry is named in the
          // output.
          QVERIFY2(entry->isEnabled(), qPrintable(entry->text()));
          handlers << entry->objectName();
        }
    const QStringList expectedHandlers = {
        "Savepanellayout1Click", "Loadpanellayout1Click", "Flightlog1Click", "Savelcdpicture1Click", "Exit1Click", "Button1Click",
        "PressureSensors1Click", "KORU1Click", "NV6rt1Click", "ReplayFlight1Click", "LiveFromFlightGear1Click",
        "SetupQuorvexcommsport1Click", "DownloadpaneltoKelva1Click", "UploadpanelfromKelva1Click",
        "DownloadflightlogfromKelva1Click", "UpgradechangeKelvafirmware1Click", "Showpaneldesignaid1Click", "Button9Click", "Button11Click",
        "Button10Click", "Button12Click", "Button6Click", "Button7Click", "DumpRAM1Click", "Copylcdpicture1Click",
        "Zoom11Click", "Zoom21Click", "Zoom31Click", "Zoom41Click", "Zoomin1Click", "Zoomout1Click", "Keys1Click",
        "About1Click"};
    // The object names are compared in menu order across all top menus, hidden ones included. This
    // is why there are more handler names than visible entries.
    QCOMPARE(handlers, expectedHandlers);
  }

  void developmentMenuFollowsTheMarkerFile_data() {
    QTest::addColumn<bool>("marker");
    QTest::newRow("marker file absent") << false;
    QTest::newRow("marker file present") << true;
  }

  // Runs once per data row, with the marker file absent and then present.
  void developmentMenuFollowsTheMarkerFile() {
    QFETCH(bool, marker);
    Start(marker);
    // The menu is found by object name whether or not it is shown, so the lookup itself must
    // always succeed.
    auto* development = form_->findChild<QMenu*>(QStringLiteral("Development1"));
    QVERIFY(development);
    QCOMPARE(development->menuAction()->isVisible(), marker);
    QCOMPARE(development->title(), QStringLiteral("&Development"));
    // The regular expression picks out the development captions. Because MenuTree drops hidden top
    // menus, an empty result means the entries cannot be reached from the menu bar.
    const QStringList entries = MenuTree().filter(QRegularExpression("^  Save EMS|^  Dump RAM|^  Make E2"));
    if (marker)
      QCOMPARE(entries, QStringList({"  Save EMS page 1", "  Save EMS page 2", "  Make E2 ROM file", "  Dump RAM"}));
    else
      QVERIFY2(entries.isEmpty(), "development entries reachable without the marker file");
  }

  // Both handlers refuse to work while the simulation is off, and each refusal adds exactly one
  // message to the host.
  void menuEntriesCallTheirHandlers() {
    Start();
    // The design aid before switching on tells the user the simulation is off.
    TriggerMenu(QStringLiteral("Showpaneldesignaid1Click"));
    // QTRY_COMPARE keeps processing events until the message arrives, in case the handler reports
    // it through the event loop.
    QTRY_COMPARE(host_->messages.size(), std::size_t{1});
    QCOMPARE(host_->messages[0], std::string("Simulation is not running. Cannot use this function"));
    // So does saving a panel.
    TriggerMenu(QStringLiteral("Savepanellayout1Click"));
    QTRY_COMPARE(host_->messages.size(), std::size_t{2});
    QCOMPARE(host_->messages[1], std::string("Simulation is not running. Cannot use this function"));
  }

  // Checks the fixed client size, the placement of the bezel picture, the LCD image and the lamp,
  // and the 25 ms timer that drives the instrument.
  void windowGeometryCaptionAndControls() {
    Start();
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("Nimbrelcraft Kelva Solvane QT panel designer. Firmware version 260607X"));
    QCOMPARE(form_->centralWidget()->size(), QSize(615, 426));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());  // fixed size
    QCOMPARE(Child("Image3")->geometry(), QRect(0, 0, 617, 425));
    QCOMPARE(Child("Image2")->geometry(), QRect(147, 88, 330, 250));
    QCOMPARE(Child("Shape11")->geometry(), QRect(512, 56, 33, 25));
    // The timer is already running straight after start, before any menu entry is used.
    QCOMPARE(form_->Timer1()->interval(), 25);
    QVERIFY(form_->Timer1()->isActive());
  }

  // Each row ties a bezel key's object name to its tag and its top-left corner. The tag is the
  // key's bit in the key port, from Menu at bit 0 to contrast up at bit 7. The right-hand keys sit
  // at x 501 and the left-hand ones at x 63 or 64.
  void keyShapesHaveTheirNamesTagsAndPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("Menu") << "Shape6" << 0 << QPoint(501, 97);
    QTest::newRow("Select") << "Shape7" << 1 << QPoint(501, 158);
    QTest::newRow("Next") << "Shape8" << 2 << QPoint(501, 218);
    QTest::newRow("Prev") << "Shape9" << 3 << QPoint(501, 279);
    QTest::newRow("+") << "Shape2" << 4 << QPoint(63, 99);
    QTest::newRow("-") << "Shape3" << 5 << QPoint(64, 160);
    QTest::newRow("contrast down") << "Shape4" << 6 << QPoint(63, 219);
    QTest::newRow("contrast up") << "Shape5" << 7 << QPoint(63, 279);
  }

  void keyShapesHaveTheirNamesTagsAndPlaces() {
    QFETCH(QString, name);
    QFETCH(int, tag);
    QFETCH(QPoint, topLeft);
    Start();
    auto* shape = form_->findChild<QWidget*>(name);
    QVERIFY(shape);
    QCOMPARE(shape->property("tag").toInt(), tag);
    // Every key area is 57 by 49 pixels.
    QCOMPARE(shape->geometry(), QRect(topLeft, QSize(57, 49)));
    QCOMPARE(shape->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(shape->isVisible());
    // The topmost control at the key's centre is the key area itself.
    QCOMPARE(form_->centralWidget()->childAt(shape->geometry().center()), shape);
  }

  // Reuses the key table so every bezel key is clicked.
  void leftClickHoldsTheKeyBitOtherButtonsDoNothing_data() { keyShapesHaveTheirNamesTagsAndPlaces_data(); }

  void leftClickHoldsTheKeyBitOtherButtonsDoNothing() {
    QFETCH(QString, name);
    QFETCH(int, tag);
    Start();
    auto* shape = form_->findChild<QWidget*>(name);
    QVERIFY(shape);
    // Before any input the port is idle at 0xFF.
    QCOMPARE(Keys.KeyPort, uint8_t{0xFF});

    // Right and middle presses and releases must leave every bit set.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
      QTest::mousePress(shape, button);
      QCOMPARE(Keys.KeyPort, uint8_t{0xFF});
      QTest::mouseRelease(shape, button);
      QCOMPARE(Keys.KeyPort, uint8_t{0xFF});
    }

    QTest::mousePress(shape, Qt::LeftButton);
    // A left press clears only the key's own bit. For tag 0 the port reads 0xFE.
    QCOMPARE(Keys.KeyPort, static_cast<uint8_t>(~(1u << tag)));
    // Sampling while the key is held sees the same value as the port.
    QCOMPARE(SampleKeyPort(), static_cast<uint8_t>(~(1u << tag)));
    QTest::mouseRelease(shape, Qt::LeftButton);
    QCOMPARE(Keys.KeyPort, uint8_t{0xFF});

    // A click quicker than the instrument's sampling still reads as pressed.
    QTest::mouseClick(shape, Qt::LeftButton);
    QCOMPARE(SampleKeyPort(), static_cast<uint8_t>(~(1u << tag)));
    QCOMPARE(SampleKeyPort(), uint8_t{0xFF});
  }

  // Each bezel key has an F-key and, for most keys, a second keyboard key. A tag of -1 marks a key
  // that maps to nothing.
  void keyboardKeysStandForBezelKeys_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("tag");
    const struct {
      const char* name;
      int key;
      int tag;
    } rows[] = {{"F1", Qt::Key_F1, 0},     {"M", Qt::Key_M, 0},           {"F2", Qt::Key_F2, 1},
                {"Return", Qt::Key_Return, 1}, {"Enter", Qt::Key_Enter, 1}, {"F3", Qt::Key_F3, 2},
                {"Down", Qt::Key_Down, 2}, {"F4", Qt::Key_F4, 3},         {"Up", Qt::Key_Up, 3},
                {"F5", Qt::Key_F5, 4},     {"+", Qt::Key_Plus, 4},        {"F6", Qt::Key_F6, 5},
                {"-", Qt::Key_Minus, 5},   {"F7", Qt::Key_F7, 6},         {"F8", Qt::Key_F8, 7},
                {"A (no key)", Qt::Key_A, -1}};
    // The row name in the table becomes the data row's label.
    for (const auto& row : rows) QTest::newRow(row.name) << row.key << row.tag;
  }

  void keyboardKeysStandForBezelKeys() {
    QFETCH(int, qtKey);
    QFETCH(int, tag);
    // The mapping is checked on its own first, before any window exists.
    QCOMPARE(KeyTagForQtKey(qtKey), tag);
    Start();
    QWidget* target = form_->centralWidget();
    const auto key = static_cast<Qt::Key>(qtKey);
    QTest::keyPress(target, key);
    // An unmapped key leaves the port idle, so the rest of the case only applies to mapped keys.
    QCOMPARE(Keys.KeyPort, static_cast<uint8_t>(tag < 0 ? 0xFF : ~(1u << tag)));
    if (tag < 0) return;
    // The key area on screen shows the same key as pressed.
    QVERIFY(form_->KeyAreaForTag(tag)->IsDown());
    // One sample is taken so that the press has been seen before the auto-repeat events arrive.
    SampleKeyPort();
    // Auto-repeat of a held key is not a new press or a release: the
    // instrument repeats held keys itself.
    QKeyEvent repeatRelease(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString(), true);
    QKeyEvent repeatPress(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(), true);
    // Both events carry the auto-repeat flag, so the bit stays cleared between this release and
    // press.
    QApplication::sendEvent(target, &repeatRelease);
    QApplication::sendEvent(target, &repeatPress);
    QCOMPARE(Keys.KeyPort, static_cast<uint8_t>(~(1u << tag)));
    QTest::keyRelease(target, key);
    // QTRY_COMPARE is used because the release may take effect only after the repeat grace period.
    QTRY_COMPARE(Keys.KeyPort, uint8_t{0xFF});
    QVERIFY(!form_->KeyAreaForTag(tag)->IsDown());
  }

  // The press and release below differ in Qt key and text but share native scan code 21. The
  // release must still end the press.
  void releaseIsMatchedToItsPressByThePhysicalKey() {
    Start();
    QWidget* target = form_->centralWidget();
    constexpr quint32 kPlusEqualsKey = 21;  // the "=" / "+" key
    // Shift and "=" give "+"; Shift is let go first, so the release is "=".
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, kPlusEqualsKey, 0, 0, QStringLiteral("+"));
    QApplication::sendEvent(target, &press);
    SampleKeyPort();
    // Shift plus "=" arrives as Key_Plus, which maps to tag 4.
    QVERIFY(KeyBitHeld(4));
    QVERIFY(form_->KeyAreaForTag(4)->IsDown());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, kPlusEqualsKey, 0, 0, QStringLiteral("="));
    QApplication::sendEvent(target, &release);
    QTRY_VERIFY(!KeyBitHeld(4));
    QVERIFY(!form_->KeyAreaForTag(4)->IsDown());
    // Another physical key's release lets go of nothing.
    QApplication::sendEvent(target, &press);
    SampleKeyPort();
    // This release has the same Qt key as the press but scan code 78, so it belongs to another
    // physical key.
    QKeyEvent otherRelease(QEvent::KeyRelease, Qt::Key_Plus, Qt::NoModifier, 78, 0, 0, QStringLiteral("+"));
    QApplication::sendEvent(target, &otherRelease);
    SampleKeyPort();
    // Waiting past the repeat grace shows the other key's release really released nothing, rather
    // than merely being delayed.
    QTest::qWait(60);  // longer than the repeat grace
    QVERIFY(KeyBitHeld(4));
    // Resending the matching release clears bit 4.
    QApplication::sendEvent(target, &release);
    QTRY_VERIFY(!KeyBitHeld(4));
  }

  // 120 ticks at 25 ms make three seconds. Repeats start after tick 20, so the first comes at tick
  // 24, about 0.6 s in, and then every 100 ms. The count is the number of ticks whose decoded key
  // is Next.
  void heldKeyboardKeyRepeatsAsTheHeldMouseButtonDoes() {
    Start();
    QWidget* target = form_->centralWidget();
    constexpr quint32 kDownKey = 116;
    // Three seconds of the instrument's key handling (a sample per 25 ms
    // tick) with Next held: by the mouse, then by the keyboard with the
    // system's auto-repeat after half a second, every fourth tick, once
    // marked as auto-repeat and once as plain releases and presses of the
    // same key.
    auto nextCodes = [&](const std::function<void()>& hold, const std::function<void(int)>& repeat,
                         const std::function<void()>& let_go) {
      // Resetting the core and marking every key as released before each run means the first press
      // decodes as a new key in every run.
      ResetCore();
      std::fill(std::begin(Core.KeyReleased), std::end(Core.KeyReleased), uint8_t{1});
      SetKeyPortIdle();
      hold();
      int codes = 0;
      for (int tick = 0; tick < 120; ++tick) {
        // Ticks 24, 28 and so on up to 116 get a release and press pair from the keyboard; the
        // mouse run ignores them.
        if (tick > 20 && tick % 4 == 0) repeat(tick);  // after the system's own delay
        TimerTick();
        DecodeKeys();
        if (Core.KeyCode == kKeyNext) ++codes;
      }
      let_go();
      return codes;
    };
    KeyArea* next = form_->KeyAreaForTag(2);
    // A mouse hold sends no repeat events, so its count comes only from the instrument's own
    // repeating.
    const int byMouse = nextCodes([&] { QTest::mousePress(next, Qt::LeftButton); }, [](int) {},
                                  [&] { QTest::mouseRelease(next, Qt::LeftButton); });
    // The first press and the repeats from the second second on.
    QVERIFY2(byMouse > 5, qPrintable(QString::number(byMouse)));
    // The keyboard must give the same count as the mouse, both when repeats carry the auto-repeat
    // flag and when they look like plain releases and presses of the same key.
    for (const bool marked : {true, false}) {
      const int byKeyboard = nextCodes(
          [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, kDownKey, 0, 0);
            QApplication::sendEvent(target, &press);
          },
          [&](int) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, kDownKey, 0, 0, QString(), marked);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, kDownKey, 0, 0, QString(), marked);
            QApplication::sendEvent(target, &release);
            QApplication::sendEvent(target, &press);
          },
          [&] {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, kDownKey, 0, 0);
            QApplication::sendEvent(target, &release);
            // Waiting until bit 2 is clear leaves the port idle before the next run starts.
            QTRY_VERIFY(!KeyBitHeld(2));
          });
      QCOMPARE(byKeyboard, byMouse);
    }
  }

  void keyHeldOnTheKeyboardIsLetGoWhenTheWindowCloses() {
    Start();
    QTest::keyPress(form_->centralWidget(), Qt::Key_F1);
    SampleKeyPort();
    QVERIFY(KeyBitHeld(0));
    // Closing alone lets go of the key; no sample is taken before the check.
    form_->close();
    QVERIFY(!KeyBitHeld(0));
  }

  void lampIsDarkRedUntilLit() {
    Start();
    auto* lamp = qobject_cast<LampShape*>(Child("Shape11"));
    QVERIFY(lamp);
    const QPoint centre(lamp->width() / 2, lamp->height() / 2);
    // The lamp's brush and its rendered centre pixel are both checked, so a change that skips the
    // repaint also fails.
    QCOMPARE(lamp->BrushColour(), QColor(0x80, 0x00, 0x00));
    QCOMPARE(lamp->grab().toImage().pixelColor(centre), QColor(0x80, 0x00, 0x00));
    LampOn();
    QCOMPARE(lamp->BrushColour(), QColor(0xFF, 0x00, 0x00));
    QCOMPARE(lamp->grab().toImage().pixelColor(centre), QColor(0xFF, 0x00, 0x00));
    // Turning the lamp off returns the painted lamp to dark red.
    LampOff();
    QCOMPARE(lamp->grab().toImage().pixelColor(centre), QColor(0x80, 0x00, 0x00));
  }

  // The graphics layer's white lets the text layer show through. Its black and background values
  // cover the text layer, and the background value displays as silver 0xC0C0C0.
  void lcdShowsTheGraphicsLayerOverTheTextLayer_data() {
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("graph");
    QTest::addColumn<QColor>("shown");
    const QColor silver(0xC0, 0xC0, 0xC0), black(0, 0, 0);
    QTest::newRow("white graphics shows background text") << int{kBackground} << int{kWhite} << silver;
    QTest::newRow("white graphics shows black text") << int{kBlack} << int{kWhite} << black;
    QTest::newRow("black graphics covers background") << int{kBackground} << int{kBlack} << black;
    QTest::newRow("silver graphics covers black text") << int{kBlack} << int{kBackground} << silver;
  }

  void lcdShowsTheGraphicsLayerOverTheTextLayer() {
    QFETCH(int, text);
    QFETCH(int, graph);
    QFETCH(QColor, shown);
    Start();
    // Corners of the picture (including the margin) and a pixel inside.
    const QPoint points[] = {{0, 0}, {329, 249}, {5 + 160, 5 + 120}};
    for (QPoint p : points) {
      // Both layers are indexed by row, then column.
      Lcd.TextLayer[p.y()][p.x()] = static_cast<uint8_t>(text);
      Lcd.GraphLayer[p.y()][p.x()] = static_cast<uint8_t>(graph);
    }
    // Raising the revision is what tells the view the layers changed. The view records the
    // revision it painted, checked below.
    ++Lcd.Revision;
    // One pump of the application shows the change.
    Host().PumpMessages();
    QCOMPARE(form_->Image2()->PaintedRevision(), Lcd.Revision);
    const QImage shot = form_->Image2()->grab().toImage();
    for (QPoint p : points) {
      // The view's own picture and a fresh grab of the widget must both show the expected colour.
      QCOMPARE(form_->Image2()->Picture().pixelColor(p), shown);
      QCOMPARE(shot.pixelColor(p), shown);
    }
  }

  // The status window starts hidden with its fixed size and a read-only memo. Shown lines are
  // joined with newlines, and clearing and hiding act on the same window.
  void statusWindowCollectsLines() {
    Start();
    TForm2* status = host_->StatusWindow();
    QVERIFY(status);
    QVERIFY(!status->isVisible());
    QCOMPARE(status->windowTitle(), QStringLiteral("Status"));
    QCOMPARE(status->size(), QSize(345, 307));
    QCOMPARE(status->Memo1()->geometry(), QRect(8, 8, 321, 257));
    QVERIFY(status->Memo1()->isReadOnly());
    Host().StatusShow();
    Host().StatusLine("Data received OK");
    Host().StatusLine("Data programmed OK");
    QVERIFY(status->isVisible());
    QCOMPARE(status->Memo1()->toPlainText(), QStringLiteral("Data received OK\nData programmed OK"));
    Host().StatusClear();
    QCOMPARE(status->Memo1()->toPlainText(), QString());
    Host().StatusHide();
    QVERIFY(!status->isVisible());
  }

  // RTC.ram does not exist until the window closes. Closing then writes it at 256 bytes, along
  // with a non-empty sm.ini.
  void closingWritesTheHostFiles() {
    Start();
    const QDir dir(dataDir_->path());
    QVERIFY(!dir.exists("RTC.ram"));
    form_->close();
    QVERIFY(MainForm.Closed);
    QCOMPARE(QFileInfo(dir.filePath("RTC.ram")).size(), qint64{256});
    QVERIFY(QFileInfo(dir.filePath("sm.ini")).size() > 0);
  }

  // Button1Click returns only when the instrument stops. The single-shot close after 600 ms is
  // what ends it, through the close path.
  void closingWhileSwitchedOnEndsTheInstrument() {
    Start();
    QTimer::singleShot(600, form_.get(), &QWidget::close);
    // Runs the instrument until the window closes, as the menu entry does.
    Button1Click();
    QCOMPARE(MainForm.SimulationRunning, uint8_t{1});
    QCOMPARE(Core.StopRequest, uint8_t{1});
    QVERIFY(MainForm.Closed);
    QVERIFY(QFileInfo::exists(dataDir_->filePath("RTC.ram")));
  }

  void stopSignalEndsARunningInstrumentThroughTheClose() {
    // Signal handling is installed before the window exists, so the signal raised later reaches
    // the notifier.
    QVERIFY(InstallStopSignals());
    Start();
    StopSignalNotifier notifier([this](int) { form_->close(); });
    // SIGTERM is raised 300 ms into the run, while Button1Click is still running the instrument.
    // The notifier then closes the form.
    QTimer::singleShot(300, [] { ::raise(SIGTERM); });
    // Runs the instrument until the signal has closed the window.
    Button1Click();
    QCOMPARE(Core.StopRequest, uint8_t{1});
    QVERIFY(MainForm.Closed);
    QCOMPARE(QFileInfo(dataDir_->filePath("RTC.ram")).size(), qint64{256});
    QVERIFY(QFileInfo::exists(dataDir_->filePath("sm.ini")));
  }

  void stopSignalsEndTheProgramWritingItsFiles_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (kill)") << int{SIGTERM};
    QTest::newRow("SIGINT (Ctrl+C)") << int{SIGINT};
    QTest::newRow("SIGHUP (logout)") << int{SIGHUP};
  }

  // Runs the real program on the offscreen platform and stops it with each signal in turn. It must
  // exit normally with code 0 and still write RTC.ram and sm.ini.
  void stopSignalsEndTheProgramWritingItsFiles() {
    QFETCH(int, signalNumber);
    // A temporary left by a killed write: its removal shows that the
    // program has started (and set up its signal handling before that).
    const QString stale = dataDir_->filePath(QStringLiteral("e2.rom.tmp-Ab12Cd"));
    // The stale temporary file's removal marks that the program has started.
    WriteDataFile(QStringLiteral("e2.rom.tmp-Ab12Cd"), "partial");
    // The existing sm.ini starts with a comment and a user section, using CRLF line ends.
    WriteDataFile(QStringLiteral("sm.ini"), "; kept\r\n[settings2]\r\nSlider1=321\r\n");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvamqt"),
                  {QStringLiteral("--data-dir"), dataDir_->path()});
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(stale), 30000);
    // RTC.ram is still absent while the program runs, so the file checked after the signal comes
    // from the shutdown.
    QVERIFY(!QFileInfo::exists(dataDir_->filePath("RTC.ram")));
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QFileInfo(dataDir_->filePath("RTC.ram")).size(), qint64{256});
    QFile ini(dataDir_->filePath("sm.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // The existing lines stay first and in place, with the program's Slider2 added to the same
    // section after them.
    QVERIFY2(text.startsWith("; kept\r\n[settings2]\r\nSlider1=321\r\nSlider2=500\r\n"), text.constData());
    // The program's own [settings] section is also written out.
    QVERIFY2(text.contains("[settings]\r\nSlider1=100\r\n"), text.constData());
  }

  // The folder given with --data-dir is created even when nested, and the result always ends with
  // one slash. Both the separate-argument form and the "=" form work. With no option the second
  // argument is used, and a relative folder becomes absolute.
  void dataFolderIsCreatedAndEndsWithASlash() {
    const QString base = dataDir_->path();
    const QString made = ResolveDataDir({"kelvamqt", "--data-dir", base + "/a/b"}, "/unused");
    QCOMPARE(made, base + "/a/b/");
    QVERIFY(QDir(made).exists());
    QCOMPARE(ResolveDataDir({"kelvamqt", "--data-dir=" + base + "/c/"}, "/unused"), base + "/c/");
    QCOMPARE(ResolveDataDir({"kelvamqt"}, base), base + "/");
    // A relative folder becomes absolute.
    QVERIFY(QDir::isAbsolutePath(ResolveDataDir({"kelvamqt", "--data-dir", "."}, "/unused")));
  }

  // Each "description|patterns" pair becomes "description (patterns)", and pairs are joined with
  // ";;". A pattern already in parentheses is not repeated, runs of spaces collapse to one, and
  // the ";" between patterns becomes a space.
  void fileDialogFiltersInQtForm_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");
    QTest::newRow("description shows the pattern")
        << "Panel configuration file (*.pcf)|*.pcf" << "Panel configuration file (*.pcf)";
    QTest::newRow("padded description") << "Fichier configuration    (*.pcf)|*.pcf" << "Fichier configuration (*.pcf)";
    QTest::newRow("plain description") << "Pascal files|*.pas" << "Pascal files (*.pas)";
    QTest::newRow("two filters, two patterns") << "Images|*.bin;*.rom|All files|*.*"
                                               << "Images (*.bin *.rom);;All files (*.*)";
  }

  void fileDialogFiltersInQtForm() {
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);
    QCOMPARE(QtFileFilter(filter.toStdString()), qtFilter);
  }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
