// Engine data records, probe and sender conversions, and the half-second air
// data: altitude, climb rate, airspeeds, fuel, range and the takeoff run.
#include <gtest/gtest.h>

#include "hardware/analog_inputs.h"
#include "hardware/display.h"
#include "hardware/sensor_mailbox.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/menus/flight_functions.h"
#include "instrument/menus/menu_engine.h"
#include "test_host.h"

namespace kelva {
namespace {

// Fixture for the air data tests. SetUp runs Start, and tests that loop over cases call Start
// again, so each case begins from the same settings with freshly reset smoothing. The static
// helpers then set the pressure sliders, fill the engine records and step the half-second update.
class AirData : public ::testing::Test {
 protected:
  // Delegates to Start, so the reset before each test and the reset between cases stay identical.
  void SetUp() override { Start(); }
  // Factory settings, standard QNH, engine data arriving.
  void Start() {
    ResetProgramState();
    Cfg = kFactorySettings;
    Core.Qnh = kQnhStandard;
    // A nonzero timeout means engine data is arriving. Tests set it to 0 to make the data count as
    // lost, and the slave tests see it restored to 6 when a master record comes in.
    Core.EngineDataTimeout = 6;
    // Rebuilds the factors derived from the pulse settings, such as RpmFactor. It must follow the
    // settings copy, and a test that changes the pulse counts calls it again.
    UpdatePulseFactors();
  }
  // The slider holds the reading inverted, so a reading of 3346 is stored as 749; the altitude
  // test checks that StaticReading comes back as the value passed here.
  static void SetStatic(int reading) { Adc.PressureSlider[0] = 4095 - reading; }
  // Pitot reading `difference` counts above the airspeed zero.
  static void SetPitot(int difference) { Adc.PressureSlider[1] = 4095 - (Cfg.E2AsiZero + difference); }
  // Runs n half-second updates back to back; the altitude cases use three so the smoothed value
  // reaches the new reading.
  static void Updates(int n) {
    for (int i = 0; i < n; ++i) HalfSecondStep();
  }
  // Stores a 16-bit word low byte first, the order the engine and master records use: 1324
  // (0x052C) becomes 0x2C, then 0x05.
  static void PutWord(uint8_t* record, int offset, uint16_t value) {
    record[offset] = static_cast<uint8_t>(value);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
  }
  // Option bits can only be toggled, so the toggle is called only when the bit differs; asking for
  // the same state twice leaves it unchanged.
  static void SetOption(int bit, bool on) {
    if (OptionBit(bit) != on) ToggleOptionBit(bit);
  }

