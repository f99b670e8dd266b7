// The three sensor simulator windows as the user meets them: shown from the
// Simulate menu, their captions, sizes and sliders, slider moves reaching the
// instrument, the on/off buttons with their lamps, and the slider positions
// kept in sm.ini.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include "hardware/analog_inputs.h"
#include "hardware/sensor_mailbox.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "shell/forms/program_reset.h"
#include "shell/forms/main_form.h"
#include "shell/qt/engine_unit_picture.h"
#include "shell/qt/main_window.h"
#include "shell/qt/sensor_windows.h"
#include "shell_test_support.h"

using namespace kelva;

namespace {

// The 16-bit word at `offset` of an engine data record.
int Word(const uint8_t* record, int offset) { return record[offset] | (record[offset + 1] << 8); }

// The slider position a value label's tooltip names.
int PositionShown(const QLabel* label) {
  const QString tip = label->toolTip();
  const QString prefix = QStringLiteral("Slider position ");
  const int at = tip.indexOf(prefix);
  // -99999 lies outside every slider's range, from -200 to 4095, so a tooltip without the prefix
  // fails any position comparison.
  if (at < 0) return -99999;
  // Takes the text after the prefix up to the next newline. For example, a tip containing "Slider
  // position 4095" followed by a newline gives 4095, and text that is not a number gives 0.
  return tip.mid(at + prefix.size()).section(QLatin1Char('\n'), 0, 0).toInt();
}

// The point is rounded with toPoint and used as a pixel position in the grabbed image, without any
// scaling between design and pixel coordinates.
QColor PictureColourAt(EngineUnitPicture* picture, QPointF designPoint) {
  return picture->grab().toImage().pixelColor(designPoint.toPoint());
}

}  // namespace

