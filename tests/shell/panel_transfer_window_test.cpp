// Panel transfers in the window program against a simulated instrument on a
// pseudo-terminal: the Connect menu's entries run them end to end and the
// status window shows their lines.
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstring>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "instrument/core/settings.h"
#include "link/panel_transfer.h"
#include "shell/forms/main_form.h"
#include "shell/qt/status_window.h"
#include "running_peer.h"
#include "shell_test_support.h"
#include "tests/hostile_replies.h"
#include "tools/kelva-peer/peer.h"

namespace kelva::testing {

// Each test starts a simulated instrument on a pseudo-terminal in the test's data folder and
// points COM1 at it through sm.ini. It then runs a transfer from the Connect menu and judges the
// transfer by the lines in the status window's memo, the message boxes the host recorded and the
// bytes on both sides.
class PanelTransferWindowTest : public QObject, public ShellRun {
  Q_OBJECT

 private:
  // The image file and the link are both placed in the data folder, so ReadPeerImage and
  // StartProgram can find them by the same names. A link that cannot be opened gives a warning and
  // a null pointer, which each caller turns into a failed QVERIFY.
  std::unique_ptr<RunningPeer> StartPeer(peer::PeerOptions options) {
    options.imagePath = dataDir_->filePath(QStringLiteral("peer-e2.bin")).toStdString();
    options.linkPath = dataDir_->filePath(QStringLiteral("peer-tty")).toStdString();
    auto running = std::make_unique<RunningPeer>(options);
    std::string error;
    if (!running->Start(error)) {
      qWarning("%s", error.c_str());
      return nullptr;
    }
    return running;
  }

  // The program on the peer's link with the simulation marked as running.
  void StartProgram(const std::string& link) {
    ResetProgramState();
    // sm.ini is written before FormCreate reads it. COM1 names the peer's link, and USB=off keeps
    // the USB bridge from carrying the link in its place.
    WriteDataFile(QStringLiteral("sm.ini"),
                  QStringLiteral("[Ports]\nCOM1=%1\nUSB=off\n").arg(QString::fromStdString(link)).toUtf8());
    host_ = std::make_unique<RecordingHost>(dataDir_->path() + QLatin1Char('/'));
    host_->UseSerialDevices(true);
    SetHost(host_.get());
    form_ = std::make_unique<TForm1>(*host_);
    form_->FormCreate();
    ShowMainWindow();
    MainForm.SimulationRunning = 1;
  }

