// The logbook reader and its text: flights of the E2 image's ring in their
// order (wrap included), erased and impossible records, the years worked out
// from today, the display units, and the cells the window and the CSV share.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "hardware/clock_chip.h"
#include "hardware/e2_store.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/logbook.h"
#include "instrument/core/settings.h"
#include "link/logbook_csv.h"
#include "test_host.h"

namespace kelva {
namespace {

// Each test works on the log region of the shared E2 image. SetUp marks all of it erased with 0xFF
// and sets pilot number 7, and the case loops call SetUp again so each case starts from an erased
// log.
class LogbookReader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(E2Store.E2Image + kLogStart, 0xFF, kE2Size - kLogStart);
    Cfg.E2PilotNumber = 7;
  }
  const uint8_t* Log() const { return E2Store.E2Image + kLogStart; }
  // Entries are 16 bytes each, with slot 0 at the start of the log region.
  uint8_t* Entry(int slot) { return E2Store.E2Image + kLogStart + 16 * slot; }
  testing::TestHost host;
};

// Flight number i as the instrument's own flight end writes it: the number
// is in the highest speed, so the order can be checked.
void LogFlightThroughTheInstrument(int i) {
  Core.InFlight = 1;
  Flight.TakeoffDay = static_cast<uint8_t>(1 + i % 28);
  Flight.TakeoffMonth = static_cast<uint8_t>(1 + i / 28 % 12);
  Flight.TakeoffHour = static_cast<uint8_t>(i % 24);
  Flight.TakeoffMinute = static_cast<uint8_t>(i % 60);
  Flight.FlightHours = static_cast<uint8_t>(i % 3);
  Flight.FlightMinutes = static_cast<uint8_t>(1 + i % 59);
  Flight.MaxSpeed = static_cast<uint16_t>(1000 + i);
  Flight.MaxAltitude = static_cast<uint16_t>(10 * i);
  EndFlight();
}

TEST_F(LogbookReader, RingWrittenByTheInstrumentReadsNewestFirstUpToTheWrap) {
  // n flights logged; the ring keeps them all up to 208, then the entry
  // after the newest is free again, except right after the last entry was
  // written (no free mark beyond the end of the image).
  const struct { int logged; int kept; int newestSlot; } cases[] = {
      {0, 0, 0},       {1, 1, 0},       {3, 3, 2},       {207, 207, 206}, {208, 208, 207},
      {209, 207, 0},   {210, 207, 1},   {415, 207, 206}, {416, 208, 207}, {417, 207, 0},
  };
  // With 209 logged, flight 208 sits in slot 0 and slot 1 is marked free, so 207 of the 208 slots
  // hold flights. With 416, the newest lands in slot 207, the last one, and all 208 stay.
  for (const auto& c : cases) {
    SetUp();
    for (int i = 0; i < c.logged; ++i) LogFlightThroughTheInstrument(i);
    // Today is the last day of 2026, so no date in these flights lies after it.
    const std::vector<LoggedFlight> flights = ReadFlightLog(Log(), {2026, 12, 31});
    ASSERT_EQ(static_cast<int>(flights.size()), c.kept) << c.logged << " logged";
    for (int k = 0; k < c.kept; ++k) {
      const int number = c.logged - 1 - k;  // newest first
      EXPECT_EQ(flights[k].maxSpeedMph, 1000 + number) << c.logged << " logged, row " << k;
      // The slot is the flight number modulo kLogEntries, showing that rows are read from the
      // newest slot downwards across the wrap.
      EXPECT_EQ(flights[k].slot, number % kLogEntries) << c.logged << " logged, row " << k;
    }
    if (c.kept > 0) {
      EXPECT_EQ(flights[0].slot, c.newestSlot) << c.logged << " logged";
    }
  }
}

