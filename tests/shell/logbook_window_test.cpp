// The flight log window on the offscreen platform: File -> "Flight log..."
// shows the simulated instrument's log with its totals and engine times; the
// table's rows, the exported CSV (read with Python's csv module) and the
// copied text agree, in every order the headers give; Connect -> "Download
// flight log from Kelva" shows a peer's log, or nothing when one of its
// blocks never arrives good.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "common/little_endian.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/logbook_form.h"
#include "shell/qt/logbook_window.h"
#include "running_peer.h"
#include "shell_test_support.h"
#include "tools/kelva-peer/peer.h"

namespace kelva::testing {

namespace {

// A factory image with a log of `count` flights (one of them with an
// impossible date), written in a ring that has wrapped once.
QByteArray ImageWithFlights() {
  BuildDefaultE2(true);
  QByteArray image(reinterpret_cast<const char*>(SettingsStore.BuiltImage), 4096);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(image.data());
  // Slots 200..207 and 0..3 used, 4 free: the newest is slot 3.
  const int usedSlots[] = {200, 201, 202, 203, 204, 205, 206, 207, 0, 1, 2, 3};
  int n = 0;
  for (int slot : usedSlots) {
    uint8_t* e = bytes + kLogStart + 16 * slot;
    e[0] = static_cast<uint8_t>(1 + n);
    e[1] = static_cast<uint8_t>(n == 5 ? 13 : 5);  // the sixth: month 13
    e[2] = static_cast<uint8_t>(8 + n % 10);
    e[3] = static_cast<uint8_t>(5 * n);
    e[4] = static_cast<uint8_t>((17 * n) % 60);
    e[5] = static_cast<uint8_t>(n % 3);
    WriteLe16(e + 6, static_cast<uint16_t>(90 + (n * 37) % 50));
    WriteLe16(e + 8, static_cast<uint16_t>(1500 + (n * 911) % 4000));
    e[10] = static_cast<uint8_t>(n);
    e[11] = static_cast<uint8_t>(10 + n);
    e[12] = 0;
    e[13] = static_cast<uint8_t>(n % 2);
    ++n;
  }
  return image;
}

QStringList CsvRowsByPython(const QString& path) {
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral(KELVA_TEST_DATA_DIR "/csv_rows.py"), path});
  if (!python.waitForFinished(20000) || python.exitCode() != 0) return {};
  return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class LogbookWindowTest : public QObject, public ShellRun {
  Q_OBJECT

 private:
  void StartProgram(const QString& smIni = QString()) {
    WriteDataFile(QStringLiteral("e2.rom"), ImageWithFlights());
    QByteArray ram(256, 0);
    const uint8_t engine[6] = {7, 42, 3, 15, 48, 0};
    std::memcpy(ram.data() + kEngineTimeRecordA, engine, 6);
    WriteDataFile(QStringLiteral("RTC.ram"), ram);
    if (!smIni.isEmpty()) WriteDataFile(QStringLiteral("sm.ini"), smIni.toUtf8());
    host_ = std::make_unique<RecordingHost>(dataDir_->path() + QLatin1Char('/'));
    // The COM port opens the peer's device named in sm.ini.
    if (!smIni.isEmpty()) host_->UseSerialDevices(true);
    SetHost(host_.get());
    form_ = std::make_unique<TForm1>(*host_);
    form_->FormCreate();
    window_ = CreateFlightLogWindow(*host_, form_.get());
    ShowMainWindow();
  }

  QStringList TableLines() const {
    QStringList lines;
    QStringList header;
    QTableWidget* table = window_->Table();
    for (int c = 0; c < table->columnCount(); ++c) header << table->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    for (int r = 0; r < table->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < table->columnCount(); ++c) cells << table->item(r, c)->text();
      lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
  }

  FlightLogWindow* window_ = nullptr;

 private slots:
  void init() { InitRun(); }
  void cleanup() {
    window_ = nullptr;
    CleanupRun();
  }

  void tableCsvAndCopyAgreeInEveryOrder() {
    StartProgram();
    TriggerMenu(QStringLiteral("Flightlog1Click"));
    QTRY_VERIFY(window_->isVisible());
    QTableWidget* table = window_->Table();
    QCOMPARE(table->rowCount(), 12);
    // Newest first: slot 3 holds the twelfth flight (day 12).
    QVERIFY(table->item(0, 0)->text().endsWith(QStringLiteral("-05-12")));
    QVERIFY(table->item(11, 0)->text().endsWith(QStringLiteral("-05-01")));
    // The impossible date is there, marked, with its numbers as stored.
    QCOMPARE(table->item(6, 0)->text(), QStringLiteral("?\?\?\?-13-06"));
    QCOMPARE(table->item(6, 7)->text(), QStringLiteral("impossible date"));
    QCOMPARE(window_->SourceLabel()->text(), QStringLiteral("Simulated instrument"));
    QVERIFY(window_->TotalsLabel()->text().startsWith(QStringLiteral("12 flights, total flight time ")));
    QCOMPARE(window_->EngineLabel()->text(), QStringLiteral("Hobbs meter 342:07, maintenance due in 48:15"));

    const QString csv = dataDir_->filePath(QStringLiteral("log.csv"));
    host_->dialogAnswer = csv.toStdString();
    // As stored, then by each column both ways: the table, the file and the
    // clipboard say the same.
    for (int click = -1; click < 2 * kLogbookColumns; ++click) {
      if (click >= 0) table->horizontalHeader()->sectionClicked(click / 2);
      QFile::remove(csv);
      QTest::mouseClick(window_->ExportButton(), Qt::LeftButton);
      QTRY_VERIFY(QFile::exists(csv));
      const QStringList shown = TableLines();
      QCOMPARE(shown.size(), 13);
      QCOMPARE(CsvRowsByPython(csv), shown);
      QTest::mouseClick(window_->CopyButton(), Qt::LeftButton);
      QCOMPARE(QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts), shown);
    }
    // Speed ascending, then descending: the column's numbers in order.
    table->horizontalHeader()->sectionClicked(3);
    for (int r = 1; r < table->rowCount(); ++r)
      QVERIFY(table->item(r - 1, 3)->text().toInt() <= table->item(r, 3)->text().toInt());
    table->horizontalHeader()->sectionClicked(3);
    for (int r = 1; r < table->rowCount(); ++r)
      QVERIFY(table->item(r - 1, 3)->text().toInt() >= table->item(r, 3)->text().toInt());
    QCOMPARE(host_->messages.size(), std::size_t{0});
  }

