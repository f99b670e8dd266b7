#include "flight/flight_track.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kelva {
namespace {

constexpr double kFeetPerMetre = 3.28084;
constexpr double kMphPerMetrePerSecond = 2.23694;
constexpr double kEarthRadiusMetres = 6371000.0;
constexpr double kPi = 3.14159265358979323846;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '"'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '"'))
    s.remove_suffix(1);
  return s;
}

// Splits `text` into lines; the last line may lack its end.
template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    fn(text.substr(0, eol));
    if (eol == std::string_view::npos) break;
    text.remove_prefix(eol + 1);
  }
}

bool ParseNumber(std::string_view word, double& v) {
  word = Trim(word);
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  return ec == std::errc() && end == word.data() + word.size() && std::isfinite(v);
}

// Digits at text[at .. at + n) as a number; false when one is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t n, int& v) {
  v = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  return true;
}

// Five characters of an IGC altitude: digits, or '-' and four digits.
bool IgcAltitude(std::string_view text, std::size_t at, int& metres) {
  if (text[at] == '-') {
    if (!Digits(text, at + 1, 4, metres)) return false;
    metres = -metres;
    return true;
  }
  return Digits(text, at, 5, metres);
}

// One B record; false when it is malformed.
bool ParseIgcFix(std::string_view line, double& daySeconds, double& lat, double& lon, int& pressure, int& gnss) {
  if (line.size() < 35) return false;
  int hh, mm, ss, latDeg, latMin, lonDeg, lonMin;
  if (!Digits(line, 1, 2, hh) || !Digits(line, 3, 2, mm) || !Digits(line, 5, 2, ss)) return false;
  if (hh > 23 || mm > 59 || ss > 59) return false;
  if (!Digits(line, 7, 2, latDeg) || !Digits(line, 9, 5, latMin) || latDeg > 90 || latMin >= 60000) return false;
  if (line[14] != 'N' && line[14] != 'S') return false;
  if (!Digits(line, 15, 3, lonDeg) || !Digits(line, 18, 5, lonMin) || lonDeg > 180 || lonMin >= 60000) return false;
  if (line[23] != 'E' && line[23] != 'W') return false;
  if (line[24] != 'A' && line[24] != 'V') return false;
  if (!IgcAltitude(line, 25, pressure) || !IgcAltitude(line, 30, gnss)) return false;
  daySeconds = hh * 3600.0 + mm * 60.0 + ss;
  lat = latDeg + latMin / 60000.0;
  if (line[14] == 'S') lat = -lat;
  lon = lonDeg + lonMin / 60000.0;
  if (line[23] == 'W') lon = -lon;
  return true;
}