  // Reads the whole image file as raw bytes; a file that cannot be opened gives an empty vector.
  std::vector<uint8_t> ReadPeerImage() const {
    std::ifstream in(dataDir_->filePath(QStringLiteral("peer-e2.bin")).toStdString(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Blank lines are skipped, so every count below is of non-empty memo lines.
  QStringList StatusLines() const {
    return host_->StatusWindow()->Memo1()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  void downloadAndUploadRunEndToEnd() {
    auto peer = StartPeer(peer::PeerOptions{});
    QVERIFY(peer);
    StartProgram(dataDir_->filePath(QStringLiteral("peer-tty")).toStdString());
    // This byte is sent with the download, zeroed afterwards and expected back after the upload,
    // which shows the upload applied what the instrument holds.
    Cfg.E2ItemOptions[7] = 0x11;
    // The menu's handler runs from the event loop.
    TriggerMenu(QStringLiteral("DownloadpaneltoKelva1Click"));
    // Waits up to ten seconds for exactly 72 lines; the checks after it read the settled memo
    // again.
    QTRY_COMPARE_WITH_TIMEOUT(StatusLines().size(), 72, 10000);
    QCOMPARE(host_->messages.size(), std::size_t{0});
    QStringList lines = StatusLines();
    QCOMPARE(lines.size(), 72);
    QCOMPARE(lines.first(), QStringLiteral("Programming data at 00AH"));
    QCOMPARE(lines.last(), QStringLiteral("Data programmed OK"));
    // A download that succeeds leaves the status window hidden.
    QVERIFY(!host_->StatusWindow()->isVisible());

    Cfg.E2ItemOptions[7] = 0;
    TriggerMenu(QStringLiteral("UploadpanelfromKelva1Click"));
    // The upload's first line is a request rather than the download's first line, so the memo
    // holds only this transfer's 74 lines.
    QTRY_COMPARE_WITH_TIMEOUT(StatusLines().size(), 74, 10000);
    QCOMPARE(host_->messages.size(), std::size_t{0});
    lines = StatusLines();
    QCOMPARE(lines.size(), 74);
    QCOMPARE(lines.first(), QStringLiteral("Requesting data from 000H"));
    // Index 72 is the second-to-last line, so the request for 240H is the last one and one closing
    // line follows it.
    QCOMPARE(lines[72], QStringLiteral("Requesting data from 240H"));
    QVERIFY(!host_->StatusWindow()->isVisible());
    QCOMPARE(int(Cfg.E2ItemOptions[7]), 0x11);
    EndRun();
  }

  // Each row carries only an index into HostileReplies, and the test fetches the case again by
  // that index.
  void hostileRepliesAreToldOnceAndApplyNothing_data() {
    QTest::addColumn<int>("row");
    const std::vector<kelva::test::HostileReply> rows = kelva::test::HostileReplies();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) QTest::newRow(rows[i].name) << i;
  }

  void hostileRepliesAreToldOnceAndApplyNothing() {
    QFETCH(int, row);
    const kelva::test::HostileReply c = kelva::test::HostileReplies()[static_cast<std::size_t>(row)];
    auto peer = StartPeer(c.options);
    QVERIFY(peer);
    // The image is read before the program starts, so any write the transfer makes to the
    // instrument shows as a difference at the end.
    const std::vector<uint8_t> peerStart = ReadPeerImage();
    StartProgram(dataDir_->filePath(QStringLiteral("peer-tty")).toStdString());
    // With local settings unlike the instrument's, an upload that applied any received byte would
    // change a field and fail the field comparison below.
    Cfg.E2ItemOptions[3] ^= 0x20;  // a panel of its own, unlike the instrument's
    const Settings before = Cfg;
    const bool upload = c.transfer == kelva::test::Transfer::Upload;
    TriggerMenu(upload ? QStringLiteral("UploadpanelfromKelva1Click") : QStringLiteral("DownloadpaneltoKelva1Click"));
    const QString text = QString::fromStdString(c.text);
    // A message-box case counts as told once any message is recorded; any other case needs its
    // exact text among the status lines.
    const auto told = [&] {
      if (c.messageBox) return !host_->messages.empty();
      return StatusLines().contains(text);
    };
    QTRY_VERIFY_WITH_TIMEOUT(told(), 20000);
    // Whatever would come after it has had its time.
    QTest::qWait(c.messageBox ? 300 : 1000);
    if (c.messageBox) {
      // Exactly one message, equal to the case's text: a repeated report fails here.
      QCOMPARE(host_->messages, std::vector<std::string>{c.text});
    } else {
      QCOMPARE(host_->messages.size(), std::size_t{0});
      QCOMPARE(StatusLines().count(text), 1);
    }
    // A line that went away shows as gone, not as the COM port it was.
    form_->RefreshStatus();
    if (c.text == kelva::test::kDeviceGoneText)
      QCOMPARE(form_->StatusField(4)->text(), QStringLiteral("Link gone"));
    else
      QVERIFY(form_->StatusField(4)->text().startsWith(QStringLiteral("Link: COM1")));
    QVERIFY(!StatusLines().contains(QStringLiteral("Data received OK")));
    QVERIFY(!StatusLines().contains(QStringLiteral("Data programmed OK")));
    // Compares every settings field over its table length, so a change in any one field is caught;
    // the failure message names the field.
    for (int field = 0; field < kFieldCount; ++field)
      QVERIFY2(std::memcmp(FieldBytes(Cfg, field), FieldBytes(before, field), E2FieldTable[field].length) == 0,
               qPrintable(QStringLiteral("field %1").arg(field)));
    // The peer's thread is stopped and joined before its counters and image file are read, so no
    // answer is still being written while they are checked.
    peer->stop = true;
    peer->thread.join();
    QCOMPARE(peer->instrument.Counters().blockWrites.load(), 0);
    QVERIFY(ReadPeerImage() == peerStart);
    EndRun();
  }

  // With corruptSumEvery at 1, the second status line reports bad data and the upload ends on a
  // failure line. Unlike a successful transfer, the status window stays visible, and no message
  // box is shown.
  void aFailedUploadLeavesTheStatusWindowOpen() {
    peer::PeerOptions options;
    options.corruptSumEvery = 1;
    auto peer = StartPeer(options);
    QVERIFY(peer);
    StartProgram(dataDir_->filePath(QStringLiteral("peer-tty")).toStdString());
    TriggerMenu(QStringLiteral("UploadpanelfromKelva1Click"));
    QTRY_COMPARE_WITH_TIMEOUT(StatusLines().size(), 11, 10000);
    const QStringList lines = StatusLines();
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines[1], QStringLiteral("Data received BAD"));
    QCOMPARE(lines.last(), QStringLiteral("Data download failed"));
    QVERIFY(host_->StatusWindow()->isVisible());
    QCOMPARE(host_->messages.size(), std::size_t{0});
    EndRun();
  }
};

}  // namespace kelva::testing

// QTEST_MAIN supplies main, which creates the application and runs each private slot as a test,
// with init before and cleanup after every one.
QTEST_MAIN(kelva::testing::PanelTransferWindowTest)
#include "panel_transfer_window_test.moc"
