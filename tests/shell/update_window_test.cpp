// The firmware update window (TForm7) in the Qt program: the menu entry
// without a container, the window as designed with its instructions, the
// update timers, and the updater's changes reaching the memo, the progress
// bar and the buttons.
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "link/firmware_update.h"
#include "link/link.h"
#include "shell/qt/update_window.h"
#include "shell_test_support.h"

namespace kelva::testing {

class UpdateWindowTest : public QObject, public ShellRun {
  Q_OBJECT

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  void withoutAContainerTheMenuEntryRefuses() {
    CreateMainWindow();
    TriggerMenu(QStringLiteral("UpgradechangeKelvafirmware1Click"));
    QTRY_COMPARE(host_->messages.size(), std::size_t{1});
    QCOMPARE(host_->messages[0], std::string("This version of software does not support programming of the Kelva"));
    QVERIFY(!form_->Form7()->isVisible());
    QVERIFY(!form_->Timer2()->isActive());
  }

  void escapeClosesTheWindow() {
    CreateMainWindow();
    ShowMainWindow();
    Updater.FirmwarePresent = 1;  // as with a container in the program file
    TriggerMenu(QStringLiteral("UpgradechangeKelvafirmware1Click"));
    TForm7* form7 = form_->Form7();
    QTRY_VERIFY(form7->isVisible());
    QTest::keyClick(form7, Qt::Key_Escape);
    QTRY_VERIFY(!form7->isVisible());
  }

  void theWindowShowsTheInstructionsAndFollowsTheUpdate() {
    CreateMainWindow();
    ShowMainWindow();
    Updater.FirmwarePresent = 1;  // as with a container in the program file
    TriggerMenu(QStringLiteral("UpgradechangeKelvafirmware1Click"));
    TForm7* form7 = form_->Form7();
    QTRY_VERIFY(form7->isVisible());
    QCOMPARE(form7->windowTitle(), QStringLiteral("Kelva Firmware update"));
    QCOMPARE(form7->size(), QSize(335, 348));
    QCOMPARE(form7->PM()->geometry(), QRect(24, 16, 281, 225));
    QCOMPARE(form7->Gauge1()->geometry(), QRect(24, 248, 281, 25));
    QCOMPARE(form7->Button1()->geometry(), QRect(120, 280, 75, 25));
    QCOMPARE(form7->Button1()->text(), QStringLiteral("Update now"));
    QStringList lines = form7->PM()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines[0], QStringLiteral("How to update your Kelva QT:"));
    QCOMPARE(lines[14], QStringLiteral("wait for the update to finish."));
    QVERIFY(!form7->Button1()->isEnabled());
    QVERIFY(form7->Button2()->isHidden());  // no marker file
    QVERIFY(form_->Timer2()->isActive());
    QCOMPARE(form_->Timer2()->interval(), 1000);
    QVERIFY(form_->Timer3()->isActive());
    QCOMPARE(form_->Timer3()->interval(), 5);
    QCOMPARE(int(Link.BootMode), 1);

    // What the identity read and the update change.
    Host().UpdateMemoClear();
    UpdateStatusLine("Ready to update Kelva MQT");
    Updater.Button1Enabled = 1;
    Host().ControlEnabled("TForm7.Button1", true);
    Host().UpdateProgress(256, 129024);
    QCOMPARE(form7->PM()->toPlainText(), QStringLiteral("Ready to update Kelva MQT"));
    QVERIFY(form7->Button1()->isEnabled());
    QCOMPARE(form7->Gauge1()->maximum(), 129024);
    QCOMPARE(form7->Gauge1()->value(), 256);
    // "Update now" while the bootloader has not confirmed itself.
    form7->Button1()->click();
    QCOMPARE(form7->PM()->toPlainText(), QStringLiteral("Bootloader not active"));
    QVERIFY(!form7->Button1()->isEnabled());
    QVERIFY(form_->Timer3()->isActive());

    // Closing the window gives the link back to panel transfers.
    form7->close();
    QVERIFY(!form7->isVisible());
    QCOMPARE(int(Link.BootMode), 0);
    QVERIFY(!form_->Timer2()->isActive());
    QVERIFY(!form_->Timer3()->isActive());
  }
};

}  // namespace kelva::testing

QTEST_MAIN(kelva::testing::UpdateWindowTest)
#include "update_window_test.moc"