double WrapDegrees(double d) {
  d = std::fmod(d, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// The change from heading a to heading b the short way round, -180..180.
double HeadingChange(double a, double b) {
  double d = WrapDegrees(b - a);
  return d > 180.0 ? d - 360.0 : d;
}

double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

// Distance in metres and true track in degrees from one position to
// another (degrees, north and east positive).
void Leg(double latA, double lonA, double latB, double lonB, double& metres, double& track) {
  const double lat1 = Radians(latA), lat2 = Radians(latB);
  double dLon = Radians(lonB - lonA);
  if (dLon > kPi) dLon -= 2 * kPi;
  if (dLon < -kPi) dLon += 2 * kPi;
  const double x = dLon * std::cos((lat1 + lat2) / 2);
  const double y = lat2 - lat1;
  metres = std::sqrt(x * x + y * y) * kEarthRadiusMetres;
  track = WrapDegrees(Degrees(std::atan2(x, y)));
}

// Faster than any aircraft flies: a fix that far from its neighbours is a
// fault of the recording, not a flight.
constexpr double kImpossibleMetresPerSecond = 300;
// Longer than any flight: a sample later than this after the first is a
// fault of the recording (and would overflow the replay's position).
constexpr double kLongestFlightSeconds = 7 * 24 * 3600.0;
// The largest magnitude a value of a flight file may have.
constexpr double kLargestFlightValue = 1e9;
// The latest time a CSV may give (seconds; Unix time in a few decades).
constexpr double kLatestCsvTime = 1e10;

// The time from a to b: plain seconds, or on a recorder's day clock (IGC,
// times of day) the nearer way round midnight.
double TimeBetween(double a, double b, bool dayClock) {
  double d = b - a;
  if (dayClock) {
    d = std::fmod(d, 86400.0);
    if (d <= -43200.0) d += 86400.0;
    if (d > 43200.0) d -= 86400.0;
  }
  return d;
}

bool HasFix(const FlightSample& s) { return s.Has(kFieldLatitude) && s.Has(kFieldLongitude); }

// Faster than any aircraft from fix a to fix b, `seconds` apart.
bool ImpossibleJump(const FlightSample& a, const FlightSample& b, double seconds) {
  if (!HasFix(a) || !HasFix(b) || seconds <= 0) return false;
  double metres, course;
  Leg(a.value[kFieldLatitude], a.value[kFieldLongitude], b.value[kFieldLatitude], b.value[kFieldLongitude], metres,
      course);
  return metres > kImpossibleMetresPerSecond * seconds;
}

// Takes the samples (`seconds` still the file's own time) in order into the
// track, leaving out (and counting) those the recording got wrong: a time
// that does not advance by a millisecond, a time ahead of the flight (the
// samples after it go on from before it), a position farther from its
// neighbours than any aircraft flies, a time long after the first sample's.
// A sample is judged by the last one taken and the two after it, so the
// filter holds three samples, never the whole file.
class SampleFilter {
 public:
  SampleFilter(bool dayClock, FlightTrack& track) : dayClock_(dayClock), track_(track) {}

  void Push(const FlightSample& sample) {
    pending_[count_++] = sample;
    if (count_ == 3) JudgeFirst();
  }
  void Finish() {
    while (count_ > 0) JudgeFirst();
  }

 private:
  double Between(double a, double b) const { return TimeBetween(a, b, dayClock_); }
  bool Jump(const FlightSample& a, const FlightSample& b) const {
    return ImpossibleJump(a, b, Between(a.seconds, b.seconds));
  }

  // Judges the oldest pending sample and lets it go.
  void JudgeFirst() {
    const FlightSample& x = pending_[0];
    const bool next = count_ > 1, second = count_ > 2;
    bool bad;
    double d = 0;
    if (haveLast_) {
      d = Between(last_.seconds, x.seconds);
      bad = d <= 0 ||                                                                           // backwards
            (next && Between(x.seconds, pending_[1].seconds) < 0 &&
             Between(last_.seconds, pending_[1].seconds) > 0) ||                              // ahead
            (Jump(last_, x) && !(next && Jump(last_, pending_[1]))) ||                        // out and back
            elapsed_ + d > kLongestFlightSeconds;
      if (!bad && std::llround((elapsed_ + d) * 1000) <= std::llround(elapsed_ * 1000)) bad = true;  // too close
    } else {
      // The first sample: judged by the two after it.
      bad = next && second &&
            ((Between(x.seconds, pending_[1].seconds) <= 0 && Between(x.seconds, pending_[2].seconds) <= 0 &&
              Between(pending_[1].seconds, pending_[2].seconds) > 0) ||
             (Jump(x, pending_[1]) && Jump(x, pending_[2]) && !Jump(pending_[1], pending_[2])));
    }
    if (bad) {
      ++track_.skippedLines;
    } else {
      elapsed_ += d;
      last_ = x;
      haveLast_ = true;
      track_.fields |= x.present;
      track_.Append(static_cast<uint32_t>(std::llround(elapsed_ * 1000)), x);
    }
    for (int k = 1; k < count_; ++k) pending_[k - 1] = pending_[k];
    --count_;
  }

  const bool dayClock_;
  FlightTrack& track_;
  FlightSample pending_[3];
  int count_ = 0;
  FlightSample last_;  // the last sample taken, with its own time
  bool haveLast_ = false;
  double elapsed_ = 0;
};

constexpr uint32_t Bit(int field) { return 1u << field; }

// The fields DeriveMissingValues may add to a file with `fields`: the
// columns a track needs beyond the file's own.
uint32_t DerivableFields(uint32_t fields) {
  auto has = [](uint32_t f, int field) { return (f >> field) & 1u; };
  uint32_t all = fields;
  if (has(all, kFieldLatitude) && has(all, kFieldLongitude)) all |= Bit(kFieldAirspeed) | Bit(kFieldHeading);
  if (has(all, kFieldAltitude)) all |= Bit(kFieldVertical);
  if (has(all, kFieldHeading)) all |= Bit(kFieldTurnRate);
  if (has(all, kFieldAirspeed) && has(all, kFieldTurnRate)) all |= Bit(kFieldBank);
  if (has(all, kFieldAirspeed) && has(all, kFieldVertical)) all |= Bit(kFieldPitch);
  return all & ~fields;
}

// Room for as many samples as `text` has lines (no more than a track takes),
// so the track is allocated once rather than grown by doubling.
std::size_t LinesIn(std::string_view text) {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  return lines < kMostFlightSamples ? lines : kMostFlightSamples;
}

struct ColumnName {
  const char* name;
  int field;  // -2 for time
  double scale;
};

// Every name the CSV header may use, with the factor into the track's unit.
constexpr ColumnName kColumnNames[] = {
    {"time", -2, 1},
    {"time_s", -2, 1},
    {"altitude", kFieldAltitude, 1},
    {"altitude_ft", kFieldAltitude, 1},
    {"altitude_m", kFieldAltitude, kFeetPerMetre},
    {"ias", kFieldAirspeed, 1},
    {"ias_mph", kFieldAirspeed, 1},
    {"ias_kt", kFieldAirspeed, 1.150779},
    {"ias_kmh", kFieldAirspeed, 0.621371},
    {"vs", kFieldVertical, 1},
    {"vs_fpm", kFieldVertical, 1},
    {"vs_ms", kFieldVertical, kFeetPerMetre * 60},
    {"heading", kFieldHeading, 1},
    {"bank", kFieldBank, 1},
    {"pitch", kFieldPitch, 1},
    {"slip", kFieldSlip, 1},
    {"turn_rate", kFieldTurnRate, 10},  // degrees per second in the file
    {"rpm", kFieldRpm, 1},
    {"tc1", kFieldTc1 + 0, 1},
    {"tc2", kFieldTc1 + 1, 1},
    {"tc3", kFieldTc1 + 2, 1},
    {"tc4", kFieldTc1 + 3, 1},
    {"tc5", kFieldTc1 + 4, 1},
    {"tc6", kFieldTc1 + 5, 1},
    {"tc7", kFieldTc1 + 6, 1},
    {"tc8", kFieldTc1 + 7, 1},
    {"tc9", kFieldTc1 + 8, 1},
    {"tc10", kFieldTc1 + 9, 1},
    {"tc11", kFieldTc1 + 10, 1},
    {"tc12", kFieldTc1 + 11, 1},
    {"oil_temp", kFieldOilTemp, 1},
    {"oil_pressure", kFieldOilPressure, 1},
    {"fuel_flow", kFieldFuelFlow, 1},
    {"fuel1", kFieldFuel1, 1},
    {"fuel2", kFieldFuel2, 1},
    {"lat", kFieldLatitude, 1},
    {"lon", kFieldLongitude, 1},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// "HH:MM:SS" (hours may be longer) or plain seconds.
bool ParseTime(std::string_view word, double& seconds) {
  word = Trim(word);
  const std::size_t c1 = word.find(':');
  if (c1 == std::string_view::npos) return ParseNumber(word, seconds) && seconds >= 0 && seconds <= kLatestCsvTime;
  const std::size_t c2 = word.find(':', c1 + 1);
  if (c2 == std::string_view::npos) return false;
  double h, m, s;
  if (!ParseNumber(word.substr(0, c1), h) || !ParseNumber(word.substr(c1 + 1, c2 - c1 - 1), m) ||
      !ParseNumber(word.substr(c2 + 1), s))
    return false;
  if (h < 0 || m < 0 || m >= 60 || s < 0 || s >= 61) return false;
  seconds = h * 3600 + m * 60 + s;
  return seconds <= kLatestCsvTime;
}

char SeparatorOf(std::string_view header) {
  return header.find(',') == std::string_view::npos && header.find(';') != std::string_view::npos ? ';' : ',';
}

}  // namespace

const char* FlightFieldName(int field) {
  for (const ColumnName& c : kColumnNames)
    if (c.field == field) return c.name;
  return "";
}

void ReadIgc(std::string_view text, FlightTrack& track) {
  track = FlightTrack{};
  // Files whose pressure altitudes are all 0 come from a recorder without a
  // pressure sensor: they fly on the GNSS altitude.
  bool anyPressure = false;
  std::size_t fixes = 0;
  ForEachLine(text, [&](std::string_view line) {
    double daySeconds, lat, lon;
    int pressure, gnss;
    if (anyPressure || fixes >= kMostFlightSamples || line.empty() || line[0] != 'B') return;
    if (!ParseIgcFix(line, daySeconds, lat, lon, pressure, gnss)) return;
    ++fixes;
    anyPressure = pressure != 0;
  });
  constexpr uint32_t kIgcFields = Bit(kFieldLatitude) | Bit(kFieldLongitude) | Bit(kFieldAltitude);
  double unit[kFlightFieldCount];
  for (double& u : unit) u = 1;
  unit[kFieldAltitude] = kFeetPerMetre;  // the file's whole metres, exactly
  track.SetColumns(kIgcFields | DerivableFields(kIgcFields), unit);
  track.Reserve(LinesIn(text));
  // Times of day: a flight over midnight goes on from 23:59:59 to 00:00:00.
  SampleFilter filter(true, track);
  fixes = 0;
  ForEachLine(text, [&](std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) return;
    if (line[0] != 'B') {
      // Other records are not needed; a line that is no record at all is
      // damage.
      if (line[0] < 'A' || line[0] > 'Z') ++track.skippedLines;
      return;
    }
    double daySeconds, lat, lon;
    int pressure, gnss;
    if (fixes >= kMostFlightSamples) {
      track.tooLong = true;
      return;
    }
    if (!ParseIgcFix(line, daySeconds, lat, lon, pressure, gnss)) {
      ++track.skippedLines;
      return;
    }
    ++fixes;
    FlightSample fix;
    fix.Set(kFieldLatitude, lat);
    fix.Set(kFieldLongitude, lon);
    fix.Set(kFieldAltitude, (anyPressure ? pressure : gnss) * kFeetPerMetre);
    fix.seconds = daySeconds;
    filter.Push(fix);
  });
  filter.Finish();
  track.Shrink();
  DeriveMissingValues(track);
}

bool ParseFlightLine(std::string_view line, const std::vector<int>& columns, const std::vector<double>& scale,
                     FlightSample& sample, double& seconds) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  const char sep = SeparatorOf(line);
  sample = FlightSample{};
  bool timeSeen = false;
  std::size_t column = 0;
  while (true) {
    const std::size_t end = line.find(sep);
    const std::string_view word = line.substr(0, end);
    if (column < columns.size()) {
      const int field = columns[column];
      if (field == -2) {
        if (!ParseTime(word, seconds)) return false;
        timeSeen = true;
      } else if (field >= 0) {
        double v;
        // An empty cell is a value the recording does not have here.
        if (!Trim(word).empty()) {
          if (!ParseNumber(word, v)) return false;
          v *= scale[column];
          // No value of a flight comes near this; beyond it the sums and
          // quotients worked out from the values could overflow.
          if (!(std::fabs(v) <= kLargestFlightValue)) return false;
          if ((field == kFieldLatitude || field == kFieldLongitude) && std::fabs(v) > 360) return false;
          sample.Set(field, v);
        }
      }
    }
    ++column;
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return timeSeen && column >= columns.size();
}

bool ReadCsv(std::string_view text, FlightTrack& track) {
  track = FlightTrack{};
  std::vector<int> columns;
  std::vector<double> scale;
  bool header = false;
  std::size_t samples = 0;
  SampleFilter filter(false, track);
  ForEachLine(text, [&](std::string_view line) {
    const std::string_view body = Trim(line);
    if (body.empty() || body.front() == '#') return;
    if (!header) {
      header = true;
      const char sep = SeparatorOf(body);
      std::string_view rest = body;
      while (true) {
        const std::size_t end = rest.find(sep);
        const std::string name = Lower(Trim(rest.substr(0, end)));
        int field = -1;
        double factor = 1;
        for (const ColumnName& c : kColumnNames) {
          if (name == c.name) {
            field = c.field;
            factor = c.scale;
          }
        }
        columns.push_back(field);
        scale.push_back(factor);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
      // The track keeps each field in the unit of the file's column (the
      // last one naming it), so the file's numbers are held exactly.
      uint32_t fields = 0;
      double unit[kFlightFieldCount];
      for (double& u : unit) u = 1;
      for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c] < 0) continue;
        fields |= Bit(columns[c]);
        unit[columns[c]] = scale[c];
      }
      track.SetColumns(fields | DerivableFields(fields), unit);
      track.Reserve(LinesIn(text));
      return;
    }
    if (samples >= kMostFlightSamples) {
      track.tooLong = true;
      return;
    }
    FlightSample sample;
    double seconds = 0;
    if (!ParseFlightLine(body, columns, scale, sample, seconds)) {
      ++track.skippedLines;
      return;
    }
    sample.seconds = seconds;
    ++samples;
    filter.Push(sample);
  });
  bool hasTime = false;
  for (int c : columns) hasTime = hasTime || c == -2;
  if (!hasTime) {
    track = FlightTrack{};
    return false;
  }
  filter.Finish();
  track.Shrink();
  DeriveMissingValues(track);
  return true;
}

