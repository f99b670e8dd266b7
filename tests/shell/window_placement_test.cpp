// Where the auxiliary windows go: beside the main window, whole inside the
// screen's available area, clear of each other; tool windows of the main
// window; a place of their own (sm.ini, the user's move) kept. Also where file
// dialogs start, and the status bar after panel files.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "instrument/core/firmware.h"
#include "shell/forms/desktop.h"
#include "shell/forms/main_form.h"
#include "shell/qt/designer_window.h"
#include "shell/qt/flight_windows.h"
#include "shell/qt/sensor_windows.h"
#include "shell/qt/update_window.h"
#include "shell/qt/window_placement.h"
#include "shell_test_support.h"
#ifndef Q_MOC_RUN  // moc cannot read the text table
#include "shell/qt/qt_text.h"
#endif

using namespace kelva;

class WindowPlacementTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  // Each expected point keeps a 4-pixel gap from the main window or a taken rectangle. For
  // example, a 700-wide main at x 0 gives x 704, and a 600-wide main at x 1000 with a 300-wide
  // window gives 1000 - 300 - 4 = 696.
  void placeBesideTheMainWindow_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1600, 1200);
    QTest::newRow("room on the right") << QRect(0, 0, 700, 500) << QSize(300, 400) << screen << QList<QRect>{}
                                       << QPoint(704, 0);
    QTest::newRow("main at the right edge: left") << QRect(1000, 0, 600, 500) << QSize(300, 400) << screen
                                                  << QList<QRect>{} << QPoint(696, 0);
    // Below and above: 500 + 4 = 504, and 700 - 400 - 4 = 296.
    QTest::newRow("main as wide as the screen: below") << QRect(0, 0, 1600, 500) << QSize(300, 400) << screen
                                                       << QList<QRect>{} << QPoint(0, 504);
    QTest::newRow("wide main at the bottom: above") << QRect(0, 700, 1600, 500) << QSize(300, 400) << screen
                                                    << QList<QRect>{} << QPoint(0, 296);
    // The taken rectangle ends at y 400, so the window slides to 400 + 4 = 404.
    QTest::newRow("right side taken at the top: slides down")
        << QRect(0, 0, 700, 500) << QSize(300, 400) << screen << QList<QRect>{QRect(704, 0, 300, 400)}
        << QPoint(704, 404);
    // At y 900 the 400-high window would reach 1300, past the screen's 1200, so it rises to 1200 -
    // 400 = 800.
    QTest::newRow("main low on the screen: moved up along its side")
        << QRect(0, 900, 700, 300) << QSize(300, 400) << screen << QList<QRect>{} << QPoint(704, 800);
    // The available area starts at y 30, so the window starts there even though the main window is
    // at y 0.
    QTest::newRow("a panel at the top of the screen") << QRect(0, 0, 700, 500) << QSize(300, 400)
                                                      << QRect(0, 30, 1600, 1170) << QList<QRect>{} << QPoint(704, 30);
    // Main ends at 1700 + 700 = 2400, giving x 2404, which lies inside the second screen's 1600 to
    // 3520 range.
    QTest::newRow("a second screen to the right") << QRect(1700, 100, 700, 500) << QSize(300, 400)
                                                  << QRect(1600, 0, 1920, 1080) << QList<QRect>{}
                                                  << QPoint(2404, 100);
    // No side has room, so the expected point is the screen's right edge minus the width, 1600 -
    // 300 = 1300, over the main window.
    QTest::newRow("no room anywhere: on the screen over the main window")
        << QRect(0, 0, 1600, 1200) << QSize(300, 400) << screen << QList<QRect>{} << QPoint(1300, 0);
  }

  // Besides the point, every row must keep the size, lie wholly in the available area and overlap
  // no taken rectangle.
  void placeBesideTheMainWindow() {
    QFETCH(QRect, main);
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(QList<QRect>, taken);
    QFETCH(QPoint, expected);
    const QRect placed = PlaceBeside(main, size, available, taken);
    QCOMPARE(placed.topLeft(), expected);
    QCOMPARE(placed.size(), size);
    QVERIFY(available.contains(placed));
    for (const QRect& other : taken) QVERIFY(!placed.intersects(other));
  }

  void keptInsideMovesWithoutResizing_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("inside stays") << QRect(10, 20, 100, 100) << QPoint(10, 20);
    QTest::newRow("title bar above the screen") << QRect(10, -20, 100, 100) << QPoint(10, 0);
    // Pushed back by its own size: 1600 - 100 = 1500 and 1200 - 100 = 1100.
    QTest::newRow("off the right and bottom") << QRect(1550, 1150, 100, 100) << QPoint(1500, 1100);
    // When the rectangle is larger than the screen, the top-left corner is what stays on the
    // screen, at (0, 0).
    QTest::newRow("larger than the screen: the corner stays on") << QRect(-50, -50, 2000, 1300) << QPoint(0, 0);
  }

  void keptInsideMovesWithoutResizing() {
    QFETCH(QRect, rect);
    QFETCH(QPoint, expected);
    const QRect kept = KeptInside(rect, QRect(0, 0, 1600, 1200));
    QCOMPARE(kept.topLeft(), expected);
    QCOMPARE(kept.size(), rect.size());
  }

  // Every auxiliary window belongs to the main window as a tool window, so
  // that clicking the main window (the LCD, in the designer's move mode)
  // does not bury it.
  void auxiliaryWindowsAreToolWindowsOfTheMainWindow() {
    CreateMainWindow();
    CreateSensorWindows(*host_, form_.get());
    CreateFlightWindows(*host_, form_.get());
    QStringList names;
    for (QWidget* child : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Dialogs are skipped; every other direct child window must be a tool window parented to the
      // main window.
      if (!child->isWindow() || qobject_cast<QDialog*>(child)) continue;
      names << child->objectName();
      QVERIFY2(child->windowType() == Qt::Tool, qPrintable(child->objectName()));
      QCOMPARE(child->parentWidget(), form_.get());
    }
    // The check on names shows that all five windows were found, not merely that those found
    // passed.
    for (const char* name : {"Form3", "Form4", "Form5", "Form7", "Form8"})
      QVERIFY2(names.contains(QLatin1String(name)), qPrintable(names.join(QLatin1Char(','))));
  }

  void firstShowingIsBesideTheMainWindowOnTheScreen() {
    CreateMainWindow();
    SensorWindows windows = CreateSensorWindows(*host_, form_.get());
    // Places are restored before the first showing, as in aPlaceFromSmIniIsKept, so a window
    // without a stored place goes beside the main window.
    form_->RestorePlaces();
    ShowMainWindow();
    const QRect area = form_->screen()->availableGeometry();
    for (QWidget* window : {static_cast<QWidget*>(windows.form4), static_cast<QWidget*>(windows.form5),
                            static_cast<QWidget*>(windows.form3), static_cast<QWidget*>(form_->Form8())}) {
      ShowBesideMainWindow(window);
      QVERIFY(QTest::qWaitForWindowExposed(window));
      // The frame geometry, title bar included, must lie wholly inside the screen's available
      // area.
      QVERIFY2(area.contains(window->frameGeometry()), qPrintable(window->objectName()));
    }
    // The user's move is kept at the next showing.
    windows.form4->hide();
    windows.form4->move(area.topLeft() + QPoint(7, 9));
    ShowBesideMainWindow(windows.form4);
    QTRY_COMPARE(windows.form4->pos(), area.topLeft() + QPoint(7, 9));
  }

  void aPlaceFromSmIniIsKept() {
    // The first two numbers of the Form5 entry are the position the window must keep, (31, 37).
    WriteDataFile("sm.ini", "[Windows]\r\nZoom=1\r\nForm1=0,0,615,426\r\nForm5=31,37,266,314\r\n");
    CreateMainWindow();
    SensorWindows windows = CreateSensorWindows(*host_, form_.get());
    form_->RestorePlaces();
    ShowMainWindow();
    ShowBesideMainWindow(windows.form5);
    QVERIFY(QTest::qWaitForWindowExposed(windows.form5));
    QCOMPARE(windows.form5->pos(), QPoint(31, 37));
  }

  void fileDialogsStartInTheFolderUsedLastElseHome() {
    CreateMainWindow();
    QTemporaryDir elsewhere;
    FileDialogRequest request;
    struct Case {
      const char* name;
      std::string initial;
      QString expected;
    };
    // The data folder and a folder that no longer exists both fall back to home; only an existing
    // folder of the user's is used as given.
    const Case cases[] = {
        {"nothing named: home", "", QDir::homePath()},
        {"the data folder: home", dataDir_->path().toStdString() + "/", QDir::homePath()},
        {"a folder of the user's: that one", elsewhere.path().toStdString(), elsewhere.path()},
        {"a folder that has gone: home", "/nonexistent/kelva/", QDir::homePath()},
    };
    for (const Case& c : cases) {
      request.initialFolder = c.initial;
      QCOMPARE(host_->DialogStartFolder(request), c.expected);
    }
    // Once a file was chosen, its folder comes first.
    QDir(elsewhere.path()).mkdir("panels");
    host_->NoteChosenFile(elsewhere.filePath("panels/mine.pcf"));
    request.initialFolder = dataDir_->path().toStdString();
    QCOMPARE(host_->DialogStartFolder(request), elsewhere.filePath("panels"));
    // A file chosen in the data folder does not make it the start.
    host_->NoteChosenFile(dataDir_->filePath("e2.rom"));
    request.initialFolder.clear();
    QCOMPARE(host_->DialogStartFolder(request), QDir::homePath());
  }

  void statusBarShowsPanelSaveAndLoad() {
    CreateMainWindow();
    ShowMainWindow();
    // MainForm is program-wide state, so the case sets it back to 0 at its end.
    MainForm.SimulationRunning = 1;
    auto* message = form_->findChild<QLabel*>("KeysHelp");
    QVERIFY(message);
    const std::string path = dataDir_->filePath("mine.pcf").toStdString();
    // The recorded host answers every file dialog with this path, so the save and the load that
    // follows both use the same file.
    host_->dialogAnswer = path;
    TriggerMenu("Savepanellayout1Click");
    QTRY_COMPARE(message->text(), QtText(Tx::StatusPanelSaved) + QString::fromStdString(path));
    TriggerMenu("Loadpanellayout1Click");
    QTRY_COMPARE(message->text(), QtText(Tx::StatusPanelLoaded) + QString::fromStdString(path));
    QVERIFY(host_->messages.empty());
    // A file that cannot be read leaves the last result and says why.
    host_->dialogAnswer = dataDir_->filePath("missing.pcf").toStdString();
    TriggerMenu("Loadpanellayout1Click");
    QTRY_COMPARE(host_->messages.size(), size_t{1});
    // The failed load adds exactly one message box, and the status bar still shows the earlier
    // load of mine.pcf.
    QCOMPARE(message->text(), QtText(Tx::StatusPanelLoaded) + QString::fromStdString(path));
    MainForm.SimulationRunning = 0;
  }
};

QTEST_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
