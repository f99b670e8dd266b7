// The sensor simulator windows: the engine data unit's records, the attitude
// sensor's sliders and time-out, and the slider positions in "sm.ini".
#include <gtest/gtest.h>

#include "hardware/analog_inputs.h"
#include "hardware/sensor_mailbox.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "shell/forms/form_controls.h"
#include "shell/forms/ini_file.h"
#include "shell/forms/main_form.h"
#include "test_host.h"

namespace kelva {
namespace {

// Builds a 16-bit word from two record bytes, low byte first. For example, bytes 0xD0 then 0x07
// give 2000.
uint16_t WordAt(const uint8_t* record, int offset) {
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

// Each helper writes the simulator's globals or calls its timer routines directly. The per-test
// TestHost collects the messages the code reports, which the ini tests read back from
// host.messages.
class SensorWindows : public ::testing::Test {
 protected:
  // TForm3.ScrollBar<n>.
  static void SetSlider(int n, int32_t position) { Sensors.Form3ScrollBar[n - 1] = position; }
  // Each Timer1Timer call is one tick. By the tests below, 40 ticks make one second, and 120 ticks
  // after a delivery make three seconds.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) Timer1Timer();
  }
  // Twenty TimerTick calls make one half second, so n counts half seconds.
  static void HalfSecondTicks(int n) {
    for (int i = 0; i < 20 * n; ++i) TimerTick();
  }
  // The application's processing step, which takes over what the windows
  // posted in the sensor mailbox.
  static void Deliver() { ProcessEngineData(); }

  testing::TestHost host;
};

TEST_F(SensorWindows, EngineUnitStepFillsTheFiveRecords) {
  // Slider n is set to 10 * n, so each expected word below names its slider. For example, 150
  // comes from slider 15, 2000 from slider 20 (period ten times its position) and 170 from slider
  // 17.
  for (int n = 1; n <= kEngineUnitSliders; ++n) SetSlider(n, 10 * n);
  Sensors.EngineUnitOn = 1;
  // Deliver hands this tick count on as Air.RecordInterval and then zeroes it.
  Core.RecordTicks = 37;
  EngineUnitStep();

  // Byte 0 of each record holds its record number, and the little-endian words start at byte 1.
  EXPECT_EQ(Mailbox.EngineRecord2[0], 2);
  // TC1..4, oil temperature, CHT/H2O/FP, oil pressure, fuel level 1, 0, 0, CHT/carb ice.
  const uint16_t inputs[11] = {10, 20, 30, 40, 150, 130, 160, 180, 0, 0, 140};
  for (int w = 0; w < 11; ++w) EXPECT_EQ(WordAt(Mailbox.EngineRecord2, 1 + 2 * w), inputs[w]) << "word " << w;
  EXPECT_EQ(Mailbox.EngineRecord5[0], 5);
  const uint16_t record5[6] = {90, 100, 110, 120, 190, 210};  // TC9..12, fuel level 2/FP, manifold
  for (int w = 0; w < 6; ++w) EXPECT_EQ(WordAt(Mailbox.EngineRecord5, 1 + 2 * w), record5[w]) << "word " << w;
  EXPECT_EQ(Mailbox.EngineRecord4[0], 4);
  // Record 4 carries sliders 5 to 8, that is 50, 60, 70 and 80.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(WordAt(Mailbox.EngineRecord4, 1 + 2 * k), 50 + 10 * k);
  EXPECT_EQ(Mailbox.EngineRecord3[0], 3);
  EXPECT_EQ(WordAt(Mailbox.EngineRecord3, 1), 2000);
  EXPECT_EQ(Mailbox.EngineRecord1[0], 1);
  EXPECT_EQ(WordAt(Mailbox.EngineRecord1, 1), 170);
  EXPECT_EQ(Mailbox.EngineRecord1[3], 0);  // the injector duty bytes are not written

  // Taking the records over re-arms the engine data time-out to 6. The next test counts it down
  // tick by tick.
  Deliver();
  EXPECT_EQ(Air.RecordInterval, 37);
  EXPECT_EQ(Core.RecordTicks, 0);
  EXPECT_EQ(Core.EngineDataTimeout, 6);
  EXPECT_EQ(Air.GForce, 260);
}

// The period is ten times slider 20's position, raised to at least 100. Position 9 gives 90, which
// becomes 100. Position 11 gives 110, and the top position 4095 gives 40950, which still fits in a
// 16-bit word.
TEST_F(SensorWindows, RevCounterPeriodIsAtLeast100) {
  Sensors.EngineUnitOn = 1;
  const std::pair<int32_t, uint16_t> cases[] = {{0, 100}, {9, 100}, {10, 100}, {11, 110}, {4095, 40950}};
  for (auto [position, period] : cases) {
    SetSlider(20, position);
    EngineUnitStep();
    EXPECT_EQ(WordAt(Mailbox.EngineRecord3, 1), period) << position;
  }
}

TEST_F(SensorWindows, SlidersReachTheEngineValuesWithinOneSecond) {
  Cfg = kFactorySettings;  // 60 pulses per revolution, K-factor 7000, turbine sender
  // Recomputes the pulse factors from the settings just replaced, before any engine data is
  // processed.
  UpdatePulseFactors();
  SetSlider(1, 650);   // TC1
  SetSlider(17, 100);  // fuel flow pulses
  // 1558 agrees with the 60-pulse RPM factor 100 * 15586 that the quick select test expects,
  // divided by this period of 1000 and truncated.
  SetSlider(20, 100);  // period 1000
  // Switches the engine unit on. A second click switches it off again, as the next test asserts.
  Form3Button1Click();
  // One second of ticks, which shows up below as a RecordInterval of 40.
  Ticks(40);
  ProcessEngineData();
  // Turns the delivered records into the displayed values, such as EngineRpm and FuelFlow.
  HalfSecondUpdate();
  EXPECT_EQ(Air.EngineDataLost, 0);
  EXPECT_EQ(Air.EngineTemps[0], 650);
  EXPECT_EQ(Air.EngineRpm, 1558);
  EXPECT_EQ(Air.RecordInterval, 40);
  EXPECT_EQ(Air.FuelFlow, 5142);
}

TEST_F(SensorWindows, SwitchedOffUnitLetsTheEngineDataTimeOut) {
  Form3Button1Click();
  Ticks(40);
  ProcessEngineData();  // takes the records over
  Form3Button1Click();
  ASSERT_EQ(Sensors.EngineUnitOn, 0);
  // A slider moved while the unit is off must not reach the mailbox.
  SetSlider(20, 300);
  // After 119 ticks the time-out has counted from 6 down to 1, and the data still counts as
  // present.
  Ticks(119);
  EXPECT_EQ(Mailbox.EngineRecord3[0], 0);  // nothing delivered while off
  EXPECT_EQ(Core.EngineDataTimeout, 1);
  ProcessEngineData();
  EXPECT_EQ(Air.EngineDataLost, 0);
  Ticks(1);  // three seconds after the last delivery
  EXPECT_EQ(Core.EngineDataTimeout, 0);
  ProcessEngineData();
  EXPECT_EQ(Air.EngineDataLost, 1);
  // Once the data is lost, the test expects a rev period of 31000, not the 3000 the slider would
  // give.
  EXPECT_EQ(Air.RpmPeriod, 31000);
}

// The button switches the sensor on, and Deliver arms AttitudeDataTimer at 255. The sensor stays
// present for 255 half seconds and drops at the 256th.
TEST_F(SensorWindows, AttitudeSensorPresentFor255HalfSeconds) {
  Form5Button1Click();
  Deliver();
  ASSERT_EQ(Air.AttitudeSensorOn, 1);
  HalfSecondTicks(255);
  EXPECT_EQ(Air.AttitudeSensorOn, 1);
  HalfSecondTicks(1);
  EXPECT_EQ(Air.AttitudeSensorOn, 0);

  // Moving the pitch slider re-arms the time-out but does not switch on.
  Form5ScrollBarChange(4, 12);
  // The slider change re-arms the timer to 255 and delivers pitch 12, but AttitudeSensorOn stays
  // 0.
  Deliver();
  EXPECT_EQ(Air.AttitudeDataTimer, 255);
  EXPECT_EQ(Air.AttitudePitch, 12);
  EXPECT_EQ(Air.AttitudeSensorOn, 0);
}

// Re-arming after 200 half seconds starts a fresh 255. The sensor is still present 200 later and
// gone 56 after that, 256 half seconds after the re-arm.
TEST_F(SensorWindows, MovingPitchKeepsAPresentSensorPresent) {
  Form5Button1Click();
  Deliver();
  HalfSecondTicks(200);
  Form5ScrollBarChange(4, 5);
  Deliver();
  HalfSecondTicks(200);
  EXPECT_EQ(Air.AttitudeSensorOn, 1);
  HalfSecondTicks(56);
  EXPECT_EQ(Air.AttitudeSensorOn, 0);
}

// The button toggles, so the second click switches the sensor off and it stays off.
TEST_F(SensorWindows, OnOffTwiceLeavesTheSensorOff) {
  Form5Button1Click();
  Deliver();
  HalfSecondTicks(10);
  Form5Button1Click();
  Deliver();
  EXPECT_EQ(Air.AttitudeSensorOn, 0);
  HalfSecondTicks(10);
  EXPECT_EQ(Air.AttitudeSensorOn, 0);
}

TEST_F(SensorWindows, OnOffSendsPitchAndBank) {
  // Form5ScrollBar takes the same number that Form5ScrollBarChange does (4 is pitch, 2 is bank).
  // Form3ScrollBar instead takes n - 1 in SetSlider.
  Sensors.Form5ScrollBar[4] = 30;
  Sensors.Form5ScrollBar[2] = -45;
  Form5Button1Click();
  Deliver();
  EXPECT_EQ(Air.AttitudePitch, 30);
  EXPECT_EQ(Air.AttitudeBank, -45);
  EXPECT_EQ(Air.NewAttitudeData, 1);
  EXPECT_EQ(Air.AttitudeDataTimer, 255);
}

TEST_F(SensorWindows, AttitudeSlidersWriteTheirVariables) {
  // Sliders 1 to 5 each set one attitude variable and return true. Slider number 6 is refused with
  // false.
  EXPECT_TRUE(Form5ScrollBarChange(1, -150));
  Deliver();
  EXPECT_EQ(Air.AttitudeTurnRate, -150);
  // A slip of 70 is delivered as 56.
  EXPECT_TRUE(Form5ScrollBarChange(3, 70));  // beyond the slider's range
  Deliver();
  EXPECT_EQ(Air.AttitudeSlip, 56);
  EXPECT_TRUE(Form5ScrollBarChange(5, 359));
  Deliver();
  EXPECT_EQ(Air.AttitudeHeading, 359);
  EXPECT_TRUE(Form5ScrollBarChange(2, -180));
  Deliver();
  EXPECT_EQ(Air.AttitudeBank, -180);
  EXPECT_EQ(Air.NewAttitudeData, 1);
  EXPECT_FALSE(Form5ScrollBarChange(6, 1));
}

TEST_F(SensorWindows, ControlRegistryReachesTheAttitudeWindow) {
  // Controls are found by "Form.Control" name. Their set and click callbacks take the control's
  // own index, so the calls work the same for any registered control.
  const FormControl* pitch = FindFormControl("TForm5.ScrollBar4");
  ASSERT_NE(pitch, nullptr);
  pitch->set(pitch->index, 20);
  Deliver();
  EXPECT_EQ(Air.AttitudePitch, 20);
  const FormControl* button = FindFormControl("TForm5.Button1");
  ASSERT_NE(button, nullptr);
  button->click(button->index);
  Deliver();
  EXPECT_EQ(Air.AttitudeSensorOn, 1);
}

TEST_F(SensorWindows, OutOfRangeIniValueGivesThatSliderItsDefault) {
  IniFile ini;
  // Each slider has its own range. 5000 is above Slider3's limit of 1200, 256 is above Slider17's
  // limit of 255, and -1 is out of range for the first pressure slider. Each of these takes its
  // default and is named in the message.
  ini.Parse(
      "[settings]\nSlider1=5\nSlider3=5000\nSlider4=7\nSlider17=256\nSlider21=4095\n"
      "[settings2]\nSlider1=-1\nSlider2=123\n");
  LoadSliderPositions(ini);
  EXPECT_EQ(Sensors.Form3ScrollBar[0], 5);
  // A missing key also gets the default but is not named in the message.
  EXPECT_EQ(Sensors.Form3ScrollBar[1], 100);  // missing key
  EXPECT_EQ(Sensors.Form3ScrollBar[2], 100);  // above 1200
  EXPECT_EQ(Sensors.Form3ScrollBar[3], 7);    // the rest still load
  EXPECT_EQ(Sensors.Form3ScrollBar[16], 100);  // fuel flow above 255
  EXPECT_EQ(Sensors.Form3ScrollBar[20], 4095);
  // The first pressure slider's default is 500.
  EXPECT_EQ(Adc.PressureSlider[0], 500);
  EXPECT_EQ(Adc.PressureSlider[1], 123);
  // One message names every slider that was reset, and only those.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Slider positions in " + host.Path("sm.ini") +
                                  " outside their range were reset to their defaults: "
                                  "[settings] Slider3, [settings] Slider17, [settings2] Slider1");
}

TEST_F(SensorWindows, SliderPositionsThatAreNoNumbersAreResetAndNamed) {
  IniFile ini;
  // "12x" is rejected whole, not read as 12. The empty Slider2 under [settings2] counts as
  // missing.
  ini.Parse("[settings]\nSlider2=abc\nSlider5=12x\n[settings2]\nSlider2=\n");
  LoadSliderPositions(ini);
  EXPECT_EQ(Sensors.Form3ScrollBar[1], 100);
  EXPECT_EQ(Sensors.Form3ScrollBar[4], 100);
  EXPECT_EQ(Adc.PressureSlider[1], 500);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(": [settings] Slider2, [settings] Slider5"), std::string::npos) << host.messages[0];
  // A key without a value is as good as missing.
  EXPECT_EQ(host.messages[0].find("settings2"), std::string::npos) << host.messages[0];
  host.messages.clear();
  // An in-range value resets nothing, so no message may be reported.
  ini.Parse("[settings]\nSlider1=0\n");
  LoadSliderPositions(ini);
  EXPECT_TRUE(host.messages.empty()) << "nothing reset, nothing said";
}

}  // namespace
}  // namespace kelva