bool ReadFlight(std::string_view text, FlightTrack& track) {
  if (ReadCsv(text, track) && (track.Count() > 0 || track.tooLong)) return true;
  ReadIgc(text, track);
  return track.Count() > 0;
}

void DeriveMissingValues(FlightTrack& track) {
  const std::size_t n = track.Count();
  if (n == 0) return;
  auto has = [&track](std::size_t i, int field) { return track.HasValue(i, field); };
  auto value = [&track](std::size_t i, int field) { return track.Value(i, field); };
  auto set = [&track](std::size_t i, int field, double v) { track.SetValue(i, field, v); };
  auto seconds = [&track](std::size_t i) { return track.Seconds(i); };
  const bool fixes = track.Has(kFieldLatitude) && track.Has(kFieldLongitude);
  auto bothFixes = [&has](std::size_t a, std::size_t b) {
    return has(a, kFieldLatitude) && has(a, kFieldLongitude) && has(b, kFieldLatitude) && has(b, kFieldLongitude);
  };
  // Ground speed and track of the leg into each fix (the first fix takes
  // the first leg's).
  if (fixes && n > 1 && (!track.Has(kFieldAirspeed) || !track.Has(kFieldHeading))) {
    const bool speed = !track.Has(kFieldAirspeed), heading = !track.Has(kFieldHeading);
    double lastTrack = 0;
    bool haveTrack = false;
    for (std::size_t i = 1; i < n; ++i) {
      if (!bothFixes(i - 1, i)) continue;
      double metres, course;
      Leg(value(i - 1, kFieldLatitude), value(i - 1, kFieldLongitude), value(i, kFieldLatitude),
          value(i, kFieldLongitude), metres, course);
      const double dt = seconds(i) - seconds(i - 1);
      double mph = metres / dt * kMphPerMetrePerSecond;
      // The instrument shows indicated airspeed; the true airspeed it
      // computes is 1.75 % per 1000 feet above it.
      if (has(i, kFieldAltitude) && value(i, kFieldAltitude) > 0) mph /= 1 + 0.0175 * value(i, kFieldAltitude) / 1000;
      // Standing still (or a jitter of the fix) keeps the last track.
      if (metres > 2.0) {
        lastTrack = course;
        haveTrack = true;
      }
      if (speed) set(i, kFieldAirspeed, mph);
      if (heading && haveTrack) set(i, kFieldHeading, lastTrack);
      if (i == 1) {
        if (speed) set(0, kFieldAirspeed, mph);
        if (heading && haveTrack) set(0, kFieldHeading, lastTrack);
      }
    }
  }
  // Vertical speed from the altitudes.
  for (std::size_t i = 0; i < n && n > 1 && !track.Has(kFieldVertical); ++i) {
    if (has(i, kFieldVertical)) continue;
    const std::size_t a = i == 0 ? 0 : i - 1, b = i + 1 < n ? i + 1 : n - 1;
    if (!has(a, kFieldAltitude) || !has(b, kFieldAltitude)) continue;
    set(i, kFieldVertical, (value(b, kFieldAltitude) - value(a, kFieldAltitude)) / (seconds(b) - seconds(a)) * 60);
  }
  // Turn rate from the heading changes around each sample.
  if (!track.Has(kFieldTurnRate)) {
    for (std::size_t i = 0; i < n && n > 1; ++i) {
      const std::size_t a = i == 0 ? 0 : i - 1, b = i + 1 < n ? i + 1 : n - 1;
      if (!has(a, kFieldHeading) || !has(b, kFieldHeading)) continue;
      const double rate =
          HeadingChange(value(a, kFieldHeading), value(b, kFieldHeading)) / (seconds(b) - seconds(a));
      set(i, kFieldTurnRate, rate * 10);
    }
  }
  // Bank of a coordinated turn: tan(bank) = speed x rate of turn / g.
  // Pitch: the flight path angle.
  const bool bank = !track.Has(kFieldBank), pitch = !track.Has(kFieldPitch);
  for (std::size_t i = 0; i < n; ++i) {
    if (!has(i, kFieldAirspeed)) continue;
    const double metresPerSecond = value(i, kFieldAirspeed) / kMphPerMetrePerSecond;
    if (bank && has(i, kFieldTurnRate))
      set(i, kFieldBank, Degrees(std::atan(metresPerSecond * Radians(value(i, kFieldTurnRate) / 10) / 9.81)));
    if (pitch && has(i, kFieldVertical) && metresPerSecond > 5) {
      double ratio = value(i, kFieldVertical) / kFeetPerMetre / 60 / metresPerSecond;
      ratio = ratio > 1 ? 1 : (ratio < -1 ? -1 : ratio);
      set(i, kFieldPitch, Degrees(std::asin(ratio)));
    }
  }
  track.fields = 0;
  for (int field = 0; field < kFlightFieldCount; ++field)
    for (std::size_t i = 0; i < n; ++i)
      if (has(i, field)) {
        track.fields |= Bit(field);
        break;
      }
}

