// The port selection dialog and the link in the window program: the dialog
// with its ports and their devices, an unavailable port's message, the
// caption, and records of a simulated instrument arriving through Qt's
// serial port.
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <thread>

#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "link/link.h"
#include "shell/forms/main_form.h"
#include "shell/forms/port_dialog.h"
#include "shell/qt/port_dialog.h"
#include "shell_test_support.h"
#include "tools/kelva-peer/peer.h"

namespace kelva::testing {

class PortDialogTest : public QObject, public ShellRun {
  Q_OBJECT

 private:
  // As CreateMainWindow, with the serial devices in use.
  void CreateMainWindowWithDevices() {
    host_ = std::make_unique<RecordingHost>(dataDir_->path() + QLatin1Char('/'));
    host_->UseSerialDevices(true);
    SetHost(host_.get());
    form_ = std::make_unique<TForm1>(*host_);
    form_->FormCreate();
  }
  QString Missing() const { return dataDir_->filePath(QStringLiteral("no-such-tty")); }

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  void dialogShowsThePortsAndAnUnavailableChoiceIsReported() {
    WriteDataFile(QStringLiteral("sm.ini"),
                  (QStringLiteral("[General]\nPORT=2\n[Ports]\nCOM1=%1\nCOM2=%1\nCOM3=%1\nUSB=off\n").arg(Missing()))
                      .toUtf8());
    CreateMainWindowWithDevices();
    QCOMPARE(host_->messages.size(), std::size_t{1});
    // The second line names the device and the reason Qt gives.
    QCOMPARE(host_->messages[0], std::string("Comms port COM2 is not available, please use \"setup\" to choose an "
                                             "available port.\n") +
                                     Missing().toStdString() + ": no such file or folder");
    ShowMainWindow();

    TForm6* dialog = form_->Form6();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    bool sawDialog = false;
    QString title;
    QStringList captions;
    QStringList tips;
    bool com2Checked = false;
    QTimer::singleShot(100, this, [&] {
      sawDialog = dialog->isVisible() && dialog->isModal();
      title = dialog->windowTitle();
      for (int tag = 1; tag <= 8; ++tag) {
        captions << dialog->RadioButton(tag)->text();
        tips << dialog->RadioButton(tag)->toolTip();
      }
      com2Checked = dialog->RadioButton(2)->isChecked();
      dialog->RadioButton(3)->click();
      dialog->BitBtn1()->click();
    });
    TriggerMenu(QStringLiteral("SetupQuorvexcommsport1Click"));
    QTRY_VERIFY(sawDialog);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(title, QStringLiteral("Communications port selection"));
    QCOMPARE(captions, QStringList({"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    QCOMPARE(tips[0], Missing());
    QCOMPARE(tips[3], QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(tips[7], QStringLiteral("/dev/ttyS3"));
    QVERIFY(com2Checked);
    // Opening the dialog re-opened COM2 (message again), then COM3 failed.
    QCOMPARE(host_->messages.size(), std::size_t{3});
    QCOMPARE(host_->messages[2], std::string("The selected port COM3 is not available, please choose another if "
                                             "possible or free this port if it is in use by another application."));
    QCOMPARE(int(MainForm.ComPort), 2);
    QVERIFY(!host_->SerialIsOpen(SerialLine::Com));
  }

  void recordsOfASimulatedInstrumentArrive() {
    peer::PeerOptions options;
    options.imagePath = dataDir_->filePath(QStringLiteral("peer-e2.bin")).toStdString();
    options.streamAttitude = true;
    options.rateHz = 20;
    // Through a link to the device, as kelva-peer --link makes it.
    options.linkPath = dataDir_->filePath(QStringLiteral("peer-tty")).toStdString();
    peer::Peer instrument(options);
    std::string error;
    QVERIFY2(instrument.Open(error), error.c_str());
    ResetProgramState();
    WriteDataFile(QStringLiteral("sm.ini"),
                  QStringLiteral("[Ports]\nCOM1=%1\nUSB=off\n").arg(QString::fromStdString(options.linkPath)).toUtf8());
    std::atomic<bool> stop{false};
    std::thread thread([&] { instrument.Run(stop); });
    CreateMainWindowWithDevices();
    QCOMPARE(host_->messages.size(), std::size_t{0});
    QCOMPARE(form_->windowTitle(),
             QStringLiteral("Nimbrelcraft Kelva Solvane QT panel designer. Firmware version 260607X"));
    QVERIFY(host_->SerialPort(SerialLine::Com));
    // The instrument is off: the records wait in its mailbox until its
    // processing step takes them over.
    QTRY_VERIFY_WITH_TIMEOUT(Mailbox.AttitudeRecordsArrived >= 10, 5000);
    ProcessEngineData();
    QCOMPARE(int(Air.AttitudeSensorOn), 1);
    QCOMPARE(Link.BadFrames, 0u);
    EndRun();
    stop = true;
    thread.join();
  }

  void theUsbBridgeIsPolledByTimer4() {
    peer::PeerOptions options;
    options.imagePath = dataDir_->filePath(QStringLiteral("peer-e2.bin")).toStdString();
    options.streamHeading = true;
    options.rateHz = 20;
    peer::Peer instrument(options);
    std::string error;
    QVERIFY2(instrument.Open(error), error.c_str());
    ResetProgramState();
    WriteDataFile(QStringLiteral("sm.ini"),
                  QStringLiteral("[Ports]\nCOM1=%1\nUSB=%2\n")
                      .arg(Missing(), QString::fromStdString(instrument.DevicePath()))
                      .toUtf8());
    std::atomic<bool> stop{false};
    std::thread thread([&] { instrument.Run(stop); });
    CreateMainWindowWithDevices();
    // The bridge carries the link; the COM port is not tried.
    QCOMPARE(host_->messages.size(), std::size_t{0});
    QVERIFY(form_->windowTitle().endsWith(QStringLiteral(" USB")));
    QVERIFY(form_->Timer4()->isActive());
    QCOMPARE(form_->Timer4()->interval(), 10);
    QVERIFY(!host_->SerialPort(SerialLine::Com));
    QTRY_VERIFY_WITH_TIMEOUT(Mailbox.HeadingRecordsArrived >= 10, 5000);  // waiting: the instrument is off
    EndRun();
    stop = true;
    thread.join();
  }
};

}  // namespace kelva::testing

QTEST_MAIN(kelva::testing::PortDialogTest)
#include "port_dialog_test.moc"
