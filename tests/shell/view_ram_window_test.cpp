// The Development menu in the window program: hidden without the marker
// file; with it, "Dump RAM" shows the View RAM window, whose button reads the
// byte at 0x0277 of a simulated instrument into Edit1, and "Save positions"
// writes its files.
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <atomic>
#include <thread>

#include "shell/qt/view_ram_window.h"
#include "shell_test_support.h"
#include "tools/kelva-peer/peer.h"

namespace kelva::testing {

// Each case gets a fresh program state and an empty data folder from init(), and cleanup() ends
// whatever run the case left open.
class ViewRamWindowTest : public QObject, public ShellRun {
  Q_OBJECT

 private:
  // Looks the menu up by object name on each call, so it reflects the current form_; findChild
  // gives null when no such menu exists, which the first case checks before using it.
  QMenu* DevelopmentMenu() const { return form_->findChild<QMenu*>(QStringLiteral("Development1")); }

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  // Only the empty data folder is used here, so with no marker file the menu still exists but its
  // menu action stays hidden.
  void hiddenWithoutTheMarkerFile() {
    CreateMainWindow();
    QVERIFY(DevelopmentMenu());
    QVERIFY(!DevelopmentMenu()->menuAction()->isVisible());
  }

  void dumpRamShowsTheWindowAndReadsTheInstrument() {
    peer::PeerOptions options;
    // The peer's image lives in the data folder, so it is removed together with the folder in
    // cleanup().
    options.imagePath = dataDir_->filePath(QStringLiteral("peer-e2.bin")).toStdString();
    // The RAM image is 0x300 bytes of zero except at 0x0277, so the "C4" expected later can only
    // come from that one byte.
    QByteArray ram(0x300, '\0');
    ram[0x0277] = char(0xC4);
    WriteDataFile(QStringLiteral("ram.bin"), ram);
    options.ramPath = dataDir_->filePath(QStringLiteral("ram.bin")).toStdString();
    peer::Peer instrument(options);
    std::string error;
    QVERIFY2(instrument.Open(error), error.c_str());
    WriteDataFile(QStringLiteral("KMRTVW.Q57"), QByteArray());
    // COM1 names the peer's device and USB is off, so the program's serial link reaches the
    // simulated instrument.
    WriteDataFile(QStringLiteral("sm.ini"),
                  QStringLiteral("[Ports]\nCOM1=%1\nUSB=off\n").arg(QString::fromStdString(instrument.DevicePath())).toUtf8());
    std::atomic<bool> stop{false};
    // The lambda captures instrument and stop by reference, so both must outlive the thread; the
    // thread is joined before the function returns.
    std::thread thread([&] { instrument.Run(stop); });

    // The window is built by hand rather than by CreateMainWindow() because UseSerialDevices(true)
    // has to be set on the host before SetHost() and FormCreate() run.
    host_ = std::make_unique<RecordingHost>(dataDir_->path() + QLatin1Char('/'));
    host_->UseSerialDevices(true);
    SetHost(host_.get());
    form_ = std::make_unique<TForm1>(*host_);
    form_->FormCreate();
    ShowMainWindow();
    QVERIFY(DevelopmentMenu()->menuAction()->isVisible());
    QCOMPARE(DevelopmentMenu()->actions().size(), 7);

    TForm9* form9 = form_->Form9();
    QVERIFY(form9);
    QVERIFY(!form9->isVisible());
    TriggerMenu(QStringLiteral("DumpRAM1Click"));
    QTRY_VERIFY(form9->isVisible());
    QCOMPARE(form9->windowTitle(), QStringLiteral("View RAM"));
    QCOMPARE(form9->size(), QSize(319, 237));
    QCOMPARE(form9->Button1()->text(), QStringLiteral("Button1"));
    // Both the caption and the edit text are still the designed defaults before any read.
    QCOMPARE(form9->Edit1()->text(), QStringLiteral("Edit1"));

    form9->Button1()->click();
    // The answer arrives through the event loop, so the text is polled for up to 5000 ms; the
    // counter below then shows that exactly one request reached the peer.
    QTRY_COMPARE_WITH_TIMEOUT(form9->Edit1()->text(), QStringLiteral("C4"), 5000);
    QCOMPARE(instrument.Counters().requests.load(), 1);

    // What the user types stays until the next answer replaces it, even by
    // the same byte.
    form9->Edit1()->clear();
    QTest::keyClicks(form9->Edit1(), QStringLiteral("x"));
    QCOMPARE(form9->Edit1()->text(), QStringLiteral("x"));
    form9->Button1()->click();
    QTRY_COMPARE_WITH_TIMEOUT(form9->Edit1()->text(), QStringLiteral("C4"), 5000);

    // The window and host end while the peer still runs; only then is the peer told to stop and
    // its thread joined. The later EndRun() in cleanup() finds nothing left to reset.
    EndRun();
    stop = true;
    thread.join();
  }

  // "Save positions" writes into the process's working directory, so the case switches to a
  // temporary directory and then restores the previous one.
  void savePositionsWritesToTheWorkingDirectory() {
    WriteDataFile(QStringLiteral("KMRTVW.Q57"), QByteArray());
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    CreateMainWindow();
    TriggerMenu(QStringLiteral("Button6Click"));
    // Polled, because the files may appear only after the event loop has run the handler.
    QTRY_VERIFY(QFile::exists(work.filePath(QStringLiteral("E2Itemlocations.pas"))));
    QVERIFY(QFile::exists(work.filePath(QStringLiteral("Itemlocations.pas"))));
    QVERIFY(host_->messages.empty());
    QDir::setCurrent(previous);
  }
};

}  // namespace kelva::testing

QTEST_MAIN(kelva::testing::ViewRamWindowTest)
#include "view_ram_window_test.moc"