FlightSample SampleAt(const FlightTrack& track, double seconds, std::size_t& cursor) {
  const std::size_t n = track.Count();
  if (n == 0) return FlightSample{};
  if (cursor >= n) cursor = 0;
  if (track.Seconds(cursor) > seconds) cursor = 0;
  while (cursor + 1 < n && track.Seconds(cursor + 1) <= seconds) ++cursor;
  if (cursor + 1 >= n || seconds <= track.Seconds(cursor)) {
    FlightSample out = track.Sample(cursor);
    out.seconds = seconds;
    return out;
  }
  const FlightSample a = track.Sample(cursor);
  const FlightSample b = track.Sample(cursor + 1);
  const double f = (seconds - a.seconds) / (b.seconds - a.seconds);
  FlightSample out;
  out.seconds = seconds;
  for (int k = 0; k < kFlightFieldCount; ++k) {
    if (!a.Has(k)) continue;
    if (!b.Has(k)) {
      out.Set(k, a.value[k]);
    } else if (k == kFieldHeading) {
      out.Set(k, WrapDegrees(a.value[k] + f * HeadingChange(a.value[k], b.value[k])));
    } else {
      out.Set(k, a.value[k] + f * (b.value[k] - a.value[k]));
    }
  }
  return out;
}

// The packed track.