// Each test starts the program in a fresh data folder, optionally with an sm.ini, and checks the
// three sensor windows through their widgets. It also checks the shared sensor variables the
// windows write, such as Sensors, Adc, Air and Mailbox, and what the instrument makes of them
// after ProcessEngineData or Timer1Timer.
class SensorWindowsTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private:
  // Starts the program as main() does: the main window's FormCreate loads
  // sm.ini, then the sensor windows are created.
  void Start(const QByteArray& smIni = QByteArray()) {
    // An empty array writes no sm.ini here, so FormCreate falls back to the default slider
    // positions.
    if (!smIni.isEmpty()) WriteDataFile(QStringLiteral("sm.ini"), smIni);
    CreateMainWindow();
    windows_ = CreateSensorWindows(*host_, form_.get());
    ShowMainWindow();
  }

  // Searches all descendants of the main window by object name; the result is null when none
  // matches, and callers check it.
  SensorWindow* Window(const QString& name) { return form_->findChild<SensorWindow*>(name); }

  SensorWindows windows_{};

 private slots:
  void init() { InitRun(); }
  void cleanup() { CleanupRun(); }

  void windowsExistHiddenWithTheirCaptionsAndSizes() {
    Start();
    // Created in this order, owned by the main window, none of them shown.
    QStringList order;
    // Only direct children, listed in the order they were added to the main window; the order
    // comparison below depends on that.
    for (SensorWindow* window : form_->findChildren<SensorWindow*>(Qt::FindDirectChildrenOnly)) {
      order << window->objectName();
      QVERIFY2(window->isWindow(), qPrintable(window->objectName()));
      QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }
    QCOMPARE(order, QStringList({"Form3", "Form4", "Form5"}));

    QCOMPARE(windows_.form3->windowTitle(), QStringLiteral("Simulated KORU X model D"));
    QCOMPARE(windows_.form3->size(), QSize(699, 464));
    QCOMPARE(windows_.form4->windowTitle(), QStringLiteral("Simulated pressure sensors"));
    QCOMPARE(windows_.form4->size(), QSize(302, 334));
    QCOMPARE(windows_.form5->windowTitle(), QStringLiteral("NV6rt simulator"));
    QCOMPARE(windows_.form5->size(), QSize(266, 314));
    // Equal minimum and maximum sizes mean that none of the three windows can be resized.
    for (SensorWindow* window : {static_cast<SensorWindow*>(windows_.form3), static_cast<SensorWindow*>(windows_.form4),
                                 static_cast<SensorWindow*>(windows_.form5)})
      QCOMPARE(window->minimumSize(), window->maximumSize());  // fixed size

    QCOMPARE(windows_.form3->Image1()->objectName(), QStringLiteral("Image1"));
    QCOMPARE(windows_.form3->Image1()->geometry(), QRect(224, 8, 249, 417));
    QCOMPARE(windows_.form3->Button1()->text(), QStringLiteral("Switch KORU on/off"));
    QCOMPARE(windows_.form5->Button1()->text(), QStringLiteral("On/Off"));
  }

  void slidersHaveTheirNamesLabelsRangesAndOrientation_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("vertical");
    const char* const form3Labels[21] = {
        "EGT/CHT TC 1", "EGT/CHT TC 2",  "EGT/CHT TC 3",  "EGT/CHT TC 4",
        "EGT/CHT TC 5", "EGT/CHT TC 6",  "EGT/CHT TC 7",  "EGT/CHT TC 8",
        "EGT/CHT TC 9", "EGT/CHT TC 10", "EGT/CHT TC 11", "EGT/CHT TC 12",
        "Rotax 912 CHT or H2O or FP", "Rotax 912 CHT or Carb Ice", "Oil temperature", "Oil pressure",
        "Fuel flow", "Fuel level  1", "Fuel level 2 or FP", "Rev counter (right: slower)", "Manifold pressure"};
    for (int n = 1; n <= 21; ++n) {
      // The first twelve thermocouple sliders run from 0 to 1200, the fuel flow slider (17) from 0
      // to 255, and every other one from 0 to 4095.
      const int max = n <= 12 ? 1200 : (n == 17 ? 255 : 4095);
      const QString name = QStringLiteral("ScrollBar%1").arg(n);
      QTest::addRow("Form3.%s", qPrintable(name)) << "Form3" << name << form3Labels[n - 1] << 0 << max << false;
    }
    QTest::newRow("Form4.ScrollBar1") << "Form4" << "ScrollBar1" << "Absolute atmospheric pressure" << 0 << 4095
                                      << true;
    QTest::newRow("Form4.ScrollBar2") << "Form4" << "ScrollBar2" << "Relative pitot pressure" << 0 << 4095 << true;
    QTest::newRow("Form5.ScrollBar5") << "Form5" << "ScrollBar5" << "Heading" << 0 << 359 << false;
    QTest::newRow("Form5.ScrollBar1") << "Form5" << "ScrollBar1" << "Rate of turn" << -200 << 200 << false;
    QTest::newRow("Form5.ScrollBar4") << "Form5" << "ScrollBar4" << "Pitch Angle" << -90 << 90 << true;
    QTest::newRow("Form5.ScrollBar2") << "Form5" << "ScrollBar2" << "Bank Angle" << -180 << 179 << false;
    QTest::newRow("Form5.ScrollBar3") << "Form5" << "ScrollBar3" << "Slip" << -56 << 56 << false;
  }

  void slidersHaveTheirNamesLabelsRangesAndOrientation() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, vertical);
    Start();
    SensorWindow* form = Window(window);
    QVERIFY(form);
    auto* bar = form->findChild<QScrollBar*>(name);
    QVERIFY(bar);
    QCOMPARE(bar->minimum(), minimum);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->orientation(), vertical ? Qt::Vertical : Qt::Horizontal);
    QVERIFY(!bar->invertedAppearance());  // vertical: the minimum at the top
    // Room for the range: at least 200 pixels of slider.
    QVERIFY2((vertical ? bar->height() : bar->width()) >= 200, qPrintable(name));
    auto* caption = form->findChild<QLabel*>(name + QStringLiteral("Label"));
    QVERIFY(caption);
    QCOMPARE(caption->text(), label);
    QCOMPARE(caption->buddy(), bar);

    // Every control lies inside the window and clear of the other controls.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Child geometry is in the window's own coordinates, so a rectangle at the origin with the
    // window's size is the client area they must fit in.
    const QRect client(QPoint(0, 0), form->size());
    for (QWidget* control : {static_cast<QWidget*>(bar), static_cast<QWidget*>(caption)}) {
      QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
      // Only direct, visible children are compared, and the slider and its caption are compared
      // with each other as well, so a caption laid over its own slider also fails.
      for (QWidget* other : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != control && other->isVisible())
          QVERIFY2(!other->geometry().intersects(control->geometry()),
                   qPrintable(control->objectName() + " overlaps " + other->objectName()));
    }
  }

  void engineUnitSlidersReachTheEngineDataRecords() {
    Start();
    TForm3* form = windows_.form3;
    for (int n = 1; n <= 21; ++n) {
      // Positions differ from slider to slider yet stay in range: slider 20 gets 740 within
      // 0..4095, and slider 17 gets 629 mod 256 = 117.
      const int position = (n * 37) % (form->ScrollBar(n)->maximum() + 1);
      form->ScrollBar(n)->setValue(position);
      QCOMPARE(Sensors.Form3ScrollBar[n - 1], position);
      QCOMPARE(PositionShown(form->ValueLabel(n)), position);
    }
    // A user's arrow click steps by one.
    QScrollBar* rev = form->ScrollBar(20);
    rev->setValue(4094);
    // A click 4 pixels from the right end of the horizontal bar lands on its increase arrow,
    // moving 4094 to the maximum 4095.
    QTest::mouseClick(rev, Qt::LeftButton, {}, QPoint(rev->width() - 4, rev->height() / 2));
    QCOMPARE(Sensors.Form3ScrollBar[19], 4095);
    QCOMPARE(PositionShown(form->ValueLabel(20)), 4095);
    QTest::keyClick(rev, Qt::Key_Left);
    QCOMPARE(Sensors.Form3ScrollBar[19], 4094);
    QTest::keyClick(rev, Qt::Key_Right);
    QCOMPARE(Sensors.Form3ScrollBar[19], 4095);

    // Switched on, the next once-a-second step of Timer1 sends the positions.
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    QCOMPARE(Sensors.EngineUnitOn, uint8_t{1});
    form_->Timer1()->stop();  // only the ticks below
    // Forty calls make up the once-a-second step, since Timer1 ticks every 25 milliseconds.
    for (int tick = 0; tick < 40; ++tick) Timer1Timer();
    QCOMPARE(Word(Mailbox.EngineRecord3, 1), 40950);
    // Words are read low byte first from offset 1. Record 2 carries the first thermocouple slider
    // and record 1 the fuel flow slider, index 16.
    QCOMPARE(Word(Mailbox.EngineRecord2, 1), Sensors.Form3ScrollBar[0]);
    QCOMPARE(Word(Mailbox.EngineRecord1, 1), Sensors.Form3ScrollBar[16]);
    QCOMPARE(Core.EngineDataTimeout, uint8_t{6});
  }

  void engineUnitButtonTogglesTheUnitAndItsLamp() {
    Start();
    TForm3* form = windows_.form3;
    TriggerMenu(QStringLiteral("KORU1Click"));
    QTRY_VERIFY(form->isVisible());
    EngineUnitPicture* picture = form->Image1();
    const QPointF lamp = EngineUnitPicture::LampCentre() + QPointF(3, 3);
    QCOMPARE(Sensors.EngineUnitOn, uint8_t{0});
    QCOMPARE(PictureColourAt(picture, lamp), QColor::fromRgb(EngineUnitPicture::kLampOffRgb));

    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    QCOMPARE(Sensors.EngineUnitOn, uint8_t{1});
    QVERIFY(picture->IsOn());
    QCOMPARE(PictureColourAt(picture, lamp), QColor::fromRgb(EngineUnitPicture::kLampOnRgb));

    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    QCOMPARE(Sensors.EngineUnitOn, uint8_t{0});
    QCOMPARE(PictureColourAt(picture, lamp), QColor::fromRgb(EngineUnitPicture::kLampOffRgb));
  }

  void pressureSlidersAreReadAsChannels() {
    Start();
    TForm4* form = windows_.form4;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    struct {
      int slider;
      int position;
      uint8_t channel;
    } cases[] = {{1, 0, 0}, {1, 4095, 0}, {1, 1234, 0}, {2, 0, 3}, {2, 4095, 3}, {2, 700, 3}};
    for (const auto& c : cases) {
      form->ScrollBar(c.slider)->setValue(c.position);
      QCOMPARE(Adc.PressureSlider[c.slider - 1], c.position);
      QCOMPARE(PositionShown(form->ValueLabel(c.slider)), c.position);
      AdcRead(c.channel);
      QCOMPARE(int{Adc.AdcValue}, 4095 - c.position);
    }
    // The top arrow lowers the position: 0 is at the top.
    QScrollBar* bar = form->ScrollBar(1);
    bar->setValue(2000);
    // A click 4 pixels below the top of the vertical bar hits its decrease arrow. The two clicks
    // near the bottom then take 1999 to 2001.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4));
    QCOMPARE(Adc.PressureSlider[0], 1999);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    QCOMPARE(Adc.PressureSlider[0], 2001);
    // The arrow keys fine-tune the focused slider the same way.
    QTest::keyClick(bar, Qt::Key_Down);
    QCOMPARE(Adc.PressureSlider[0], 2002);
    QTest::keyClick(bar, Qt::Key_Up);
    QTest::keyClick(bar, Qt::Key_Up);
    QCOMPARE(Adc.PressureSlider[0], 2000);
    QCOMPARE(PositionShown(form->ValueLabel(1)), 2000);
  }

  void attitudeSlidersWriteTheAttitudeVariables_data() {
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("pitchOrBank");
    QTest::newRow("heading") << 5 << 271 << false;
    QTest::newRow("rate of turn") << 1 << -150 << false;
    QTest::newRow("pitch") << 4 << -33 << true;
    QTest::newRow("bank") << 2 << 179 << true;
    QTest::newRow("slip") << 3 << 56 << false;
  }

  void attitudeSlidersWriteTheAttitudeVariables() {
    QFETCH(int, control);
    QFETCH(int, position);
    QFETCH(bool, pitchOrBank);
    Start();
    TForm5* form = windows_.form5;
    // Pitch is set first and taken over, and the flags are cleared. The case's own slider move is
    // then measured alone, and cases other than pitch can check that pitch stayed at -90.
    form->ScrollBar(4)->setValue(-90);  // pitch at the top of its slider
    ProcessEngineData();                // the instrument takes the posted values over
    Air.NewAttitudeData = 0;
    Air.AttitudeDataTimer = 0;
    form->ScrollBar(control)->setValue(position);
    ProcessEngineData();
    QCOMPARE(Sensors.Form5ScrollBar[control], position);
    QCOMPARE(PositionShown(form->ValueLabel(control)), position);
    // Indexed by control number, so index 0 is an unused placeholder. The array is filled after
    // ProcessEngineData, so it holds what the instrument took over.
    const int32_t written[6] = {0, Air.AttitudeTurnRate, Air.AttitudeBank, Air.AttitudeSlip, Air.AttitudePitch,
                                Air.AttitudeHeading};
    QCOMPARE(written[control], position);
    // Pitch and bank announce new data and keep the sensor alive, but do not
    // switch an absent sensor on.
    QCOMPARE(int{Air.NewAttitudeData}, pitchOrBank ? 1 : 0);
    QCOMPARE(int{Air.AttitudeDataTimer}, pitchOrBank ? 255 : 0);
    // For bank, pitch keeps the -90 taken over earlier.
    if (pitchOrBank) QCOMPARE(Air.AttitudePitch, control == 4 ? position : -90);
    QCOMPARE(Air.AttitudeSensorOn, uint8_t{0});
  }

  void attitudeOnOffSendsPitchAndBankAndTheLampFollowsTheSensor() {
    Start();
    TForm5* form = windows_.form5;
    TriggerMenu(QStringLiteral("NV6rt1Click"));
    QTRY_VERIFY(form->isVisible());
    form->ScrollBar(4)->setValue(12);
    form->ScrollBar(2)->setValue(-45);
    ProcessEngineData();  // the instrument takes the posted values over
    // Zeroing what was taken over makes the button press deliver pitch 12 and bank -45 again,
    // rather than leaving them from the earlier slider moves.
    Air.AttitudePitch = 0;
    Air.AttitudeBank = 0;
    Air.NewAttitudeData = 0;
    Air.AttitudeDataTimer = 0;
    QVERIFY(!form->SensorLamp()->IsLit());

    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    ProcessEngineData();
    QCOMPARE(Air.AttitudeSensorOn, uint8_t{1});
    QCOMPARE(Air.AttitudePitch, 12);
    QCOMPARE(Air.AttitudeBank, -45);
    QCOMPARE(Air.NewAttitudeData, uint8_t{1});
    QCOMPARE(Air.AttitudeDataTimer, uint8_t{255});
    // QTRY is needed because the lamp updates on its own polling, not on the button press.
    QTRY_VERIFY(form->SensorLamp()->IsLit());  // the lamp polls the instrument
    QCOMPARE(form->SensorLamp()->grab().toImage().pixelColor(11, 11), QColor::fromRgb(StatusLamp::kLitRgb));

    // The instrument drops a sensor that stays silent; the lamp goes dark.
    Air.AttitudeSensorOn = 0;
    QTRY_VERIFY(!form->SensorLamp()->IsLit());

    // Pressing twice leaves it off.
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    ProcessEngineData();
    QCOMPARE(Air.AttitudeSensorOn, uint8_t{0});
    QVERIFY(!form->SensorLamp()->IsLit());
  }

  void slidersStartAtTheSmIniPositions() {
    // Lines end in CR LF. The first section holds the engine unit window's sliders and the second
    // the pressure window's.
    Start(
        "[settings]\r\nSlider1=1200\r\nSlider5=5000\r\nSlider12=0\r\nSlider17=255\r\nSlider20=4095\r\n"
        "[settings2]\r\nSlider1=0\r\nSlider2=4095\r\n");
    TForm3* form3 = windows_.form3;
    QCOMPARE(form3->ScrollBar(1)->value(), 1200);
    QCOMPARE(form3->ScrollBar(12)->value(), 0);
    QCOMPARE(form3->ScrollBar(17)->value(), 255);
    QCOMPARE(form3->ScrollBar(20)->value(), 4095);
    QCOMPARE(PositionShown(form3->ValueLabel(20)), 4095);
    QCOMPARE(form3->ScrollBar(2)->value(), 100);  // missing key
    // 5000 is beyond slider 5's maximum of 1200, so the default 100 is used, as for a missing key.
    QCOMPARE(form3->ScrollBar(5)->value(), 100);  // beyond the slider's range
    QCOMPARE(Sensors.Form3ScrollBar[4], 100);
    QCOMPARE(windows_.form4->ScrollBar(1)->value(), 0);
    QCOMPARE(windows_.form4->ScrollBar(2)->value(), 4095);
    QCOMPARE(PositionShown(windows_.form4->ValueLabel(2)), 4095);
  }

  void slidersStartAtTheDefaultsWithoutSmIni() {
    Start();
    // The defaults are 100 for the engine unit sliders, 500 for the pressure sliders and 0 for the
    // attitude sliders.
    for (int n = 1; n <= 21; ++n) QCOMPARE(windows_.form3->ScrollBar(n)->value(), 100);
    for (int n = 1; n <= 2; ++n) QCOMPARE(windows_.form4->ScrollBar(n)->value(), 500);
    for (int n = 1; n <= 5; ++n) QCOMPARE(windows_.form5->ScrollBar(n)->value(), 0);
  }

  void movedSlidersAreKeptAtClose() {
    Start();
    windows_.form3->ScrollBar(21)->setValue(3210);
    windows_.form4->ScrollBar(2)->setValue(42);
    // Closing the main window writes the slider positions into sm.ini in the data folder.
    form_->close();
    QFile file(dataDir_->filePath(QStringLiteral("sm.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.contains("Slider21=3210"), text.constData());
    QVERIFY2(text.contains("Slider2=42"), text.constData());

    // The next run in the same folder starts with them.
    EndRun();
    ResetProgramState();
    Start();
    QCOMPARE(windows_.form3->ScrollBar(21)->value(), 3210);
    QCOMPARE(windows_.form4->ScrollBar(2)->value(), 42);
  }

  void menuEntriesShowTheWindowsAndClosingOnlyHides_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("window");
    QTest::newRow("Show pressure Sensors") << "PressureSensors1Click" << "Form4";
    QTest::newRow("Show KORU X D") << "KORU1Click" << "Form3";
    QTest::newRow("Show NV-6rt") << "NV6rt1Click" << "Form5";
  }

  void menuEntriesShowTheWindowsAndClosingOnlyHides() {
    QFETCH(QString, handler);
    QFETCH(QString, window);
    Start();
    // A QPointer becomes null if the window is deleted, so the later QVERIFY(form) after close
    // shows the window still exists.
    QPointer<SensorWindow> form = Window(window);
    QVERIFY(form);
    TriggerMenu(handler);
    QTRY_VERIFY(form->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The other sensor windows stay hidden.
    for (SensorWindow* other : form_->findChildren<SensorWindow*>())
      if (other != form) QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));

    // Shown again while shown: the same window comes forward, no second one.
    form_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form_.get()));
    TriggerMenu(handler);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(form.data()));
    QCOMPARE(form_->findChildren<SensorWindow*>().size(), qsizetype{3});

    // Closing hides; the window and its slider positions remain.
    QScrollBar* bar = form->findChild<QScrollBar*>(QStringLiteral("ScrollBar2"));
    // Minimum plus 7 cannot be confused with any default position, so the check after reopening
    // shows the position survived the close.
    bar->setValue(bar->minimum() + 7);
    QVERIFY(form->close());
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    QVERIFY(form_->isVisible());
    TriggerMenu(handler);
    QTRY_VERIFY(form->isVisible());
    QCOMPARE(bar->value(), bar->minimum() + 7);
  }

  void showingAWindowReadsTheSensorsWithoutRunningHandlers() {
    Start();
    // Positions changed while the windows are hidden (as the headless runner
    // or a test does) appear when they are shown.
    Sensors.Form3ScrollBar[6] = 777;
    Sensors.EngineUnitOn = 1;
    Adc.PressureSlider[0] = 3333;
    Sensors.Form5ScrollBar[4] = 45;
    Sensors.Form5ScrollBar[5] = 90;
    // Each handler is triggered in turn; waiting on the last window to appear lets every menu
    // handler run first.
    for (const char* handler : {"KORU1Click", "PressureSensors1Click", "NV6rt1Click"}) TriggerMenu(handler);
    QTRY_VERIFY(windows_.form5->isVisible());
    QCOMPARE(windows_.form3->ScrollBar(7)->value(), 777);
    QCOMPARE(PositionShown(windows_.form3->ValueLabel(7)), 777);
    QVERIFY(windows_.form3->Image1()->IsOn());
    QCOMPARE(windows_.form4->ScrollBar(1)->value(), 3333);
    QCOMPARE(windows_.form5->ScrollBar(4)->value(), 45);
    QCOMPARE(PositionShown(windows_.form5->ValueLabel(5)), 90);
    // Showing is not a slider move: the attitude sensor learns nothing.
    QCOMPARE(Air.NewAttitudeData, uint8_t{0});
    QCOMPARE(Air.AttitudeDataTimer, uint8_t{0});
    QCOMPARE(Air.AttitudePitch, 0);
    QCOMPARE(Air.AttitudeHeading, 0);
  }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot, with every
// data-driven test once per row.
QTEST_MAIN(SensorWindowsTest)
#include "sensor_windows_test.moc"
