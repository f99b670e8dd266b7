// Flight time, Hobbs meter, flight detection and the flight log ring.
#include <gtest/gtest.h>

#include <cstring>

#include "hardware/clock_chip.h"
#include "hardware/e2_store.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "test_host.h"

namespace kelva {
namespace {

class FlightLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(E2Store.E2Image + kLogStart, 0xFF, 4096 - kLogStart);
    Cfg.E2OptionBits = 1u << 6;  // automatic flight detection
    Cfg.E2FlightLogTriggerRpm = 5500;
    Cfg.E2HobbsTriggerRpm = 2000;
    Cfg.E2PilotNumber = 7;
    host.now = {2026, 7, 14, 9, 5, 0};
    ReadClockTime();
  }
  // One second of the fast pass, then `passes - 1` passes without the tick.
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) {
      Core.SecondTick = 1;
      SecondTasks();
      Core.SecondTick = 0;
      SecondTasks();
    }
  }
  void Fly(int seconds) {
    Air.AirspeedByte = 80;
    Air.EngineRpm = 6000;
    Seconds(1);
    Seconds(seconds - 1);
    Air.AirspeedByte = 10;
    Air.EngineRpm = 1000;
    Seconds(31);
  }
  testing::TestHost host;
};

TEST_F(FlightLog, FlightStartsAboveTwentyNineMphWithTheEngineRunning) {
  const struct { uint8_t speed; uint16_t rpm; bool autoDetect; uint8_t inFlight; } cases[] = {
      {30, 5600, true, 1}, {29, 5600, true, 0}, {30, 5500, true, 0}, {30, 5600, false, 0}};
  for (auto c : cases) {
    Core.InFlight = 0;
    Cfg.E2OptionBits = c.autoDetect ? (1u << 6) : 0;
    Air.AirspeedByte = c.speed;
    Air.EngineRpm = c.rpm;
    SecondTasks();
    EXPECT_EQ(Core.InFlight, c.inFlight) << int(c.speed) << " " << c.rpm;
  }
}

TEST_F(FlightLog, FlightEndsThirtySecondsAfterTheSpeedFellBelowTwenty) {
  Air.AirspeedByte = 60;
  Air.EngineRpm = 6000;
  Seconds(120);
  Air.AirspeedByte = 19;
  Seconds(20);
  Air.AirspeedByte = 20;  // back up: the delay is renewed
  Seconds(1);
  Air.AirspeedByte = 19;
  Seconds(29);
  EXPECT_EQ(Core.InFlight, 1);
  Seconds(1);
  EXPECT_EQ(Core.InFlight, 0);
}

TEST_F(FlightLog, ShortFlightLeavesNoEntry) {
  Core.InFlight = 1;
  NewFlightRecord();
  Seconds(50);
  EndFlight();
  EXPECT_EQ(Core.InFlight, 0);
  EXPECT_EQ(E2Store.E2Image[kLogStart], 0xFF);
}

TEST_F(FlightLog, EntriesFillTheRingInOrderWithTheirBytes) {
  Air.AltitudeClamped = 1500;
  Flight.HobbsMinutes = 12;
  Flight.HobbsHours = 34;
  Flight.HobbsHundreds = 5;
  for (int i = 0; i < 3; ++i) Fly(125);
  // The engine ran above the Hobbs trigger for two minutes of the flight.
  const uint8_t first[16] = {14, 7, 9, 5, 2, 0, 80, 0, 0xDC, 0x05, 14, 34, 5, 7, 0, 0};
  EXPECT_EQ(0, std::memcmp(E2Store.E2Image + 768, first, 16));
  EXPECT_NE(E2Store.E2Image[784], 0xFF);
  EXPECT_NE(E2Store.E2Image[800], 0xFF);
  EXPECT_EQ(E2Store.E2Image[816], 0xFF);
  FindNewestLogEntry();
  EXPECT_EQ(Flight.LogOffset, 800);
}

TEST_F(FlightLog, NewestEntryWhenTheRingHasWrapped) {
  for (int n = 1; n < kLogEntries; ++n) E2Store.E2Image[kLogStart + 16 * n] = 1;
  FindNewestLogEntry();
  EXPECT_EQ(Flight.LogOffset, kLogLast);
  E2Store.E2Image[kLogStart] = 1;  // no free entry at all
  FindNewestLogEntry();
  EXPECT_EQ(Flight.LogOffset, kLogStart);
}

TEST_F(FlightLog, LastEntryOfTheRingWritesNoMarkBeyondTheImage) {
  for (int n = 0; n < kLogEntries - 1; ++n) E2Store.E2Image[kLogStart + 16 * n] = 1;
  Core.InFlight = 1;
  NewFlightRecord();
  Flight.FlightMinutes = 3;
  EndFlight();
  EXPECT_EQ(E2Store.E2Image[kLogLast], 14);
  EXPECT_EQ(E2Store.E2Image[kLogStart], 1) << "the oldest entry is not marked free";
}

TEST_F(FlightLog, ManualDetectionKeepsTimesForFlightsStartedByHand) {
  Cfg.E2OptionBits = 0;
  Air.AirspeedByte = 90;
  Air.EngineRpm = 7000;
  Seconds(5);
  EXPECT_EQ(Core.InFlight, 0);
  StartFlight();
  Air.AirspeedByte = 0;
  Seconds(65);
  EXPECT_EQ(Core.InFlight, 1) << "no automatic end";
  EXPECT_EQ(Flight.FlightMinutes, 1);
  EXPECT_EQ(Flight.MaxSpeed, 90);
}

TEST_F(FlightLog, CountersSaturateOrWrap) {
  Core.InFlight = 1;
  Flight.FlightHours = 99;
  Flight.FlightMinutes = 59;
  Flight.FlightSeconds = 59;
  Air.EngineRpm = 2500;
  Flight.HobbsHundreds = 0;
  Flight.HobbsHours = 99;
  Flight.HobbsMinutes = 59;
  Flight.HobbsSeconds = 59;
  Flight.MaintHours = 1;
  Flight.MaintMinutes = 0;
  Seconds(1);
  EXPECT_EQ(Flight.FlightHours, 99);
  EXPECT_EQ(Flight.FlightMinutes, 59);
  EXPECT_EQ(Flight.HobbsHundreds, 1);
  EXPECT_EQ(Flight.HobbsHours, 0);
  EXPECT_EQ(Flight.HobbsMinutes, 0);
  EXPECT_EQ(Flight.MaintHours, 0);
  EXPECT_EQ(Flight.MaintMinutes, 59);
  uint8_t stored[6];
  std::memcpy(stored, Clock.ClockRam + kEngineTimeRecordB, 6);
  EXPECT_EQ(stored[2], 1) << "the engine time record is stored every engine minute";
}

TEST_F(FlightLog, FlightRecordCopiesAlternate) {
  StartFlight();
  SecondTasks();
  EXPECT_EQ(Clock.ClockRam[kFlightRecordB], 14);
  EXPECT_EQ(Clock.ClockRam[kFlightRecordA], 0);
  Air.AirspeedByte = 120;
  SecondTasks();
  EXPECT_EQ(Clock.ClockRam[kFlightRecordA + 6], 120);
  EXPECT_EQ(Clock.ClockRam[kFlightRecordB + 6], 0);
}

}  // namespace
}  // namespace kelva