namespace {

// Latitude and longitude cells: whole hundred-thousandths of a minute.
constexpr double kFixUnitsPerDegree = 6e6;
constexpr uint32_t kNoFloat = 0x7FC00000u;  // a quiet NaN: no value
constexpr uint32_t kNoFix = 0x80000000u;    // the most negative int32: no value
constexpr uint32_t kNoShort = 0x8000u;      // the most negative int16: no value
constexpr int32_t kLargestShort = 32767;

enum class CellKind { Float, Position, Short };

// A flight value is a float, or, in a track whose floats would not fit the
// budget of a sample, 16 bits in the steps below: far finer than what the
// instrument takes in (its sensors' 12-bit counts, whole degrees).
CellKind KindOf(int field, bool narrow) {
  if (field == kFieldLatitude || field == kFieldLongitude) return CellKind::Position;
  if (field >= kFieldRpm && field <= kFieldFuel2) return CellKind::Short;
  if (field == kFieldRotaxCht) return CellKind::Short;
  return narrow ? CellKind::Short : CellKind::Float;
}

// Steps per unit of a 16-bit value: whole rpm, sender counts and feet per
// minute; two feet of altitude a step (to 65,534 ft); a fiftieth of a degree
// of heading, a hundredth of bank, pitch and slip; tenths of a degree C,
// litre, litre per hour, mph and of the turn rate's own unit.
double StepsPerUnit(int field) {
  switch (field) {
    case kFieldRpm:
    case kFieldOilPressure:
    case kFieldVertical: return 1;
    case kFieldAltitude: return 0.5;
    case kFieldHeading: return 50;
    case kFieldBank:
    case kFieldPitch:
    case kFieldSlip: return 100;
    default: return 10;
  }
}

std::size_t SlotsOf(int field, bool narrow) { return KindOf(field, narrow) == CellKind::Short ? 1 : 2; }

uint32_t NoValue(int field, bool narrow) {
  switch (KindOf(field, narrow)) {
    case CellKind::Position: return kNoFix;
    case CellKind::Short: return kNoShort;
    case CellKind::Float: break;
  }
  return kNoFloat;
}

// The most a sample takes: its time and its cells.
constexpr std::size_t kMostBytesPerSample = 64;

}  // namespace