  // As a fixture member it is constructed before and destroyed after each test.
  testing::TestHost host;
};

TEST_F(AirData, EngineRpmFromThePulsePeriod) {
  EXPECT_EQ(Air.RpmFactor, 1558600u);  // 60 pulses
  // RPM is RpmFactor divided by the period, truncated: 1558600 / 30000 = 51.95 gives 51, and
  // 1558600 / 1000 gives 1558. A period above 30000 gives 0, and 100 would give 15586, which is
  // held at 9999.
  const std::pair<uint16_t, uint16_t> cases[] = {{31000, 0}, {30001, 0}, {30000, 51}, {1000, 1558}, {100, 9999}};
  for (auto [period, rpm] : cases) {
    Air.RpmPeriod = period;
    // The rpm is only recomputed by the half-second step, so each case sets the period and then
    // steps.
    HalfSecondStep();
    EXPECT_EQ(Air.EngineRpm, rpm) << "period " << period;
  }
}

TEST_F(AirData, ZeroPulseSettingsGiveNoRpm) {
  // A missing e2.rom leaves every setting zero.
  Cfg.E2RevCounterPulses = 0;
  Cfg.E2RotorPulses = 0;
  // Rerun after zeroing both pulse counts; the in-range periods below must still give 0 and not a
  // quotient.
  UpdatePulseFactors();
  Air.RpmPeriod = 1000;
  Air.RotorPeriod = 3000;
  HalfSecondStep();
  EXPECT_EQ(Air.EngineRpm, 0);
  EXPECT_EQ(Air.RotorRpm, 0);
}

TEST_F(AirData, RotorRpmWithoutARotorInput) {
  Air.RotorPeriod = 3000;
  // While FirstRotorPass is set, the rotor period is not used and the rotor reads 0.
  Air.FirstRotorPass = 1;
  HalfSecondStep();
  EXPECT_EQ(Air.RotorRpm, 0);
  Air.FirstRotorPass = 0;
  HalfSecondStep();
  // With the first pass cleared, the period converts as 9375000 / 10 / 3000 = 312, with the half
  // dropped.
  EXPECT_EQ(Air.RotorRpm, 9375000 / 10 / 3000);
  Cfg.E2RotorPulses = 300;  // pulse counting: no pulses in this system
  HalfSecondStep();
  EXPECT_EQ(Air.RotorRpm, 0);
}

TEST_F(AirData, AltitudeFromTheStaticReading) {
  struct Case {
    int reading;
    uint16_t qnh;
    int32_t altitude;
  };
  // QNH is held in eighths of a hectopascal: 8112 is one hPa above the standard 8104 and moves the
  // sea-level point by 28 feet, and 8096 moves it the other way.
  const Case cases[] = {
      {3346, 8104, 0},      // sea-level point
      {3213, 8104, 998},    // segment 0: 133 x 751 / 100
      {3396, 8104, -350},   // 50 counts above sea level
      {3447, 8104, 0},      // 101 counts above
      {2180, 8104, 9999},   // a table point lies in the segment below: 101 x 990 / 100
      {302, 8104, 39999},   // the last point, in segment 39
      {200, 8104, 42999},   // beyond the table
      {3346, 8112, 28},     // QNH one hPa above standard
      {3346, 8096, -28},
      {3346, 7688, -700},   // low QNH at sea level stops at -700, no wrap
  };
  // Start in every case resets the filters, so one case's altitude does not carry into the next.
  for (const Case& c : cases) {
    Start();
    Core.Qnh = c.qnh;
    SetStatic(c.reading);
    // Three steps let the smoothed altitude get from the reset state to the case's value.
    Updates(3);
    EXPECT_EQ(Air.Altitude, c.altitude) << c.reading << " at QNH " << c.qnh;
    // The clamped altitude is the altitude floored at 0, so -350 and -28 both give 0, while 998
    // passes through.
    EXPECT_EQ(Air.AltitudeClamped, c.altitude > 0 ? c.altitude : 0);
    EXPECT_EQ(Air.StaticReading, c.reading);
  }
}

TEST_F(AirData, AltitudeStepSmoothingRestartsAlsoTheAirspeed) {
  SetStatic(3346);
  SetPitot(0);
  Updates(3);
  ASSERT_EQ(Air.Altitude, 0);
  ASSERT_EQ(Air.IndicatedAirspeed, 0);

  // Six counts below the sea-level point on the segment 0 slope: 6 x 751 / 100 = 45 feet.
  SetStatic(3340);  // 45 feet
  SetPitot(500);
  HalfSecondStep();  // one eighth of the step; airspeed smoothed
  // 45 / 8 truncates to 5, while the airspeed has reached 50 of its 100.
  EXPECT_EQ(Air.Altitude, 5);
  EXPECT_EQ(Air.IndicatedAirspeed, 50);
  HalfSecondStep();  // second sample outside the band: both restart
  // The restart takes both new values whole: an altitude of 45, and the airspeed of 100 that a
  // pitot difference of 500 gives in the steady-difference cases.
  EXPECT_EQ(Air.Altitude, 45);
  EXPECT_EQ(Air.IndicatedAirspeed, 100);
  // Twenty more steps leave both unchanged, so the restarted filters hold the exact values instead
  // of drifting.
  Updates(20);
  EXPECT_EQ(Air.Altitude, 45);
  EXPECT_EQ(Air.IndicatedAirspeed, 100);
}

TEST_F(AirData, AltitudeSingleStraySampleDoesNotRestart) {
  SetStatic(3346);
  Updates(3);
  SetStatic(3340);
  // One sample falls outside the band and the next is back inside, so the out-of-band count
  // returns to 0 and no restart happens.
  HalfSecondStep();
  SetStatic(3346);
  HalfSecondStep();
  EXPECT_EQ(Air.AltitudeOutCount, 0);
  EXPECT_EQ(Air.Altitude, 4);  // still settling back from the stray sample
}

TEST_F(AirData, IndicatedAirspeedAtASteadyDifference) {
  struct Case {
    int difference;
    uint8_t cal;
    uint16_t ias;
    uint8_t byte;
  };
  // The airspeed is the integer root of 20 times the difference, scaled by the calibration
  // percent. A difference of 13 gives IntegerSqrt(260) = 16 and is shown, 12 gives 15 and shows 0,
  // and 3000 at 200 % gives 244 x 2 = 488, while the byte copy stops at 255.
  const Case cases[] = {
      {0, 100, 0, 0},      {-100, 100, 0, 0},   // at or below the zero
      {12, 100, 0, 0},     {13, 100, 16, 16},   // below 16 mph shows 0
      {500, 100, 100, 100},                     // IntegerSqrt(10000)
      {3000, 200, 488, 255},                    // the byte stops at 255
  };
  // The static reading is settled at the sea-level point before the pitot cases.
  SetStatic(3346);
  Updates(3);
  for (const Case& c : cases) {
    Cfg.E2AirspeedCal = c.cal;
    SetPitot(c.difference);
    // Preloads the filter with four times the difference, the scale the other tests also use when
    // preloading filters. One step then sees a steady input instead of rising from zero; a
    // negative difference preloads 0.
    Air.AirspeedFilter = static_cast<uint16_t>(4 * (c.difference > 0 ? c.difference : 0));
    HalfSecondStep();
    EXPECT_EQ(Air.IndicatedAirspeed, c.ias) << c.difference;
    EXPECT_EQ(Air.AirspeedByte, c.byte) << c.difference;
  }
}

TEST_F(AirData, AirspeedsKeepRisingToTheEndOfThePitotChannel) {
  // High above sea level, so that the true airspeed adds a good share.
  SetStatic(2000);
  // Forty steps from the reset state let the altitude settle above 10000 feet.
  Updates(40);
  ASSERT_GT(Air.AltitudeClamped, 10000);
  for (uint8_t cal : {100, 200}) {
    Cfg.E2AirspeedCal = cal;
    uint16_t lastIas = 0, lastTas = 0;
    // Sweeps the pitot reading in steps of 5 from the airspeed zero to the top of the 12-bit
    // channel. With the factory zero of 500, the last difference is exactly 3595.
    for (int reading = Cfg.E2AsiZero; reading <= 4095; reading += 5) {
      const int difference = reading - Cfg.E2AsiZero;
      SetPitot(difference);
      Air.AirspeedFilter = static_cast<uint16_t>(4 * difference);  // steady
      HalfSecondStep();
      ASSERT_GE(Air.IndicatedAirspeed, lastIas) << "reading " << reading << ", " << int{cal} << " %";
      ASSERT_GE(Air.TrueAirspeed, lastTas) << "reading " << reading << ", " << int{cal} << " %";
      // At this altitude the true airspeed is never below the indicated one.
      ASSERT_GE(Air.TrueAirspeed, Air.IndicatedAirspeed);
      lastIas = Air.IndicatedAirspeed;
      lastTas = Air.TrueAirspeed;
    }
    // The channel's end: the root of 3595 x 20 is 268.
    EXPECT_EQ(lastIas, 268 * cal / 100);
    // The end values, 268 at 100 % and 536 at 200 %, are both past 255, so the byte ends at its
    // limit.
    EXPECT_EQ(Air.AirspeedByte, 255);
  }
}

TEST_F(AirData, AirspeedSettlesFromAbove) {
  SetStatic(3346);
  // Settles from 700 down to 500; after forty steps the value lands exactly on 100, not one above
  // it, unlike the rising fuel level average that ends one short.
  SetPitot(700);
  Updates(40);
  SetPitot(500);
  Updates(40);
  EXPECT_EQ(Air.IndicatedAirspeed, 100);
}

TEST_F(AirData, IntegerSqrtIsTheFloor) {
  // 255 squared is 65025 and 256 squared is 65536, so the top 16-bit input 65535 gives 255; 9999
  // gives 99 because 100 squared is 10000.
  const std::pair<uint16_t, uint8_t> cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {9999, 99}, {10000, 100}, {65535, 255}};
  for (auto [x, root] : cases) EXPECT_EQ(IntegerSqrt(x), root) << x;
}

// The climb channel held at 2048 with a steady static reading.
void HoldClimbChannel() {
  // The climb channel sits at 2048 with its filter preloaded to four times that, and the last
  // static value equals the 3346 the tests set. One step therefore sees no change in either the
  // climb channel or static pressure.
  Adc.ClimbIntegrator = 2048;
  Adc.LastStaticPressure = 3346;
  Air.ClimbFilter = 4 * 2048;
}

TEST_F(AirData, ClimbRateFromTheClimbChannel) {
  struct Case {
    uint16_t zero;
    uint16_t cal;
    uint32_t rate;
    uint8_t climbing;
  };
  // The rate is the channel's distance from the zero times 751 / 66, times the calibration
  // percent. 2048 - 2000 = 48 gives 546 and counts as a descent, 2100 - 2048 = 52 gives 591 and
  // counts as a climb, and a zero of 0 gives far more than 9999.
  const Case cases[] = {
      {2000, 100, 48 * 751 / 66, 0},  // reading above the zero: descending
      {2100, 100, 52 * 751 / 66, 1},
      {2000, 200, 96 * 751 / 66, 0},
      {2048, 100, 0, 0},
      {0, 100, 9999, 0},  // at most 9999
  };
  for (const Case& c : cases) {
    Start();
    SetStatic(3346);
    HoldClimbChannel();
    Cfg.E2VsiZero = c.zero;
    Cfg.E2VsiCal = c.cal;
    Air.DriftAltitude = 1;  // no drift correction in this update
    HalfSecondStep();
    EXPECT_EQ(Air.ClimbRate, c.rate) << c.zero << " " << c.cal;
    EXPECT_EQ(Air.Climbing, c.climbing) << c.zero << " " << c.cal;
  }
}

TEST_F(AirData, ClimbZeroDriftWhileTheAltitudeStandsStill) {
  SetStatic(3346);
  HoldClimbChannel();
  Cfg.E2VsiZero = 2000;  // a steady "descent" at constant altitude
  HalfSecondStep();
  // One step moves the drift by one against the apparent descent; the following 300 steps push it
  // to its limit of -100, where it stays.
  EXPECT_EQ(Air.ClimbDrift, -1);
  Updates(300);
  EXPECT_EQ(Air.ClimbDrift, -100);  // held at the limit

  // Start again resets the drift before the mirrored climb case.
  Start();
  SetStatic(3346);
  HoldClimbChannel();
  Cfg.E2VsiZero = 2100;  // a steady "climb"
  Updates(300);
  EXPECT_EQ(Air.ClimbDrift, 100);
}

TEST_F(AirData, SupplyVoltageAndAmbientTemperature) {
  Cfg.E2AmbientTempCal = -3;
  HalfSecondStep();
  // 1000 x 14 / 100 + 4 = 144.
  EXPECT_EQ(Air.SupplyVoltage, 1000 * 14 / 100 + 4);
  // 2400 x 10 / 82 = 292, less 149 and the -3 calibration, gives 140: the calibration is added
  // after the conversion.
  EXPECT_EQ(Air.AmbientTempRaw, 2400 * 10 / 82 - 149 - 3);
}

TEST_F(AirData, ThermocouplesJTypeOnChtChannels) {
  // With two EGT channels, temps 0 and 1 pass through for either probe type. With type 1, the CHT
  // channels from temp 2 on are scaled by 1000 / 1324, so 1324 becomes 1000; with type 0 they also
  // pass through.
  Cfg.E2EgtChannels = 2;
  for (uint8_t type : {uint8_t{1}, uint8_t{0}}) {
    Cfg.E2ProbeTypes[0] = type;
    // The first byte of each record is its number and marks it as waiting; ProcessEngineData
    // clears it to 0 once the record is taken.
    Mailbox.EngineRecord2[0] = 2;
    Mailbox.EngineRecord4[0] = 4;
    for (int k = 0; k < 4; ++k) {
      // Four words follow the number byte, at offsets 1, 3, 5 and 7, low byte first.
      PutWord(Mailbox.EngineRecord2, 1 + 2 * k, 1324);
      PutWord(Mailbox.EngineRecord4, 1 + 2 * k, 1324);
    }
    ProcessEngineData();
    const uint16_t cht = type == 1 ? 1000 : 1324;
    EXPECT_EQ(Air.EngineTemps[0], 1324);
    EXPECT_EQ(Air.EngineTemps[1], 1324);
    EXPECT_EQ(Air.EngineTemps[2], cht);
    EXPECT_EQ(Air.EngineTemps[3], cht);
    EXPECT_EQ(Air.EngineTemps[7], cht);
    EXPECT_EQ(Mailbox.EngineRecord2[0], 0);
    EXPECT_EQ(Mailbox.EngineRecord4[0], 0);
  }
}

TEST_F(AirData, ProbeConversions) {
  struct Case {
    uint8_t type;
    uint16_t reading;
    uint16_t temp;
  };
  // The NTC tables give a temperature that falls as the reading rises. For type 2, 1638 gives 20,
  // 945 gives 40, 1000 between them gives 39, and 1700 above the first point gives 0. Type 4 is
  // linear, with 2500 giving 32, and a reading whose result would be negative gives 0.
  const Case cases[] = {
      {0, 777, 777},   {1, 777, 777},              // thermocouples pass through
      {2, 1638, 20},   {2, 945, 40},   {2, 1700, 0}, {2, 1000, 39},
      {2, 28, 180},    {2, 20, 188},               // beyond the last point
      {3, 1127, 30},   {3, 1695, 20},  {3, 100, 106},
      {6, 2900, 20},   {6, 88, 180},
      {4, 2500, 32},   {4, 1000, 0},               // linear; negative gives 0
      {5, 950, 30},                                // programmable segment
      {5, 1200, 0},                                // above its first point
      {5, 100, 180},                               // beyond: standard curve
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProbeToTemp(c.type, c.reading), c.temp) << int{c.type} << " " << c.reading;
}

TEST_F(AirData, ErasedProgrammableProbeTableDoesNotDivideByZero) {
  // Every programmable point is zero, as in erased settings, so the programmable segment spans no
  // counts.
  for (uint16_t& point : Cfg.E2ProgProbeTable) point = 0;
  EXPECT_EQ(ProbeToTemp(5, 500), 20);
  EXPECT_EQ(ProbeToTemp(5, 0), 208);  // extrapolated on the standard curve
}

TEST_F(AirData, ProbeInputsOfTheEngineRecord) {
  Cfg.E2ProbeTypes[4] = 2;  // CHT A, standard NTC
  Cfg.E2ProbeTypes[5] = 3;  // CHT B, Kav NTC
  Cfg.E2ProbeTypes[6] = 2;  // coolant on the same input as CHT A
  Cfg.E2ProbeTypes[7] = 4;  // oil temperature, Kav precision
  Mailbox.EngineRecord2[0] = 2;
  // Word k sits at offset 1 + 2k: word 4 is the oil temperature, word 5 is CHT A and the coolant,
  // and word 10 is CHT B.
  PutWord(Mailbox.EngineRecord2, 1 + 2 * 4, 2500);   // oil temperature
  PutWord(Mailbox.EngineRecord2, 1 + 2 * 5, 945);    // CHT1/H2O
  PutWord(Mailbox.EngineRecord2, 1 + 2 * 10, 1127);  // CHT2
  ProcessEngineData();
  // 945 through type 2 gives 40, as in the probe cases; 1127 through type 3 gives 30, and 2500
  // through type 4 gives 32.
  EXPECT_EQ(Air.ChtA, 40);
  EXPECT_EQ(Air.CoolantTemp, 40);
  EXPECT_EQ(Air.ChtB, 30);
  EXPECT_EQ(Air.OilTemp, 32);
  EXPECT_EQ(Air.FuelPressInput, 945);  // option bit 17 clear: fuel pressure on this input
}

TEST_F(AirData, OilPressureSender) {
  struct Case {
    uint16_t reading;
    bool increasing;
    uint16_t pressure;
  };
  // Option 15 chooses the increasing sender. The two curves mirror each other: at 310 they give 39
  // and 61, which sum to 100, and an open circuit gives 100 on the increasing curve and 0 on the
  // other.
  const Case cases[] = {
      {5, true, 0},    {5, false, 0},   // R below 50: 0 for either sender
      {0, false, 0},
      {310, true, 39}, {310, false, 61},
      {4095, true, 100}, {4095, false, 0},  // open circuit: top of the curve
  };
  for (const Case& c : cases) {
    SetOption(15, c.increasing);
    Air.EngineInputs[6] = c.reading;
    // Preset to a nonzero value, so a result of 0 is seen to be written.
    Air.OilPressure = 1234;
    OilPressFromSender();
    EXPECT_EQ(Air.OilPressure, c.pressure) << c.reading << " " << c.increasing;
  }
  Cfg.E2OilPressSender = 0;  // erased settings
  Air.EngineInputs[6] = 310;
  OilPressFromSender();
  EXPECT_EQ(Air.OilPressure, 0);
}

TEST_F(AirData, OilPressureOnlyWhileItsItemIsShown) {
  Mailbox.EngineRecord2[0] = 2;
  PutWord(Mailbox.EngineRecord2, 1 + 2 * 6, 310);
  // With item option 11 off, the record is taken but the oil pressure keeps its earlier 7.
  Cfg.E2ItemOptions[11] = 0;
  Air.OilPressure = 7;
  ProcessEngineData();
  EXPECT_EQ(Air.OilPressure, 7);
  Cfg.E2ItemOptions[11] = 1;
  // The marker must be set again, because the first ProcessEngineData cleared it.
  Mailbox.EngineRecord2[0] = 2;
  ProcessEngineData();
  // The 310 input now gives 39, the same value as the increasing sender case.
  EXPECT_EQ(Air.OilPressure, 39);
}

TEST_F(AirData, TankContentsRisingAndFallingSender) {
  const uint16_t falling[7] = {50, 60, 50, 40, 30, 20, 10};
  // Tank 2 gets a falling table; tank 1 keeps the factory table.
  std::copy(falling, falling + 7, Cfg.E2Tank2Table);
  // Tank 1 readings between 10 and 60 give contents 10 below the reading, so 35 gives 25 and 59
  // gives 49. Readings at or below 10 give 0, and readings at or above 60 give 50.
  const std::pair<uint16_t, uint16_t> rising[] = {{35, 25}, {5, 0}, {10, 0}, {70, 50}, {60, 50}, {15, 5}, {59, 49}};
  for (auto [reading, litres] : rising) {
    Air.FuelLevel1Reading = reading;
    EXPECT_EQ(TankContents(1), litres) << reading;
  }
  // The falling table mirrors this: 35 still gives 25 and 55 gives 5, readings of 60 and above
  // give 0, and 5 gives 50.
  const std::pair<uint16_t, uint16_t> fallingCases[] = {{35, 25}, {65, 0}, {60, 0}, {5, 50}, {55, 5}};
  for (auto [reading, litres] : fallingCases) {
    Air.FuelLevel2Reading = reading;
    EXPECT_EQ(TankContents(2), litres) << reading;
  }
}

TEST_F(AirData, FuelLevelSmoothedExceptDuringCalibration) {
  Air.EngineInputs[7] = 35;
  // Without a valid calibration the reading is used unsmoothed, so one step gives the full 25.
  Air.TankCalibrationValid = 0;
  HalfSecondStep();
  EXPECT_EQ(Air.Tank1Contents, 25);
  Air.TankCalibrationValid = 1;
  // With the calibration valid, the level is smoothed each step, and 300 steps do not close the
  // last count.
  Updates(300);
  EXPECT_EQ(Air.FuelLevel1Reading, 34);  // the truncating smoothing stays one short
  EXPECT_EQ(Air.Tank1Contents, 24);
  // A reading of 4001 sets the sender fault after one step.
  Air.EngineInputs[7] = 4001;
  HalfSecondStep();
  EXPECT_EQ(Air.FuelSender1Fault, 1);
}

// One fuel record case: the sender kind, the record's pulses or duty, its interval and the
// K-factor, the fuel remaining before, and the flow and sums expected after.
struct FlowCase {
  bool turbine;
  bool injectorH;
  uint16_t pulses;  // turbine pulses or injector duty
  // An interval of 0 or 255 drops the record entirely: no flow, and the sums are unchanged.
  uint8_t interval;
  uint16_t kFactor;
  int32_t remaining;
  uint16_t flow;
  int32_t remainingAfter;
  int32_t usedAfter;
};

TEST_F(AirData, FuelFlowFromTheFlowRecord) {
  // Turbine flow is pulses x 360000 / K-factor, so 100 gives 5142. Injector flow divides duty x
  // 360000 by the injector divisor: 250 x 360000 / 70000 = 1285, and "Injector H" triples it to
  // 3857. The sums move by the pulses or duty, and by three times the duty for "Injector H".
  const FlowCase cases[] = {
      {true, false, 100, 40, 7000, 350000, 5142, 349900, 100},  // 100 x 360000 / 7000
      {true, false, 100, 255, 7000, 350000, 0, 350000, 0},      // no interval yet: dropped
      {true, false, 100, 0, 7000, 350000, 0, 350000, 0},
      {true, false, 100, 40, 7000, 50, 5142, 0, 100},           // never below 0
      {true, false, 100, 40, 0, 350000, 0, 349900, 100},        // no K-factor: no flow
      {false, false, 250, 40, 7000, 350000, 1285, 349750, 250},
      {false, true, 250, 40, 7000, 350000, 3857, 349250, 750},  // "Injector H"
      {false, false, 1001, 40, 7000, 350000, 0, 350000, 0},     // duty above 1000
  };
  for (const FlowCase& c : cases) {
    Start();
    SetOption(4, c.turbine);
    SetOption(11, c.injectorH);
    Cfg.E2FuelKFactor = c.kFactor;
    // The divisor is set directly to ten times the K-factor, 70000 for 7000.
    Air.InjectorDivisor = 10u * c.kFactor;
    Air.RecordInterval = c.interval;
    Flight.FuelRemaining = c.remaining;
    Mailbox.EngineRecord1[0] = 1;
    // Turbine pulses go in the word at offset 1, injector duty in the word at offset 3.
    PutWord(Mailbox.EngineRecord1, c.turbine ? 1 : 3, c.pulses);
    ProcessEngineData();
    EXPECT_EQ(Air.FuelFlow, c.flow) << c.pulses << " " << int{c.interval} << " " << c.kFactor;
    EXPECT_EQ(Flight.FuelRemaining, c.remainingAfter);
    EXPECT_EQ(Flight.FuelUsed, c.usedAfter);
    // The marker is cleared in every case, dropped records included.
    EXPECT_EQ(Mailbox.EngineRecord1[0], 0);
  }
}

// A damaged RTC.ram can bring back fuel record sums at the ends of their
// range: they stop there instead of overflowing.
TEST_F(AirData, FuelRecordSumsStopAtTheEndsOfTheirRange) {
  Start();
  SetOption(4, true);
  Cfg.E2FuelKFactor = 7000;
  Air.RecordInterval = 40;
  // Subtracting the record's 100 from near INT32_MIN ends at 0, the floor of the remaining fuel;
  // adding 100 to INT32_MAX - 10 stops at INT32_MAX.
  Flight.FuelRemaining = INT32_MIN + 10;
  Flight.FuelUsed = INT32_MAX - 10;
  Mailbox.EngineRecord1[0] = 1;
  PutWord(Mailbox.EngineRecord1, 1, 100);
  ProcessEngineData();
  EXPECT_EQ(Flight.FuelRemaining, 0);
  EXPECT_EQ(Flight.FuelUsed, INT32_MAX);
}

TEST_F(AirData, CalculatedFuelCappedByTheTanksInTankMode1) {
  Air.RecordInterval = 40;
  const struct {
    uint8_t mode;
    uint16_t tank1, tank2, calculated;
  } cases[] = {{0, 40, 45, 50}, {1, 40, 45, 40}, {1, 60, 45, 45}, {1, 60, 60, 50}};
  for (const auto& c : cases) {
    Cfg.E2TankMode = c.mode;
    Cfg.E2Tank1Table[0] = c.tank1;
    Cfg.E2Tank2Table[0] = c.tank2;
    // Reset in each case, because each record takes 100 from it.
    Flight.FuelRemaining = 350100;
    Mailbox.EngineRecord1[0] = 1;
    PutWord(Mailbox.EngineRecord1, 1, 100);
    ProcessEngineData();
    EXPECT_EQ(Air.CalculatedFuel, c.calculated) << int{c.mode} << " " << c.tank1 << " " << c.tank2;
  }
}

TEST_F(AirData, EngineDataLostZeroesTheEngineValues) {
  Air.ChtA = Air.ChtB = Air.OilPressure = Air.FuelFlow = Air.OilTemp = 50;
  Air.CoolantTemp = Air.FuelPressure = 50;
  Air.EngineTemps[11] = 700;
  Air.RpmPeriod = 1000;
  // A timeout of 0 makes the engine data count as lost.
  Core.EngineDataTimeout = 0;
  Mailbox.EngineRecord3[0] = 3;
  ProcessEngineData();
  EXPECT_EQ(Air.EngineDataLost, 1);
  // 31000 is past the 30000 limit of the rpm cases, so the following step shows 0 rpm.
  EXPECT_EQ(Air.RpmPeriod, 31000);
  EXPECT_EQ(Air.ChtA + Air.ChtB + Air.OilPressure + Air.FuelFlow + Air.OilTemp + Air.CoolantTemp + Air.FuelPressure +
                Air.EngineTemps[11],
            0);
  EXPECT_EQ(Mailbox.EngineRecord3[0], 3);  // records wait for data to return
  HalfSecondStep();
  EXPECT_EQ(Air.EngineRpm, 0);
  EXPECT_EQ(Air.ManifoldPressure, 0);

  Core.EngineDataTimeout = 6;
  // Record 3 carries the rpm period at offset 1. With the timeout back above 0 the record is taken
  // and the lost flag cleared.
  PutWord(Mailbox.EngineRecord3, 1, 1000);
  ProcessEngineData();
  EXPECT_EQ(Air.EngineDataLost, 0);
  EXPECT_EQ(Air.RpmPeriod, 1000);
}

TEST_F(AirData, ManifoldAndFuelPressure) {
  Cfg.E2ItemOptions[13] = 1;
  Air.MapInput = 800;
  // The map filter is preloaded to four times the input plus 180, so one step gives (800 + 180) x
  // 100 / 163 = 601.
  Air.MapFilter = 4 * (800 + 180);
  Air.FuelPressInput = 2048;
  HalfSecondStep();
  EXPECT_EQ(Air.ManifoldPressure, 980 * 100 / 163);
  EXPECT_EQ(Air.FuelPressure, 40);  // half of the 80 range
  // An input of 167 gives 0 after one step, despite the preloaded filter.
  Air.MapInput = 167;
  HalfSecondStep();
  EXPECT_EQ(Air.ManifoldPressure, 0);
}

TEST_F(AirData, RangeAndEndurance) {
  struct Case {
    uint16_t fuel;
    uint16_t flow;
    uint16_t tas;
    uint8_t timeout;
    uint16_t range;
    uint16_t endurance;
  };
  // 40 at a flow of 2000 gives an endurance of 120, and the range is that time at 100: 120 x 100 /
  // 60 = 200. 65535 stands for no value, and 65534 is the largest real value.
  const Case cases[] = {
      {40, 2000, 100, 6, 200, 120},
      {40, 0, 100, 6, 65535, 65535},     // no flow: no value
      {40, 2000, 100, 0, 65535, 65535},  // no engine data
      {0, 2000, 100, 6, 0, 0},           // empty tanks
      {60000, 1, 500, 6, 65534, 65534},  // beyond 16 bits: the largest value
  };
  for (const Case& c : cases) {
    Start();
    Cfg.E2TankMode = 3;  // both tanks from the calculated fuel
    Cfg.E2RangeMode = 0;
    Air.CalculatedFuel = c.fuel;
    Air.FuelFlow = c.flow;
    Air.TrueAirspeed = c.tas;  // the range uses the previous update's speed
    Core.EngineDataTimeout = c.timeout;
    // The pitot sits at its zero, so this step's own airspeed is 0 and a range of 200 can only
    // come from the preset 100.
    SetPitot(0);
    HalfSecondStep();
    EXPECT_EQ(Air.FuelRange, c.range) << c.fuel << " " << c.flow << " " << int{c.timeout};
    EXPECT_EQ(Air.FuelEndurance, c.endurance) << c.fuel << " " << c.flow << " " << int{c.timeout};
  }
}

TEST_F(AirData, BacklightStaysOnWhileTheEngineRuns) {
  Cfg.E2BacklightLevel = 40;
  Core.BacklightTimer = 3;
  // The timer is set low and the engine is running at a period of 1000.
  Air.RpmPeriod = 1000;
  HalfSecondStep();
  // A running engine holds the timer at 255 and drives the register with the configured level of
  // 40.
  EXPECT_EQ(Core.BacklightTimer, 255);
  EXPECT_EQ(Lcd.BacklightRegister, 40);
  Cfg.E2BacklightMode = 2;  // "Off"
  // A sentinel value: in mode 2 the step leaves the register as it was.
  Lcd.BacklightRegister = 0xFF;
  HalfSecondStep();
  EXPECT_EQ(Lcd.BacklightRegister, 0xFF);
}

// Dual-panel slave: the master's records stand in for the own inputs.
class Slave : public AirData {
 protected:
  // Option 18 on, option 9 off and the slave flag set give every test of this fixture the
  // dual-panel slave behaviour it checks.
  void SetUp() override {
    AirData::SetUp();
    SetOption(18, true);
    SetOption(9, false);
    Air.DualPanelSlave = 1;
  }
};

TEST_F(Slave, FlightDataRecord) {
  Air.MasterDataMissing = 1;
  // The missing flag and a zero timeout are set so the test sees one record clear the flag and
  // restore the timeout to 6.
  Core.EngineDataTimeout = 0;
  // Master flight record layout: bytes 0-3 are the altitude as a signed 32-bit little-endian
  // value, 4-5 the QNH in hPa, 6-7 the climb as a signed 16-bit word, 8-9 the airspeed, 10 the
  // temperature, 11 the minutes, 12 the hours, 13 the in-flight flag and 15-16 the static reading.
  uint8_t* d = Mailbox.MasterFlightData;
  const int32_t altitude = -120;
  for (int i = 0; i < 4; ++i) d[i] = static_cast<uint8_t>(static_cast<uint32_t>(altitude) >> (8 * i));
  PutWord(d, 4, 1013);
  PutWord(d, 6, 65000);  // a descent of 536 feet per minute
  PutWord(d, 8, 300);
  d[10] = 143;
  d[11] = 12;
  d[12] = 3;
  d[13] = 1;
  d[14] = 0;
  PutWord(d, 15, 3000);
  Mailbox.MasterFlightArrived = 1;
  ProcessEngineData();
  EXPECT_EQ(Mailbox.MasterFlightArrived, 0);
  EXPECT_EQ(Air.MasterDataMissing, 0);
  EXPECT_EQ(Core.EngineDataTimeout, 6);
  EXPECT_EQ(Air.Altitude, -120);
  EXPECT_EQ(Air.AltitudeClamped, 0);
  // 1013 hPa times 8 gives the internal 8104.
  EXPECT_EQ(Core.Qnh, 8104);
  // 65000 read as signed is -536: a rate of 536, not climbing.
  EXPECT_EQ(Air.ClimbRate, 536u);
  EXPECT_EQ(Air.Climbing, 0);
  EXPECT_EQ(Air.IndicatedAirspeed, 300);
  // The byte copy stops at 255 for an airspeed of 300.
  EXPECT_EQ(Air.AirspeedByte, 255);
  EXPECT_EQ(Air.AmbientTempRaw, 143);
  EXPECT_EQ(Flight.FlightMinutes, 12);
  EXPECT_EQ(Flight.FlightHours, 3);
  EXPECT_EQ(Core.InFlight, 1);
  EXPECT_EQ(Air.StaticReading, 3000);

  // A positive word is a climb.
  PutWord(d, 6, 500);
  Mailbox.MasterFlightArrived = 1;
  ProcessEngineData();
  EXPECT_EQ(Air.ClimbRate, 500u);
  EXPECT_EQ(Air.Climbing, 1);
}

TEST_F(Slave, MasterDataMissingAfterTheTimeOut) {
  Air.MasterDataMissing = 0;
  // A timeout still above 0 leaves the flag alone; at 0 the master data counts as missing.
  Core.EngineDataTimeout = 1;
  ProcessEngineData();
  EXPECT_EQ(Air.MasterDataMissing, 0);
  Core.EngineDataTimeout = 0;
  ProcessEngineData();
  EXPECT_EQ(Air.MasterDataMissing, 1);
  EXPECT_EQ(Air.EngineDataLost, 0);  // the slave keeps the master's flag
}

TEST_F(Slave, TemperatureAndEngineRecords) {
  // With four EGT channels, MasterTemps words 0 to 3 pass through (1327 for word 3). From word 4
  // on the type 1 scaling applies: 1328 x 1000 / 1324 = 1003.
  Cfg.E2EgtChannels = 4;
  Cfg.E2ProbeTypes[0] = 1;
  for (int k = 0; k < 12; ++k) PutWord(Mailbox.MasterTemps, 2 * k, static_cast<uint16_t>(1324 + k));
  Mailbox.MasterTempsArrived = 1;
  ProcessEngineData();
  EXPECT_EQ(Mailbox.MasterTempsArrived, 0);
  EXPECT_EQ(Air.EngineTemps[3], 1327);
  EXPECT_EQ(Air.EngineTemps[4], 1328 * 1000 / 1324);
  EXPECT_EQ(Air.EngineTemps[11], 1335 * 1000 / 1324);

  uint8_t* d = Mailbox.MasterEngineData;
  // Words at offsets 0 to 12 are the oil temperature, oil pressure, coolant (low byte only: 0x55
  // from 0x1255), CHT A, CHT B, rpm and manifold pressure. Then come byte 14 for fuel pressure,
  // word 15 for rotor rpm, byte 17 for supply voltage, and words 20 to 26 for the fuel flow, the
  // two tanks and the calculated fuel.
  const uint16_t words[] = {90, 45, 0x1255, 110, 111, 5200, 980};
  for (int i = 0; i < 7; ++i) PutWord(d, 2 * i, words[i]);
  d[14] = 33;
  PutWord(d, 15, 400);
  d[17] = 138;
  PutWord(d, 20, 2000);
  PutWord(d, 22, 30);
  PutWord(d, 24, 31);
  PutWord(d, 26, 61);
  Mailbox.MasterEngineArrived = 1;
  ProcessEngineData();
  EXPECT_EQ(Mailbox.MasterEngineArrived, 0);
  EXPECT_EQ(Air.OilTemp, 90);
  EXPECT_EQ(Air.OilPressure, 45);
  EXPECT_EQ(Air.CoolantTemp, 0x55);  // low byte
  EXPECT_EQ(Air.ChtA, 110);
  EXPECT_EQ(Air.ChtB, 111);
  EXPECT_EQ(Air.EngineRpm, 5200);
  EXPECT_EQ(Air.ManifoldPressure, 980);
  EXPECT_EQ(Air.FuelPressure, 33);
  EXPECT_EQ(Air.RotorRpm, 400);
  EXPECT_EQ(Air.SupplyVoltage, 138);
  EXPECT_EQ(Air.FuelFlow, 2000);
  EXPECT_EQ(Air.Tank1Contents, 30);
  EXPECT_EQ(Air.Tank2Contents, 31);
  EXPECT_EQ(Air.CalculatedFuel, 61);
}

TEST_F(Slave, TrueAirspeedAirDistanceAndGlideRatioFromTheMastersValues) {
  // The master's values are set directly; the step must keep the altitude rather than read the
  // static slider.
  Air.IndicatedAirspeed = 100;
  Air.AltitudeClamped = 10000;
  Air.Altitude = 10000;
  Air.ClimbRate = 500;
  SetStatic(3346);  // not read by a slave
  Flight.AirDistanceSum = 1000;
  HalfSecondStep();
  EXPECT_EQ(Air.Altitude, 10000);
  EXPECT_EQ(Air.TrueAirspeed, 117);  // 1.75 % per 1000 feet
  // The air distance sum grows by the true airspeed each step: 1000 + 117.
  EXPECT_EQ(Flight.AirDistanceSum, 1117);
  // The climb rate is divided into the speed converted with 5280 / 60 to feet per minute: 117
  // gives 10296, times 10 over 500 gives 205.
  EXPECT_EQ(Air.GlideRatio, 117u * 5280 / 60 * 10 / 500);
  Air.ClimbRate = 0;
  HalfSecondStep();
  // A zero climb rate gives 0; a rate of 1 is held at 999.
  EXPECT_EQ(Air.GlideRatio, 0u);
  Air.ClimbRate = 1;
  HalfSecondStep();
  EXPECT_EQ(Air.GlideRatio, 999u);
  // A sum at the top of its range (a damaged RTC.ram) stays there.
  Flight.AirDistanceSum = INT32_MAX - 50;
  HalfSecondStep();
  EXPECT_EQ(Flight.AirDistanceSum, INT32_MAX);
}

TEST_F(Slave, TakeoffDistanceMeasurement) {
  Air.Altitude = 1000;
  Air.AltitudeClamped = 0;  // no true airspeed increase
  FlightFunctions.TakeoffState = kTakeoffArmed;
  FlightFunctions.TakeoffStartAltitude = 1000;
  Air.IndicatedAirspeed = 0;
  // The state stays armed while the airspeed is 0, but the menu is asked to redraw.
  HalfSecondStep();
  EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffArmed);
  EXPECT_EQ(Menu.MenuRedraw, 1);
  Menu.MenuRedraw = 0;
  // At an airspeed of 40 the run starts, and the state becomes rolling.
  Air.IndicatedAirspeed = 40;
  HalfSecondStep();
  EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffRolling);
  EXPECT_EQ(Menu.MenuRedraw, 1);
  Menu.MenuRedraw = 0;
  Updates(3);
  Air.Altitude = 1049;
  HalfSecondStep();
  EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffRolling);
  // The distance is four times the 40 over the five steps since rolling began. 49 feet above the
  // start is not yet enough, and these steps ask for no redraw.
  EXPECT_EQ(FlightFunctions.TakeoffDistance, 4u * 40);
  EXPECT_EQ(Menu.MenuRedraw, 0);
  // 50 feet above the start ends the run, with the distance staying at 160 and a redraw requested.
  Air.Altitude = 1050;
  HalfSecondStep();
  EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffMeasured);
  EXPECT_EQ(FlightFunctions.TakeoffDistance, 4u * 40);
  EXPECT_EQ(Menu.MenuRedraw, 1);
}

}  // namespace
}  // namespace kelva
