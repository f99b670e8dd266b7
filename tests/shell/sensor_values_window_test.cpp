// The values beside the sensor windows' sliders against what the switched-on
// instrument shows for the same positions and units, and typing a value.
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>
#include <functional>
#include <map>
#include <utility>

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/main_form.h"
#include "shell/forms/sensor_forms.h"
#include "shell/qt/sensor_windows.h"
#include "shell_test_support.h"
// moc cannot read the text table that this header brings in.
#ifndef Q_MOC_RUN
#include "instrument/display/primitives.h"
#endif

using namespace kelva;

namespace {

// The program's host with virtual time: every pump is a millisecond and
// Timer1 ticks every 25 of them, so that the instrument runs as fast as it can
// and the same way on every run.
class VirtualTimeHost : public testing::RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  void PumpMessages() override { Step(); }
  void PumpMessagesIdle() override { Step(); }
  // Runs after every Timer1 tick.
  std::function<void()> afterTick;

 private:
  void Step() {
    if (++milliseconds_ % 25 != 0) return;
    Timer1Timer();
    if (afterTick) afterTick();
  }
  long milliseconds_ = 0;
};

// The last text the instrument wrote at each text position.
class LcdTexts : public DisplayTraceSink {
 public:
  void OnWriteText(int column, int row, bool, bool, const Text40& text) override {
    last[{column, row}] = QString::fromLatin1(text.view().data(), static_cast<qsizetype>(text.view().size()));
  }
  void OnGraphText(int, int, int, const Text40&) override {}
  void OnClearTextLayer() override { last.clear(); }
  void OnClearScreen() override { last.clear(); }
  std::map<std::pair<int, int>, QString> last;
};

// The number at the start of a shown text, without padding or unit.
QString Number(const QString& text) {
  const QString t = text.trimmed();
  int end = 0;
  while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('-') || t[end] == QLatin1Char('.'))) ++end;
  return t.left(end);
}

constexpr int kFeet = 1 << 0;
constexpr int kMiles = 1 << 2;
constexpr int kKilometres = 1 << 3;
constexpr int kCelsius = 1 << 5;
constexpr int kUnitBits = kFeet | kKilometres | kMiles | kCelsius;

// What the instrument shows is read from the altitude and airspeed it last
// formatted, or from the text written at a gauge's value place.
enum class Shown { Altitude, Airspeed, GaugeValue };

struct Row {
  const char* name;
  bool pressureWindow;  // else the engine data unit's
  int slider;
  int position;
  int units;  // option bits among kUnitBits
  const char* unitWord;
  Shown shown;
  // For GaugeValue: the item, and its value's text place from the item's
  // place on page 1 of the factory panel.
  int item;
  int valueColumn;
  int valueRow;
};

}  // namespace

class SensorValuesWindowTest : public QObject, public testing::ShellRun {
  Q_OBJECT

 private:
  VirtualTimeHost* host() { return static_cast<VirtualTimeHost*>(host_.get()); }

  // The program on a data folder with the factory settings.
  void Start() {
    host_ = std::make_unique<VirtualTimeHost>(dataDir_->path() + QLatin1Char('/'));
    SetHost(host_.get());
    QVERIFY(WriteFactoryE2(dataDir_->filePath(QStringLiteral("e2.rom")).toLocal8Bit().constData()));
    form_ = std::make_unique<TForm1>(*host_);
    form_->FormCreate();
    windows_ = CreateSensorWindows(*host_, form_.get());
    form_->Timer1()->stop();  // the host ticks instead
  }

  SensorWindows windows_{};

 private slots:
  void init() { InitRun(); }
  void cleanup() {
    SetDisplayTraceSink(nullptr);
    CleanupRun();
  }