FlightTrack::FlightTrack() {
  for (int8_t& s : slot_) s = -1;
  for (double& u : unit_) u = 1;
}

void FlightTrack::SetColumns(uint32_t columns, const double* unit) {
  millis_.clear();
  cells_.clear();
  // Flight values are floats, which give back a file's numbers exactly,
  // unless a file with every column there is would then take more than the
  // budget of a sample.
  std::size_t floatWidth = 0;
  for (int field = 0; field < kFlightFieldCount; ++field)
    if ((columns >> field) & 1u) floatWidth += SlotsOf(field, false);
  narrow_ = sizeof(uint32_t) + floatWidth * sizeof(uint16_t) > kMostBytesPerSample;
  width_ = 0;
  for (int field = 0; field < kFlightFieldCount; ++field) {
    slot_[field] = -1;
    unit_[field] = unit[field] != 0 && std::isfinite(unit[field]) ? unit[field] : 1;
    if ((columns >> field) & 1u) {
      slot_[field] = static_cast<int8_t>(width_);
      width_ += SlotsOf(field, narrow_);
    }
  }
}

void FlightTrack::Reserve(std::size_t samples) {
  millis_.reserve(samples);
  cells_.reserve(samples * width_);
}

void FlightTrack::Append(uint32_t millis, const FlightSample& sample) {
  millis_.push_back(millis);
  cells_.resize(cells_.size() + width_);
  const std::size_t i = millis_.size() - 1;
  for (int field = 0; field < kFlightFieldCount; ++field) {
    if (slot_[field] < 0) continue;
    SetCell(i, field, NoValue(field, narrow_));
    if (sample.Has(field)) SetValue(i, field, sample.value[field]);
  }
}

