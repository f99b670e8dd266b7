// The desktop program around the instrument: where the data folder is, the
// zoom, pictures of the LCD, the status bar, the standard entries and the
// window places kept in sm.ini.
#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QClipboard>
#include <QDialog>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>
#include <unistd.h>

#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "shell/forms/desktop.h"
#include "shell/forms/main_form.h"
#include "shell/forms/sensor_forms.h"
#include "shell/qt/bezel_controls.h"
#include "shell/qt/data_dir.h"
#include "shell/qt/lcd_view.h"
#include "shell/qt/main_window.h"
#include "shell/qt/sensor_windows.h"
#include "shell_test_support.h"
#ifndef Q_MOC_RUN  // moc cannot read the text table
#include "text/texts.h"
#endif

using namespace kelva;

namespace {

// Builds the QString from the view's data with its explicit length, since a string_view need not
// end in a NUL.
QString TextOf(Tx id) {
  const std::string_view text = Text(id);
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// An unreadable file gives an empty array, so a comparison fails instead of the test stopping.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data) {
  // Creates the parent folders first, so nested paths such as prefix/share/kelvamqt can be written
  // in one call.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// A pattern on both LCD layers, so that every colour and the layering show.
void DrawPattern() {
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      // The text layer holds values 0 to 2 in blocks 3 columns wide and 5 rows high. The graph
      // layer is black where 7x + y is a multiple of 11, for example (0, 0) and (1, 4), and white
      // elsewhere.
      Lcd.TextLayer[y][x] = static_cast<uint8_t>((x / 3 + y / 5) % 3);
      Lcd.GraphLayer[y][x] = static_cast<uint8_t>((x * 7 + y) % 11 == 0 ? kBlack : kWhite);
    }
  // Revision is raised so that anything comparing it sees that the picture changed.
  ++Lcd.Revision;
}

}  // namespace

class DesktopTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  void dataFolderChoice_data() {
    QTest::addColumn<QString>("case_");
    QTest::newRow("portable: the program folder holds e2.rom") << "portable";
    QTest::newRow("installed: the user folder, seeded with the factory image") << "installed";
    QTest::newRow("installed again: the user's e2.rom stays") << "again";
    QTest::newRow("--data-dir wins over a portable folder") << "named";
    QTest::newRow("read-only program folder with e2.rom: the user folder") << "readonly";
  }

  // A throwaway tree stands in for an installation: the program in prefix/bin, the factory image
  // in prefix/share/kelvamqt, and the user folder under home. InstalledFactoryImage finds the
  // factory image from the program folder alone.
  void dataFolderChoice() {
    QFETCH(QString, case_);
    const QString root = dataDir_->path();
    const QString program = root + "/prefix/bin";
    const QString factory = root + "/prefix/share/kelvamqt/e2.rom";
    const QString user = root + "/home/.local/share/kelvamqt";
    QDir().mkpath(program);
    WriteAll(factory, "factory image");
    QCOMPARE(InstalledFactoryImage(program), QDir::cleanPath(factory));
    QStringList arguments = {"kelvamqt"};
    QtDataFolderChoice choice;
    if (case_ == "portable") {
      // An e2.rom beside the program makes the program folder the data folder, and the user folder
      // is never created.
      WriteAll(program + "/e2.rom", "portable image");
      choice = ChooseDataDir(arguments, program, user, factory);
      QCOMPARE(choice.kind, DataFolderKind::Portable);
      QCOMPARE(choice.path, program + "/");
      QVERIFY(!QFileInfo::exists(user));
    } else if (case_ == "installed" || case_ == "again") {
      if (case_ == "again") WriteAll(user + "/e2.rom", "the user's own");
      choice = ChooseDataDir(arguments, program, user, factory);
      QCOMPARE(choice.kind, DataFolderKind::User);
      QCOMPARE(choice.path, user + "/");
      // A new user folder is seeded with the factory image. One that already holds an e2.rom keeps
      // it.
      QCOMPARE(ReadAll(user + "/e2.rom"), QByteArray(case_ == "again" ? "the user's own" : "factory image"));
      QVERIFY(QFileInfo(user).isWritable());
    } else if (case_ == "named") {
      WriteAll(program + "/e2.rom", "portable image");
      // --data-dir wins over the portable file; the named folder is created but not seeded.
      arguments << "--data-dir" << root + "/elsewhere";
      choice = ChooseDataDir(arguments, program, user, factory);
      QCOMPARE(choice.kind, DataFolderKind::Named);
      QCOMPARE(choice.path, root + "/elsewhere/");
      QVERIFY(QDir(root + "/elsewhere").exists());
      QVERIFY(!QFileInfo::exists(root + "/elsewhere/e2.rom"));
    } else if (case_ == "readonly") {
      // Root ignores folder permissions, so this case cannot be set up.
      if (::geteuid() == 0) QSKIP("root writes into read-only folders");
      WriteAll(program + "/e2.rom", "old-style install");
      QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
      choice = ChooseDataDir(arguments, program, user, factory);
      // Write permission comes back right after the call, so the temporary tree can still be
      // removed.
      QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      QCOMPARE(choice.kind, DataFolderKind::User);
      QCOMPARE(ReadAll(user + "/e2.rom"), QByteArray("factory image"));
    }
  }

  void zoomScalesTheLcdAndItsMousePositions() {
    CreateMainWindow();
    LcdView* lcd = form_->Image2();
    QSignalSpy downs(lcd, &LcdView::Image2MouseDown);
    // Ends on 2 to check that zooming down rescales as well.
    for (int zoom : {1, 2, 3, 4, 2}) {
      SetZoom(zoom);
      QCOMPARE(lcd->size(), QSize(kPictureWidth * zoom, kPictureHeight * zoom));
      QCOMPARE(lcd->pos(), QPoint(kLcdLeft * zoom, kLcdTop * zoom));
      QCOMPARE(form_->KeyAreaForTag(0)->width(), kKeyShapeWidth * zoom);
      // The same picture pixel under the mouse at every zoom.
      QTest::mousePress(lcd, Qt::LeftButton, {}, QPoint(101 * zoom + zoom - 1, 57 * zoom));
      QTest::mouseRelease(lcd, Qt::LeftButton, {}, QPoint(101 * zoom + zoom - 1, 57 * zoom));
      QCOMPARE(downs.last().at(0).toInt(), 101);
      QCOMPARE(downs.last().at(1).toInt(), 57);
      // The zoom entries form one choice: only the current zoom's entry is checked.
      for (int z = 1; z <= 4; ++z)
        QCOMPARE(form_->MenuAction(qPrintable("Zoom" + QString::number(z) + "1Click"))->isChecked(), z == zoom);
    }
    // Zoom in and out stop at the ends.
    SetZoom(4);
    TriggerMenu("Zoomin1Click");
    QTRY_COMPARE(Desktop.Zoom, 4);
    SetZoom(1);
    TriggerMenu("Zoomout1Click");
    // The zoom must not change here, so there is nothing for QTRY to wait for. The short wait lets
    // the menu's slot run before the check.
    QTest::qWait(10);
    QCOMPARE(Desktop.Zoom, 1);
    TriggerMenu("Zoomin1Click");
    QTRY_COMPARE(Desktop.Zoom, 2);
  }

  void zoomedLcdShowsCrispPixels() {
    CreateMainWindow();
    ShowMainWindow();
    DrawPattern();
    for (int zoom : {2, 3}) {
      SetZoom(zoom);
      const QImage shown = form_->Image2()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // On a high-density screen the grab has more pixels than the widget. Dividing by the ratio
      // gives back widget pixels, and dividing by the zoom gives picture pixels.
      const qreal ratio = shown.devicePixelRatio();
      QCOMPARE(shown.size(), QSize(kPictureWidth * zoom, kPictureHeight * zoom) * ratio);
      int mismatches = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          const int px = static_cast<int>(x / ratio) / zoom - kLcdMargin;
          const int py = static_cast<int>(y / ratio) / zoom - kLcdMargin;
          // The margin around the LCD is skipped. Inside it, every screen pixel must have exactly
          // its LCD pixel's colour, so any smoothing between pixels shows up as mismatches.
          if (px < 0 || py < 0 || px >= kLcdWidth || py >= kLcdHeight) continue;
          const uint8_t c = CompositePixel(px, py);
          const uint32_t want = c == kBlack ? kRgbBlack : (c == kWhite ? kRgbWhite : kRgbBackground);
          if ((shown.pixel(x, y) & 0xFFFFFF) != want) ++mismatches;
        }
      QCOMPARE(mismatches, 0);
    }
  }

  void savedPictureIsTheLcdAtTheZoomShown() {
    CreateMainWindow();
    DrawPattern();
    for (int zoom : {1, 3}) {
      SetZoom(zoom);
      const QString path = dataDir_->filePath(QStringLiteral("lcd%1.png").arg(zoom));
      host_->dialogAnswer = path.toStdString();
      TriggerMenu("Savelcdpicture1Click");
      QTRY_VERIFY(QFileInfo::exists(path));
      QImage picture(path);
      // The saved picture holds the LCD alone, without the margin, and is scaled by the zoom
      // shown. At zoom 3 each LCD pixel becomes a 3 x 3 block.
      QCOMPARE(picture.size(), QSize(kLcdWidth * zoom, kLcdHeight * zoom));
      picture = picture.convertToFormat(QImage::Format_RGB32);
      int mismatches = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
          const uint8_t c = CompositePixel(x / zoom, y / zoom);
          const uint32_t want = c == kBlack ? kRgbBlack : (c == kWhite ? kRgbWhite : kRgbBackground);
          if ((picture.pixel(x, y) & 0xFFFFFF) != want) ++mismatches;
        }
      QCOMPARE(mismatches, 0);
      // The status line reports the saved file by its path.
      QTRY_VERIFY(form_->findChild<QLabel*>(QStringLiteral("KeysHelp"))->text().endsWith(path));
    }
    // The clipboard gets the same picture.
    TriggerMenu("Copylcdpicture1Click");
    QTRY_VERIFY(!QApplication::clipboard()->image().isNull());
    // The last save was at zoom 3, so the clipboard picture must equal lcd3.png.
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
             QImage(dataDir_->filePath("lcd3.png")).convertToFormat(QImage::Format_RGB32));
    // A folder that cannot be written: told, nothing left behind.
    host_->dialogAnswer = dataDir_->filePath("missing/lcd.png").toStdString();
    TriggerMenu("Savelcdpicture1Click");
    QTRY_COMPARE(host_->messages.size(), size_t{1});
  }

  void statusBarFollowsTheProgram() {
    CreateMainWindow();
    auto field = [this](const char* name) {
      return form_->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(field("StatusInstrument"), QStringLiteral("Instrument off"));
    QCOMPARE(field("StatusEngineUnit"), QStringLiteral("KORU X D off"));
    QCOMPARE(field("StatusAttitude"), QStringLiteral("No NV-6rt"));
    // Switching on is an entry, not a toggle: it cannot be switched off.
    QVERIFY(!form_->MenuAction("Button1Click")->isCheckable());
    QVERIFY(form_->MenuAction("Button1Click")->isEnabled());
    // Switches the engine data unit on; the status field follows, which QTRY waits for.
    Form3Button1Click();
    QTRY_COMPARE(field("StatusEngineUnit"), QStringLiteral("KORU X D on"));
  }

  void keysShowAsATable() {
    CreateMainWindow();
    ShowMainWindow();
    TriggerMenu("Keys1Click");
    QDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = form_->findChild<QDialog*>("KeysDialog")) && dialog->isVisible());
    QVERIFY(host_->messages.empty());
    auto* table = dialog->findChild<QTableWidget*>("KeysTable");
    QVERIFY(table);
    // One row per bezel key, eight in all, and the row index is the key's tag.
    QCOMPARE(table->rowCount(), 8);
    struct Row {
      int tag;
      Tx name;
      const char* keys;
    };
    const Row rows[] = {{0, Tx::KeysRowMenu, "F1, M"},       {1, Tx::KeysRowSelect, "F2, Return, Enter"},
                        {2, Tx::KeysRowNext, "F3, Down"},    {3, Tx::KeysRowPrev, "F4, Up"},
                        {4, Tx::KeysRowPlus, "F5, +"},       {5, Tx::KeysRowMinus, "F6, -"},
                        {6, Tx::KeysRowContrastDown, "F7"}, {7, Tx::KeysRowContrastUp, "F8"}};
    for (const Row& row : rows) {
      QCOMPARE(table->item(row.tag, 0)->text(), TextOf(row.name));
      QCOMPARE(table->item(row.tag, 1)->text(), QString::fromLatin1(row.keys));
    }
    // Every row shows without scrolling, every text whole.
    for (int row = 0; row < 8; ++row) {
      // Each row's bottom must lie within the viewport, and each text within its column's width.
      QVERIFY(table->visualItemRect(table->item(row, 1)).bottom() < table->viewport()->height());
      for (int column = 0; column < 2; ++column)
        QVERIFY(table->fontMetrics().horizontalAdvance(table->item(row, column)->text()) <=
                table->columnWidth(column));
    }
    // Asked again, the same dialog comes up.
    TriggerMenu("Keys1Click");
    // findChildren counts only one dialog of that name, so the second request reuses the first
    // dialog.
    QTRY_COMPARE(form_->findChildren<QDialog*>("KeysDialog").size(), qsizetype{1});
  }

  void zoomEntriesAreOneChoiceOfWhatFits() {
    CreateMainWindow();
    ShowMainWindow();
    form_->RestorePlaces();
    const QRect area = form_->screen()->availableGeometry();
    // The window's frame and menus take the same room at every zoom. That room is taken from the
    // frame size at the current zoom.
    const QSize chrome = form_->frameGeometry().size() - QSize(kClientWidth, kClientHeight) * Desktop.Zoom;
    for (int zoom = kMinZoom; zoom <= kMaxZoom; ++zoom) {
      QAction* entry = form_->MenuAction(QByteArray("Zoom" + QByteArray::number(zoom) + "1Click").constData());
      QVERIFY(entry->actionGroup() && entry->actionGroup()->isExclusive());
      // A zoom fits when its client area plus that room lies within the screen's available area.
      // The smallest zoom is always offered.
      const bool fits = zoom == kMinZoom || (kClientWidth * zoom + chrome.width() <= area.width() &&
                                             kClientHeight * zoom + chrome.height() <= area.height());
      QCOMPARE(entry->isEnabled(), fits);
      if (!fits) continue;
      entry->trigger();
      QTRY_COMPARE(Desktop.Zoom, zoom);
      QVERIFY(entry->isChecked());
      QTRY_VERIFY2(area.contains(form_->frameGeometry()), qPrintable(QStringLiteral("zoom %1").arg(zoom)));
    }
    // Zoom in stops at the largest that fits.
    for (int i = 0; i < kMaxZoom; ++i) Zoomin1Click();
    QVERIFY(area.contains(form_->frameGeometry()));
    QVERIFY(!form_->MenuAction("Zoomin1Click")->isEnabled());
  }

  void aboutNamesTheFolderAndTheInstrument() {
    CreateMainWindow();
    TriggerMenu("About1Click");
    QTRY_COMPARE(host_->messages.size(), size_t{1});
    const QString about = QString::fromStdString(host_->messages[0]);
    // The data folder is named with its trailing slash.
    QVERIFY2(about.contains(dataDir_->path() + "/"), qPrintable(about));
    QVERIFY2(about.contains(QString::fromLatin1(IdentityText())), qPrintable(about));
    QVERIFY2(about.contains(TextOf(Tx::FirmwareVersion)), qPrintable(about));
    // Each bezel key names its keyboard keys.
    QVERIFY(form_->KeyAreaForTag(0)->toolTip().contains("F1"));
    QVERIFY(form_->KeyAreaForTag(7)->toolTip().contains("F8"));
  }

  void exitRunsTheNormalClose() {
    CreateMainWindow();
    ShowMainWindow();
    TriggerMenu("Exit1Click");
    QTRY_VERIFY(MainForm.Closed);
    // A normal close writes the settings file and RTC.ram.
    QVERIFY(QFileInfo::exists(dataDir_->filePath("sm.ini")));
    QVERIFY(QFileInfo::exists(dataDir_->filePath("RTC.ram")));
  }

  void windowPlacesRoundTripThroughSmIni() {
    // A user's own line and section, with CRLF line endings, that must survive the save unchanged.
    WriteDataFile("sm.ini", "; mine\r\n[settings]\r\nSlider1=100\r\n");
    CreateMainWindow();
    SensorWindows windows = CreateSensorWindows(*host_, form_.get());
    windows.form4->show();
    windows.form4->move(123, 77);
    SetZoom(2);
    form_->close();
    QVERIFY(MainForm.Closed);
    const QByteArray ini = ReadAll(dataDir_->filePath("sm.ini"));
    // The window places go into their own [Windows] section after the user's text, also with CRLF
    // line endings.
    QVERIFY2(ini.startsWith("; mine\r\n[settings]\r\nSlider1=100\r\n"), ini.constData());
    QVERIFY2(ini.contains("[Windows]\r\nZoom=2\r\n"), ini.constData());
    QVERIFY2(ini.contains("Form4=123,77,"), ini.constData());
    // EndRun and ResetProgramState end this run and start a fresh one, so the places below come
    // only from sm.ini.
    EndRun();

    ResetProgramState();
    CreateMainWindow();
    windows = CreateSensorWindows(*host_, form_.get());
    form_->RestorePlaces();
    QCOMPARE(Desktop.Zoom, 2);
    QCOMPARE(windows.form4->pos(), QPoint(123, 77));
    QCOMPARE(form_->Image2()->width(), kPictureWidth * 2);
    EndRun();

    // A zoom kept from a larger screen comes down to one that fits this
    // 1600 x 1200 screen (3x is 1845 pixels wide); a frame above the screen's
    // top comes down onto it.
    WriteDataFile("sm.ini", "[Windows]\r\nZoom=4\r\nForm1=10,-30,2460,1742\r\n");
    ResetProgramState();
    CreateMainWindow();
    form_->RestorePlaces();
    QCOMPARE(Desktop.Zoom, 2);
    QCOMPARE(form_->pos(), QPoint(10, 0));
    EndRun();

    // A place off every screen comes back onto one.
    WriteDataFile("sm.ini", "[Windows]\r\nZoom=1\r\nForm4=-5000,90000,302,334\r\nForm1=oops\r\n");
    ResetProgramState();
    CreateMainWindow();
    windows = CreateSensorWindows(*host_, form_.get());
    form_->RestorePlaces();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(windows.form4->pos()));
  }
};

// Runs every private slot with a QApplication, as in the other shell tests.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