  void valuesBesideTheSlidersAreWhatTheInstrumentShows() {
    // Airspeeds fall from row to row: the instrument's smoothing then settles
    // on the exact value (from below it can stay a count short).
    const Row rows[] = {
        {"altitude in feet", true, 1, 1500, kFeet | kMiles | kCelsius, "feet", Shown::Altitude, 0, 0, 0},
        {"altitude in metres", true, 1, 2500, kMiles | kCelsius, "meters", Shown::Altitude, 0, 0, 0},
        {"altitude at sea level", true, 1, 749, kFeet | kMiles | kCelsius, "feet", Shown::Altitude, 0, 0, 0},
        {"airspeed in km/h", true, 2, 2000, kFeet | kKilometres | kCelsius, "km/h", Shown::Airspeed, 0, 0, 0},
        {"airspeed in mph", true, 2, 3000, kFeet | kMiles | kCelsius, "mph", Shown::Airspeed, 0, 0, 0},
        {"airspeed in knots", true, 2, 3500, kFeet | kCelsius, "knots", Shown::Airspeed, 0, 0, 0},
        {"rev counter slow", false, 20, 300, kFeet | kMiles | kCelsius, "rpm", Shown::GaugeValue, 5, 3, 60},
        {"rev counter fast", false, 20, 60, kFeet | kMiles | kCelsius, "rpm", Shown::GaugeValue, 5, 3, 60},
        {"oil temperature in C", false, 15, 126, kFeet | kMiles | kCelsius, "\u00B0C", Shown::GaugeValue, 10, 4,
         15},
        {"oil temperature in F", false, 15, 140, kFeet | kMiles, "\u00B0F", Shown::GaugeValue, 10, 4, 15},
        {"fuel flow", false, 17, 180, kFeet | kMiles | kCelsius, "L/h", Shown::GaugeValue, 6, 3, 15},
    };
    constexpr int kRows = static_cast<int>(sizeof rows / sizeof rows[0]);
    // The airspeed smoothing takes some fifteen seconds to settle on a large step.
    constexpr int kTicksPerRow = 20 * 40;

    Start();
    LcdTexts lcd;
    SetDisplayTraceSink(&lcd);
    Form3Button1Click();  // the engine data unit sends

    QString labels[kRows];
    QString instrument[kRows];
    int tick = 0;
    // The first rows wait for the power-on screens.
    constexpr int kFirstRowTick = 10 * 40;
    host()->afterTick = [&] {
      ++tick;
      if (tick < kFirstRowTick) return;
      const int row = (tick - kFirstRowTick) / kTicksPerRow;
      const int phase = (tick - kFirstRowTick) % kTicksPerRow;
      if (row >= kRows) {
        Core.StopRequest = 1;
        return;
      }
      const Row& r = rows[row];
      SensorWindow* window = r.pressureWindow ? static_cast<SensorWindow*>(windows_.form4)
                                              : static_cast<SensorWindow*>(windows_.form3);
      if (phase == 0) {
        Cfg.E2OptionBits = (Cfg.E2OptionBits & ~uint32_t{kUnitBits}) | uint32_t(r.units);
        RedrawPage();
        window->ScrollBar(r.slider)->setValue(r.position);
      } else if (phase == kTicksPerRow - 1) {
        labels[row] = window->ValueLabel(r.slider)->text();
        switch (r.shown) {
          case Shown::Altitude: instrument[row] = QString::number(Prim.ShownAltitude); break;
          case Shown::Airspeed: instrument[row] = QString::number(Prim.ShownAirspeed); break;
          case Shown::GaugeValue: {
            const TItemLocation at = Cfg.E2ItemLocation1[r.item];
            const auto found = lcd.last.find({at.X + r.valueColumn, at.Y + r.valueRow});
            if (found != lcd.last.end()) instrument[row] = found->second;
            break;
          }
        }
      }
    };
    Button1Click();  // runs the instrument until the last row stops it
    host()->afterTick = nullptr;

    for (int i = 0; i < kRows; ++i) {
      const QString message = QStringLiteral("%1: label \"%2\", instrument \"%3\"")
                                  .arg(QLatin1String(rows[i].name), labels[i], instrument[i]);
      QVERIFY2(!Number(instrument[i]).isEmpty(), qPrintable(message));
      QVERIFY2(Number(labels[i]) == Number(instrument[i]), qPrintable(message));
      QVERIFY2(labels[i].section(QLatin1Char('\n'), 0, 0).endsWith(QString::fromUtf8(rows[i].unitWord)),
               qPrintable(message));
    }
  }

  void aTypedValueMovesTheSliderToTheNearestValue() {
    Start();
    TForm3* form3 = windows_.form3;
    form3->show();
    QVERIFY(QTest::qWaitForWindowExposed(form3));
    // Switched off, the values follow the settings the instrument will load.
    QVERIFY(MainForm.SimulationRunning == 0);
    QLabel* rev = form3->ValueLabel(20);
    QTest::mouseDClick(rev, Qt::LeftButton, {}, rev->rect().center());
    QLineEdit* editor = form3->ValueEditor();
    QVERIFY(editor->isVisible());
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("2500"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
    // The rev counter runs backwards: 2500 rpm is a short period.
    QCOMPARE(Sensors.Form3ScrollBar[19], 62);
    QCOMPARE(rev->text(), QStringLiteral("2513 rpm"));

    // Beyond the range: the nearest end.
    form3->EditValue(20);
    editor->setText(QStringLiteral("99999"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(Sensors.Form3ScrollBar[19], 15);  // positions 0..15 all show 9999 rpm, the largest
    // Escape and text without a number leave the slider alone.
    form3->EditValue(20);
    editor->setText(QStringLiteral("1000"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QCOMPARE(Sensors.Form3ScrollBar[19], 15);
    form3->EditValue(20);
    editor->setText(QStringLiteral("fast"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(Sensors.Form3ScrollBar[19], 15);
  }
};

QTEST_MAIN(SensorValuesWindowTest)
#include "sensor_values_window_test.moc"