void FlightTrack::Shrink() {
  if (millis_.capacity() > millis_.size()) millis_.shrink_to_fit();
  if (cells_.capacity() > cells_.size()) cells_.shrink_to_fit();
}

uint32_t FlightTrack::Cell(std::size_t i, int field) const {
  const uint16_t* at = &cells_[i * width_ + static_cast<std::size_t>(slot_[field])];
  if (SlotsOf(field, narrow_) == 1) return *at;
  uint32_t bits;
  std::memcpy(&bits, at, sizeof bits);
  return bits;
}

void FlightTrack::SetCell(std::size_t i, int field, uint32_t bits) {
  uint16_t* at = &cells_[i * width_ + static_cast<std::size_t>(slot_[field])];
  if (SlotsOf(field, narrow_) == 1) {
    *at = static_cast<uint16_t>(bits);
  } else {
    std::memcpy(at, &bits, sizeof bits);
  }
}

bool FlightTrack::HasValue(std::size_t i, int field) const {
  return slot_[field] >= 0 && Cell(i, field) != NoValue(field, narrow_);
}

double FlightTrack::Value(std::size_t i, int field) const {
  if (!HasValue(i, field)) return 0;
  const uint32_t bits = Cell(i, field);
  switch (KindOf(field, narrow_)) {
    case CellKind::Position: return static_cast<int32_t>(bits) / kFixUnitsPerDegree;
    case CellKind::Short: return static_cast<int16_t>(bits) / StepsPerUnit(field);
    case CellKind::Float: break;
  }
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return static_cast<double>(f) * unit_[field];
}