// The six leading bytes are day, month, hour, minute, flight minutes and flight hours. A first
// byte of 0xFF marks an erased entry whatever follows. Any other first byte makes a flight even if
// the rest is erased, and each impossible field clears only its own validity flag.
TEST_F(LogbookReader, ErasedRecordsAreNoFlightsAndImpossibleOnesAreKeptAsStored) {
  struct Case {
    const char* what;
    uint8_t bytes[16];
    bool isFlight, date, time, duration;
  };
  const Case cases[] = {
      {"erased entry, rest left over", {0xFF, 5, 10, 30, 12, 1, 90, 0, 0x10, 0x27, 0, 0, 0, 1, 0, 0}, false, 0, 0, 0},
      {"wholly erased", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       false, 0, 0, 0},
      {"sound", {14, 7, 9, 5, 12, 1, 90, 0, 0x10, 0x27, 0, 0, 0, 1, 0, 0}, true, 1, 1, 1},
      {"29 February", {29, 2, 9, 5, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 1, 1},
      {"day 0", {0, 7, 9, 5, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 1, 1},
      {"30 February", {30, 2, 9, 5, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 1, 1},
      {"month 13", {14, 13, 9, 5, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 1, 1},
      {"31 April", {31, 4, 9, 5, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 1, 1},
      {"hour 24", {14, 7, 24, 5, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 0, 1},
      {"minute 60", {14, 7, 9, 60, 12, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 0, 1},
      {"flight minutes 60", {14, 7, 9, 5, 60, 1, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 1, 0},
      {"flight hours 100", {14, 7, 9, 5, 0, 100, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 1, 1, 0},
      {"all but the first byte erased", {3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                         0xFF, 0xFF}, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Only slot 0 is written; every other slot stays erased from SetUp.
    std::memcpy(Entry(0), c.bytes, 16);
    const std::vector<LoggedFlight> flights = ReadFlightLog(Log(), {2026, 12, 31});
    ASSERT_EQ(flights.size(), c.isFlight ? 1u : 0u) << c.what;
    if (!c.isFlight) continue;
    const LoggedFlight& f = flights[0];
    EXPECT_EQ(f.dateValid, c.date) << c.what;
    EXPECT_EQ(f.timeValid, c.time) << c.what;
    EXPECT_EQ(f.durationValid, c.duration) << c.what;
    // Kept as stored, never corrected.
    EXPECT_EQ(f.day, c.bytes[0]) << c.what;
    EXPECT_EQ(f.month, c.bytes[1]) << c.what;
    EXPECT_EQ(f.hour, c.bytes[2]) << c.what;
    EXPECT_EQ(f.minute, c.bytes[3]) << c.what;
    EXPECT_EQ(f.flightMinutes, c.bytes[4]) << c.what;
    EXPECT_EQ(f.flightHours, c.bytes[5]) << c.what;
  }
}

TEST_F(LogbookReader, ImpossibleRecordsShowTheirNumbersAndARemark) {
  const struct { uint8_t bytes[6]; const char* date; const char* takeoff; const char* duration; const char* remark; }
  cases[] = {
      {{14, 7, 9, 5, 12, 1}, "2026-07-14", "09:05", "1:12", ""},
      {{45, 13, 9, 5, 12, 1}, "?\?\?\?-13-45", "09:05", "1:12", "impossible date"},
      {{14, 7, 25, 70, 12, 1}, "2026-07-14", "25:70", "1:12", "impossible time"},
      {{0, 0, 24, 0, 75, 1}, "?\?\?\?-00-00", "24:00", "1:75", "impossible date; impossible time; impossible flight time"},
  };
  for (const auto& c : cases) {
    SetUp();
    std::memcpy(Entry(0), c.bytes, 6);
    // Zeroing the rest of the entry gives a speed, altitude and later fields of 0.
    std::memset(Entry(0) + 6, 0, 10);
    const std::vector<LoggedFlight> flights = ReadFlightLog(Log(), {2026, 12, 31});
    ASSERT_EQ(flights.size(), 1u);
    const LogbookRow row = LogbookCells(flights[0], LogbookUnits{});
    // Cells 0, 1, 2 and 7 are date, take-off, flight time and remark.
    EXPECT_EQ(row[0], c.date);
    EXPECT_EQ(row[1], c.takeoff);
    EXPECT_EQ(row[2], c.duration);
    EXPECT_EQ(row[7], c.remark);
  }
}

// Years are assigned walking back from the newest flight. A date later in the calendar than the
// flight after it, or than today, falls a year earlier, so on 5 January 2026 both 31 December and
// 20 November go to 2025. 29 February moves back to the leap year 2024, and an impossible date
// gets year 0 without moving its neighbours.
TEST_F(LogbookReader, YearsAreWorkedOutBackwardsFromToday) {
  struct Flown { uint8_t day, month, hour, minute; int year; };
  const struct { const char* what; CalendarDate today; std::vector<Flown> oldestFirst; } cases[] = {
      {"all this year", {2026, 7, 1}, {{2, 1, 10, 0, 2026}, {3, 3, 8, 0, 2026}, {1, 7, 9, 0, 2026}}},
      {"across new year", {2026, 1, 5}, {{20, 11, 10, 0, 2025}, {31, 12, 23, 50, 2025}, {2, 1, 8, 0, 2026}}},
      {"newest after today's date", {2026, 3, 1}, {{4, 3, 10, 0, 2025}}},
      {"same day, later minute is older", {2026, 5, 5}, {{5, 5, 14, 0, 2025}, {5, 5, 9, 0, 2026}}},
      {"two flights on a day, in order", {2026, 5, 5}, {{5, 5, 9, 0, 2026}, {5, 5, 14, 0, 2026}}},
      {"29 February goes to a leap year", {2026, 3, 10}, {{29, 2, 10, 0, 2024}, {1, 3, 10, 0, 2026}}},
      {"an impossible date leaves the reckoning alone", {2026, 1, 5},
       {{31, 12, 10, 0, 2025}, {40, 12, 10, 0, 0}, {2, 1, 8, 0, 2026}}},
  };
  for (const auto& c : cases) {
    SetUp();
    for (std::size_t i = 0; i < c.oldestFirst.size(); ++i) {
      const Flown& f = c.oldestFirst[i];
      // Each flight lasted 10 minutes; the remaining bytes are zero.
      const uint8_t entry[16] = {f.day, f.month, f.hour, f.minute, 10, 0};
      std::memcpy(Entry(static_cast<int>(i)), entry, 16);
    }
    const std::vector<LoggedFlight> flights = ReadFlightLog(Log(), c.today);
    ASSERT_EQ(flights.size(), c.oldestFirst.size()) << c.what;
    for (std::size_t k = 0; k < flights.size(); ++k)
      EXPECT_EQ(flights[k].year, c.oldestFirst[c.oldestFirst.size() - 1 - k].year) << c.what << ", row " << k;
  }
}

// With both miles and kilometres set (0xD) miles wins, with neither the speed is in knots, and
// without bit 0 the altitude is in metres. So 100 mph shows as 86 kt or 160 km/h, and 6562 ft as
// 2000 m.
TEST_F(LogbookReader, UnitsAreThoseOfTheInstrumentsScreens) {
  // Option bits: 0 feet, 2 miles, 3 kilometres.
  const struct { uint32_t bits; const char* speedHeader; const char* altitudeHeader; const char* speed; const char* altitude; }
  cases[] = {
      {0x5, "highest speed (mph)", "highest altitude (ft)", "100", "6562"},
      {0x1, "highest speed (kt)", "highest altitude (ft)", "86", "6562"},
      {0x9, "highest speed (km/h)", "highest altitude (ft)", "160", "6562"},
      {0xD, "highest speed (mph)", "highest altitude (ft)", "100", "6562"},
      {0x0, "highest speed (kt)", "highest altitude (m)", "86", "2000"},
  };
  for (const auto& c : cases) {
    const LogbookUnits units = UnitsFromOptionBits(c.bits);
    LoggedFlight f;
    f.maxSpeedMph = 100;
    f.maxAltitudeFeet = 6562;
    const LogbookRow header = LogbookHeader(units);
    const LogbookRow row = LogbookCells(f, units);
    EXPECT_EQ(header[3], c.speedHeader) << c.bits;
    EXPECT_EQ(header[4], c.altitudeHeader) << c.bits;
    EXPECT_EQ(row[3], c.speed) << c.bits;
    EXPECT_EQ(row[4], c.altitude) << c.bits;
  }
}

TEST_F(LogbookReader, ImageGivesItsUnitsAndTheClockRamItsEngineTimes) {
  // Option field 7 holds the bits little-endian; 0x9 is feet with kilometres.
  WriteLe32(E2Store.E2Image + FieldOffset(7), 0x9);  // feet, km/h
  const uint8_t engine[6] = {41, 87, 12, 30, 25, 0};
  // The engine times come from clock RAM at kEngineTimeRecordA, not from the E2 image.
  std::memcpy(Clock.ClockRam + kEngineTimeRecordA, engine, 6);
  LogFlightThroughTheInstrument(0);
  const kelva::Logbook book = ReadLogbook(E2Store.E2Image, Clock.ClockRam, {2026, 12, 31});
  EXPECT_EQ(book.units.speed, SpeedUnit::Kmh);
  EXPECT_EQ(book.units.altitude, AltitudeUnit::Feet);
  ASSERT_TRUE(book.engine.known);
  const std::array<std::string, 2> summary = LogbookSummary(book);
  // Flight 0 lasted 0:01, so that is the total. The Hobbs and maintenance figures come from the
  // six clock RAM bytes.
  EXPECT_EQ(summary[0], "1 flights, total flight time 0:01");
  EXPECT_EQ(summary[1], "Hobbs meter 1287:41, maintenance due in 25:30");
  // Without clock RAM (nullptr) the engine times are unknown, and the summary's second line says
  // so.
  const kelva::Logbook overLink = ReadLogbook(E2Store.E2Image, nullptr, {2026, 12, 31});
  EXPECT_FALSE(overLink.engine.known);
  EXPECT_NE(LogbookSummary(overLink)[1].find("not readable over the link"), std::string::npos);
}

TEST_F(LogbookReader, CsvHasAHeaderRowAndOneLineEndedInCrLfPerFlight) {
  // Pilot number 0 leaves the pilot cell empty.
  Cfg.E2PilotNumber = 0;
  LogFlightThroughTheInstrument(0);
  // The zeroed entry in slot 1 is newer than flight 0 in slot 0, so it is the first CSV row; its
  // day 0 makes the date impossible.
  Entry(1)[0] = 0;  // a second, impossible record after it
  std::memset(Entry(1) + 1, 0, 15);
  // Slot 2 is erased, so the log holds just these two flights.
  Entry(2)[0] = 0xFF;
  kelva::Logbook book;
  book.flights = ReadFlightLog(Log(), {2026, 12, 31});
  // The book keeps default units, knots and feet, as the header shows.
  const std::string csv = LogbookCsv(book);
  // The CSV opens with the UTF-8 byte order mark.
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::string expected =
      "\xEF\xBB\xBF"
      "date,take-off,flight time (h:mm),highest speed (kt),highest altitude (ft),Hobbs at landing (h:mm),pilot,"
      "remark\r\n"
      "?\?\?\?-00-00,00:00,0:00,0,0,0:00,,impossible date\r\n"
      "2026-01-01,00:00,0:01,869,0,0:00,,\r\n";
  // Flight 0's 1000 mph shows as 869 kt, and every line ends in CR LF, the last included.
  EXPECT_EQ(csv, expected);
}

}  // namespace
}  // namespace kelva