  void downloadShowsTheInstrumentsLogOrNothing() {
    for (const bool spoiled : {false, true}) {
      InitRun();
      // The peer holds the same e2.rom as its whole E2.
      WriteDataFile(QStringLiteral("peer-e2.rom"), ImageWithFlights());
      peer::PeerOptions options;
      options.e2RomPath = dataDir_->filePath(QStringLiteral("peer-e2.rom")).toStdString();
      options.imagePath = dataDir_->filePath(QStringLiteral("peer-e2.bin")).toStdString();
      options.linkPath = dataDir_->filePath(QStringLiteral("peer-tty")).toStdString();
      if (spoiled) options.badSumAddress = 4 + kLogStart + 16 * 201;
      RunningPeer peer(options);
      std::string error;
      QVERIFY2(peer.Start(error), error.c_str());
      StartProgram(QStringLiteral("[Ports]\nCOM1=%1\nUSB=off\n").arg(QString::fromStdString(options.linkPath)));

      TriggerMenu(QStringLiteral("DownloadflightlogfromKelva1Click"));
      if (!spoiled) {
        QTRY_VERIFY_WITH_TIMEOUT(window_->isVisible(), 20000);
        QCOMPARE(window_->Table()->rowCount(), 12);
        QCOMPARE(window_->SourceLabel()->text(), QStringLiteral("Instrument over the link"));
        QVERIFY(window_->EngineLabel()->text().contains(QStringLiteral("not readable over the link")));
        QCOMPARE(window_->Table()->item(6, 0)->text(), QStringLiteral("?\?\?\?-13-06"));
        QCOMPARE(host_->messages.size(), std::size_t{0});
      } else {
        QTRY_COMPARE_WITH_TIMEOUT(host_->messages.size(), std::size_t{1}, 20000);
        QCOMPARE(QString::fromStdString(host_->messages[0]),
                 QStringLiteral("The flight log could not be read: the block at F94H did not arrive good after five "
                                "tries. Nothing is shown."));
        QVERIFY(!window_->isVisible());
        QCOMPARE(LogbookForm.Book.flights.size(), std::size_t{0});
      }
      QCOMPARE(peer.instrument.Counters().blockWrites.load(), 0);
      window_ = nullptr;
      CleanupRun();
    }
  }
};

}  // namespace kelva::testing

QTEST_MAIN(kelva::testing::LogbookWindowTest)
#include "logbook_window_test.moc"