FlightSample FlightTrack::Sample(std::size_t i) const {
  FlightSample out;
  out.seconds = Seconds(i);
  for (int field = 0; field < kFlightFieldCount; ++field)
    if (HasValue(i, field)) out.Set(field, Value(i, field));
  return out;
}

void FlightTrack::SetValue(std::size_t i, int field, double v) {
  if (slot_[field] < 0 || !std::isfinite(v)) return;
  uint32_t bits;
  switch (KindOf(field, narrow_)) {
    case CellKind::Position: {
      const double units = std::round(v * kFixUnitsPerDegree);
      if (!(std::fabs(units) <= 2147483647.0)) return;
      bits = static_cast<uint32_t>(static_cast<int32_t>(units));
      break;
    }
    case CellKind::Short: {
      // Beyond what 16 bits hold (3276.7 degrees, 32767 rpm, 65,534 ft) the
      // value stays at the end of the range, as a sensor's reading would.
      double steps = std::round(v * StepsPerUnit(field));
      steps = steps > kLargestShort ? kLargestShort : (steps < -kLargestShort ? -kLargestShort : steps);
      bits = static_cast<uint16_t>(static_cast<int16_t>(steps));
      break;
    }
    case CellKind::Float:
    default: {
      const double inUnit = v / unit_[field];
      if (!(std::fabs(inUnit) <= 3.0e38)) return;
      const float f = static_cast<float>(inUnit);
      std::memcpy(&bits, &f, sizeof bits);
      break;
    }
  }
  SetCell(i, field, bits);
}

}  // namespace kelva
