// Recorded flights for the replay: the readers of IGC flight recorder files
// and of CSV files with a header naming their columns, and the values a
// recording leaves out worked out from the others (ground speed, track,
// turn rate and bank from the fixes). The readers take outside input: a line
// they cannot use is skipped and counted, never trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelva {

// E2ChtChannels value of the Rotax 912 arrangement (two CHT probes on their
// own inputs instead of thermocouples).
constexpr uint8_t kChtRotax912 = 13;

// The values of one moment of a flight. Each has a bit in `present`.
enum FlightField : int {
  kFieldAltitude,    // pressure altitude, feet
  kFieldAirspeed,    // indicated airspeed, mph
  kFieldVertical,    // vertical speed, feet per minute
  kFieldHeading,     // degrees 0..359
  kFieldBank,        // degrees, right positive
  kFieldPitch,       // degrees, nose up positive
  kFieldSlip,        // slip sensor units (-56..56)
  kFieldTurnRate,    // tenths of a degree per second, right positive
  kFieldRpm,         // engine rpm
  kFieldTc1,         // thermocouples 1..12, degrees C
  kFieldTc12 = kFieldTc1 + 11,
  kFieldOilTemp,     // degrees C
  kFieldOilPressure, // oil pressure sender reading 0..4095
  kFieldFuelFlow,    // litres per hour
  kFieldFuel1,       // tank contents, litres
  kFieldFuel2,
  kFieldLatitude,    // degrees, north positive (IGC fixes)
  kFieldLongitude,   // degrees, east positive
  kFieldRotaxCht,    // both Rotax 912 CHT probes, degrees C
  kFlightFieldCount
};

// One moment of a flight with every value spelled out: what the readers
// parse a line into and what the replay plays.
struct FlightSample {
  double seconds = 0;  // since the first sample
  uint32_t present = 0;
  double value[kFlightFieldCount] = {};

  bool Has(int field) const { return (present >> field) & 1u; }
  void Set(int field, double v) {
    value[field] = v;
    present |= 1u << field;
  }
};

// The most samples a track takes: eleven hours at ten a second. A longer
// file is refused as a whole.
constexpr std::size_t kMostFlightSamples = 400000;

// A recorded flight as the replay keeps it. A file of hours at ten samples a
// second has millions of values, so a sample is packed: its time in whole
// milliseconds since the first sample, and cells only for the fields the
// file has (its columns), not for every field there is. A flight value is
// a float in the file's own unit (so the numbers a file writes, such as
// 300 m or 52 kt, come back exactly); latitude and longitude are whole
// hundred-thousandths of a minute (an IGC fix's thousandths of a minute
// exactly; 2 cm); an engine value, which the instrument reads in whole
// degrees and counts anyway, is 16 bits of whole rpm or sender counts or
// tenths of a degree, litre or litre per hour. A cell without a value holds
// a mark. An IGC file takes 40 bytes a sample; a CSV with every flight
// value and the rpm, four thermocouples, oil, fuel flow and both tanks 56,
// with eight thermocouples 64. A file with still more columns keeps its
// flight values in 16 bits too, in steps far finer than the instrument
// takes in (two feet, a hundredth of a degree), so that no sample ever
// takes more than 64 bytes.
class FlightTrack {
 public:
  FlightTrack();

  uint32_t fields = 0;           // union of the samples' fields
  std::size_t skippedLines = 0;  // malformed lines and faulty fixes left out
  bool tooLong = false;          // more than kMostFlightSamples samples

  bool Has(int field) const { return (fields >> field) & 1u; }
  std::size_t Count() const { return millis_.size(); }
  double Seconds(std::size_t i) const { return millis_[i] / 1000.0; }
  double Duration() const { return millis_.empty() ? 0 : Seconds(millis_.size() - 1); }
  bool HasValue(std::size_t i, int field) const;
  double Value(std::size_t i, int field) const;
  // Sample i with every value it has.
  FlightSample Sample(std::size_t i) const;
  // Stores a value. A field without a column, or a value that is not
  // finite, is not stored.
  void SetValue(std::size_t i, int field, double v);

  // What the track holds: bytes per sample, and in all (what its buffers
  // take).
  std::size_t BytesPerSample() const { return sizeof(uint32_t) + width_ * sizeof(uint16_t); }
  std::size_t HeldBytes() const { return millis_.capacity() * sizeof(uint32_t) + cells_.capacity() * sizeof(uint16_t); }

  // For the readers: the columns (fields; a float field is kept in `unit`s
  // of the track's unit), room for `samples`, and the samples in time order.
  void SetColumns(uint32_t fields, const double* unit);
  void Reserve(std::size_t samples);
  void Append(uint32_t millis, const FlightSample& sample);
  void Shrink();

 private:
  uint32_t Cell(std::size_t i, int field) const;
  void SetCell(std::size_t i, int field, uint32_t bits);

  std::vector<uint32_t> millis_;  // since the first sample, strictly increasing
  std::vector<uint16_t> cells_;   // Count() rows of width_ 16-bit slots
  std::size_t width_ = 0;
  bool narrow_ = false;             // flight values in 16 bits, not floats
  int8_t slot_[kFlightFieldCount];  // field -> first slot of its cell, -1 for none
  double unit_[kFlightFieldCount];  // per float field
};

// IGC: the B records (time, position, validity, pressure and GNSS
// altitude). Files whose pressure altitudes are all 0 (no barometric sensor)
// use the GNSS altitude. Other records are passed over.
void ReadIgc(std::string_view text, FlightTrack& track);
// CSV: a header line naming the columns (a "time" column and any of the
// known names; unknown names are ignored), then one sample per line.
// Separators: comma or semicolon. False when the header has no time column.
bool ReadCsv(std::string_view text, FlightTrack& track);
// Reads either kind: IGC when the text holds B records and no CSV header
// with a time column. False when nothing playable was found.
bool ReadFlight(std::string_view text, FlightTrack& track);

// Column names of the CSV reader in field order (the same names serve the
// FlightGear generic protocol). A name may have alternatives with other
// units; see the reader.
const char* FlightFieldName(int field);

// One CSV data line in the column order `columns` (field numbers, -1 for a
// column to ignore; a time column is -2): fills `sample`. False for a
// malformed line (a value that is not a number, too few columns).
bool ParseFlightLine(std::string_view line, const std::vector<int>& columns, const std::vector<double>& scale,
                     FlightSample& sample, double& seconds);

// Fills in what the fixes tell when the recording does not: ground speed as
// airspeed, track as heading, turn rate from the heading changes, bank from
// turn rate and speed.
void DeriveMissingValues(FlightTrack& track);

// The values at `seconds`, interpolated between the two samples around it
// (headings the short way round). `cursor` remembers the segment between
// calls.
FlightSample SampleAt(const FlightTrack& track, double seconds, std::size_t& cursor);

}  // namespace kelva
