// The values beside the sensor windows' sliders: display units from the
// settings, the settings of the E2 image while the instrument is off, and the
// way from a typed value back to a slider position.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hardware/e2_store.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/main_form.h"
#include "shell/forms/sensor_values.h"
#include "test_host.h"

namespace kelva {
namespace {

constexpr uint32_t kFeet = 1u << 0;
constexpr uint32_t kMillibar = 1u << 1;
constexpr uint32_t kCelsius = 1u << 5;

class SensorValues : public ::testing::Test {
 protected:
  // A switched-on instrument with the factory settings and standard QNH.
  void SwitchedOn(uint32_t clearBits = 0) {
    MainForm.SimulationRunning = 1;
    Cfg = kFactorySettings;
    Cfg.E2OptionBits &= ~clearBits;
    Core.Qnh = kQnhStandard;
  }
  static std::string TextOf(SensorWindowId window, int n, int32_t position) {
    return SliderValueAt(window, n, position).text;
  }

  testing::TestHost host;
};

TEST_F(SensorValues, FollowTheUnitSettings) {
  struct Case {
    const char* name;
    uint32_t clearBits;
    SensorWindowId window;
    int n;
    int32_t position;
    const char* text;
  } cases[] = {
      // Channel 4095 - 1500 = 2595 lies 9 counts into the 6000 ft segment.
      {"altitude and pressure", 0, SensorWindowId::Pressure, 1, 1500, "6081 feet\n808 hPa"},
      {"metres and inches", kFeet | kMillibar, SensorWindowId::Pressure, 1, 1500, "1853 meters\n23.86 inHg"},
      {"airspeed", 0, SensorWindowId::Pressure, 2, 3000, "109 mph"},
      {"thermocouple", 0, SensorWindowId::EngineUnit, 1, 800, "800\xB0" "C"},
      {"thermocouple in F", kCelsius, SensorWindowId::EngineUnit, 1, 800, "1472\xB0" "F"},
      {"rev counter", 0, SensorWindowId::EngineUnit, 20, 300, "519 rpm"},
      {"turbine fuel flow", 0, SensorWindowId::EngineUnit, 17, 100, "51.4 L/h"},
      {"heading", 0, SensorWindowId::Attitude, 5, 271, "271\xB0"},
      {"slip", 0, SensorWindowId::Attitude, 3, -20, "-20"},
  };
  for (const Case& c : cases) {
    SwitchedOn(c.clearBits);
    EXPECT_EQ(TextOf(c.window, c.n, c.position), c.text) << c.name;
  }
}

TEST_F(SensorValues, BeforeSwitchingOnTheE2ImageDecides) {
  BuildDefaultE2(true);
  std::memcpy(E2Store.E2Image, SettingsStore.BuiltImage, kE2Size);
  ASSERT_EQ(MainForm.SimulationRunning, 0);
  ASSERT_EQ(Cfg.E2OptionBits, 0u);  // not loaded yet: every unit bit clear
  EXPECT_EQ(TextOf(SensorWindowId::Pressure, 1, 1500), "6081 feet\n808 hPa");
  EXPECT_EQ(TextOf(SensorWindowId::EngineUnit, 1, 800), "800\xB0" "C");
  // The instrument's working settings stay as they were.
  EXPECT_EQ(Cfg.E2OptionBits, 0u);
  EXPECT_EQ(Cfg.E2RevCounterPulses, 0);
}

TEST_F(SensorValues, TypedNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double number;
  } cases[] = {{"1013", true, 1013}, {" -12.5 ft", true, -12.5}, {"3,5 bar", true, 3.5},
               {"+7", true, 7},      {"feet", false, 0},          {"", false, 0},
               {"-", false, 0}};
  for (const Case& c : cases) {
    double number = 0;
    EXPECT_EQ(ParseTypedNumber(c.text, number), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(number, c.number) << c.text;
    }
  }
}

TEST_F(SensorValues, ATypedValueFindsTheNearestPosition) {
  SwitchedOn();
  struct Case {
    const char* name;
    SensorWindowId window;
    int n;
    double typed;
    int32_t current;
    int32_t position;
  } cases[] = {
      // The rev counter runs backwards: 1000 rpm is position 156 (999 rpm).
      {"rpm", SensorWindowId::EngineUnit, 20, 1000, 0, 156},
      // Every position up to 15 shows the instrument's largest RPM, 9999: the
      // one nearest to the slider's place wins.
      {"rpm beyond the range", SensorWindowId::EngineUnit, 20, 20000, 2000, 15},
      {"rpm beyond the range from below", SensorWindowId::EngineUnit, 20, 20000, 3, 3},
      {"altitude", SensorWindowId::Pressure, 1, 6081, 0, 1500},
      {"heading above the range", SensorWindowId::Attitude, 5, 400, 0, 359},
      {"bank below the range", SensorWindowId::Attitude, 2, -500, 0, -180},
      {"thermocouple in between", SensorWindowId::EngineUnit, 1, 99.6, 0, 100},
  };
  for (const Case& c : cases) {
    int32_t position = -1;
    ASSERT_TRUE(SliderPositionFor(c.window, c.n, c.typed, c.current, position)) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
  }
}

}  // namespace
}  // namespace kelva
