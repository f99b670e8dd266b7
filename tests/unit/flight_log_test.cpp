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
}

TEST_F(FlightLog, NewestEntryFollowsTheFlightsRoundTheEndOfTheRing) {
  // Flights logged one after the other on an empty log: after flight n the
  // newest entry is the one just written.
  for (int n = 1; n <= kLogEntries + 2; ++n) {
    Core.InFlight = 1;
    NewFlightRecord();
    Flight.FlightMinutes = static_cast<uint8_t>(1 + n % 50);
    EndFlight();
    const uint16_t written = static_cast<uint16_t>(kLogStart + 16 * ((n - 1) % kLogEntries));
    FindNewestLogEntry();
    ASSERT_EQ(Flight.LogOffset, written) << "after flight " << n;
    ReadLogEntry();
    ASSERT_EQ(Flight.LogRecord[4], 1 + n % 50) << "after flight " << n;
  }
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

TEST_F(FlightLog, PowerOnRestoresTheFlightRecordWrittenLast) {
  // After 1 to 4 writes of a flight in progress, power is lost: the record
  // restored is the newest, and the next write goes to the other copy.
  for (int writes = 1; writes <= 4; ++writes) {
    std::memset(Clock.ClockRam + kFlightRecordA, 0, 11);
    std::memset(Clock.ClockRam + kFlightRecordB, 0, 11);
    ResetFlightLog();
    ReadClockTime();
    Air.AirspeedByte = 40;
    StartFlight();
    SecondTasks();  // the first write
    for (int w = 2; w <= writes; ++w) {
      Air.AirspeedByte = static_cast<uint8_t>(40 + w);  // a new highest speed
      SecondTasks();
    }
    const uint16_t newestSpeed = Flight.MaxSpeed;

    ResetFlightLog();
    LoadClockRecords();
    EXPECT_EQ(Core.InFlight, 1) << writes;
    EXPECT_EQ(Flight.TakeoffDay, 14) << writes;
    EXPECT_EQ(Flight.TakeoffMonth, 7) << writes;
    EXPECT_EQ(Flight.TakeoffHour, 9) << writes;
    EXPECT_EQ(Flight.TakeoffMinute, 5) << writes;
    EXPECT_EQ(Flight.MaxSpeed, newestSpeed) << writes;

    uint8_t before[2][11];
    std::memcpy(before[0], Clock.ClockRam + kFlightRecordA, 11);
    std::memcpy(before[1], Clock.ClockRam + kFlightRecordB, 11);
    Air.AirspeedByte = 100;
    SecondTasks();
    const bool aChanged = std::memcmp(before[0], Clock.ClockRam + kFlightRecordA, 11) != 0;
    const bool bChanged = std::memcmp(before[1], Clock.ClockRam + kFlightRecordB, 11) != 0;
    EXPECT_NE(aChanged, bChanged) << writes;
    // The copy just restored stays as it was until the next write.
    const uint8_t* kept = aChanged ? before[1] : before[0];
    EXPECT_EQ(kept[6], newestSpeed) << writes << ": the newest copy was overwritten";
  }
}

TEST_F(FlightLog, EqualCopiesGiveTheFirst) {
  // Two copies that tell nothing apart (as a clock image written before the
  // writes were counted): the first copy is taken, as it always was.
  uint8_t a[11] = {3, 4, 10, 20, 5, 1, 90, 0, 0, 0, 0};
  uint8_t b[11] = {1, 2, 11, 21, 4, 1, 80, 0, 0, 0, 0};
  std::memcpy(Clock.ClockRam + kFlightRecordA, a, 11);
  std::memcpy(Clock.ClockRam + kFlightRecordB, b, 11);
  LoadClockRecords();
  EXPECT_EQ(Flight.TakeoffDay, 3);
  EXPECT_EQ(Flight.MaxSpeed, 90);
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
