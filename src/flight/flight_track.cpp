#include "flight/flight_track.h"

#include <charconv>
#include <cmath>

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

// Distance in metres and true track in degrees from fix a to fix b.
void Leg(const FlightSample& a, const FlightSample& b, double& metres, double& track) {
  const double lat1 = Radians(a.value[kFieldLatitude]), lat2 = Radians(b.value[kFieldLatitude]);
  double dLon = Radians(b.value[kFieldLongitude] - a.value[kFieldLongitude]);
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
// Samples closer together than this do not advance the flight.
constexpr double kShortestStep = 0.001;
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
  Leg(a, b, metres, course);
  return metres > kImpossibleMetresPerSecond * seconds;
}

// Takes the samples (`seconds` still the file's own time) in order into the
// track, leaving out (and counting) those the recording got wrong: a time
// that does not advance, a time ahead of the flight (the samples after it go
// on from before it), a position farther from its neighbours than any
// aircraft flies, a time long after the first sample's. Works in place, so
// a long file is held once.
void TakeSamples(std::vector<FlightSample>&& raw, bool dayClock, FlightTrack& track) {
  const std::size_t n = raw.size();
  auto between = [&](double a, double b) { return TimeBetween(a, b, dayClock); };
  auto jump = [&](const FlightSample& a, const FlightSample& b) {
    return ImpossibleJump(a, b, between(a.seconds, b.seconds));
  };
  bool haveLast = false;
  FlightSample last;  // the last sample taken, with its own time
  double elapsed = 0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const FlightSample& x = raw[i];
    const bool next = i + 1 < n, second = i + 2 < n;
    bool bad;
    double d = 0;
    if (haveLast) {
      d = between(last.seconds, x.seconds);
      bad = d < kShortestStep ||                                                              // backwards
            (next && between(x.seconds, raw[i + 1].seconds) < 0 && between(last.seconds, raw[i + 1].seconds) > 0) ||
            (jump(last, x) && !(next && jump(last, raw[i + 1]))) ||                          // out and back
            elapsed + d > kLongestFlightSeconds;
    } else {
      // The first sample: judged by the two after it.
      bad = next && second &&
            ((between(x.seconds, raw[i + 1].seconds) <= 0 && between(x.seconds, raw[i + 2].seconds) <= 0 &&
              between(raw[i + 1].seconds, raw[i + 2].seconds) > 0) ||
             (jump(x, raw[i + 1]) && jump(x, raw[i + 2]) && !jump(raw[i + 1], raw[i + 2])));
    }
    if (bad) {
      ++track.skippedLines;
      continue;
    }
    elapsed += d;
    last = x;
    haveLast = true;
    track.fields |= x.present;
    raw[kept] = x;
    raw[kept].seconds = elapsed;
    ++kept;
  }
  raw.resize(kept);
  raw.shrink_to_fit();
  track.samples = std::move(raw);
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
  std::vector<FlightSample> fixes;
  std::vector<int> gnssAltitudes;
  bool anyPressure = false;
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
    if (fixes.size() >= kMostFlightSamples) {
      track.tooLong = true;
      return;
    }
    if (!ParseIgcFix(line, daySeconds, lat, lon, pressure, gnss)) {
      ++track.skippedLines;
      return;
    }
    FlightSample fix;
    fix.Set(kFieldLatitude, lat);
    fix.Set(kFieldLongitude, lon);
    fix.Set(kFieldAltitude, pressure * kFeetPerMetre);
    fix.seconds = daySeconds;
    if (pressure != 0) anyPressure = true;
    fixes.push_back(fix);
    gnssAltitudes.push_back(gnss);
  });
  if (!anyPressure)
    for (std::size_t i = 0; i < fixes.size(); ++i) fixes[i].value[kFieldAltitude] = gnssAltitudes[i] * kFeetPerMetre;
  // Times of day: a flight over midnight goes on from 23:59:59 to 00:00:00.
  const bool tooLong = track.tooLong;
  TakeSamples(std::move(fixes), true, track);
  track.tooLong = tooLong;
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
  std::vector<FlightSample> raw;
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
      return;
    }
    if (raw.size() >= kMostFlightSamples) {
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
    raw.push_back(sample);
  });
  bool hasTime = false;
  for (int c : columns) hasTime = hasTime || c == -2;
  if (!hasTime) {
    track = FlightTrack{};
    return false;
  }
  TakeSamples(std::move(raw), false, track);
  DeriveMissingValues(track);
  return true;
}

bool ReadFlight(std::string_view text, FlightTrack& track) {
  if (ReadCsv(text, track) && (!track.samples.empty() || track.tooLong)) return true;
  ReadIgc(text, track);
  return !track.samples.empty();
}

void DeriveMissingValues(FlightTrack& track) {
  std::vector<FlightSample>& s = track.samples;
  const std::size_t n = s.size();
  if (n == 0) return;
  const bool fixes = track.Has(kFieldLatitude) && track.Has(kFieldLongitude);
  auto bothFixes = [&s](std::size_t a, std::size_t b) {
    return s[a].Has(kFieldLatitude) && s[a].Has(kFieldLongitude) && s[b].Has(kFieldLatitude) &&
           s[b].Has(kFieldLongitude);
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
      Leg(s[i - 1], s[i], metres, course);
      const double dt = s[i].seconds - s[i - 1].seconds;
      double mph = metres / dt * kMphPerMetrePerSecond;
      // The instrument shows indicated airspeed; the true airspeed it
      // computes is 1.75 % per 1000 feet above it.
      if (s[i].Has(kFieldAltitude) && s[i].value[kFieldAltitude] > 0)
        mph /= 1 + 0.0175 * s[i].value[kFieldAltitude] / 1000;
      // Standing still (or a jitter of the fix) keeps the last track.
      if (metres > 2.0) {
        lastTrack = course;
        haveTrack = true;
      }
      if (speed) s[i].Set(kFieldAirspeed, mph);
      if (heading && haveTrack) s[i].Set(kFieldHeading, lastTrack);
      if (i == 1) {
        if (speed) s[0].Set(kFieldAirspeed, mph);
        if (heading && haveTrack) s[0].Set(kFieldHeading, lastTrack);
      }
    }
  }
  // Vertical speed from the altitudes.
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    if (s[i].Has(kFieldVertical)) continue;
    const std::size_t a = i == 0 ? 0 : i - 1, b = i + 1 < n ? i + 1 : n - 1;
    if (!s[a].Has(kFieldAltitude) || !s[b].Has(kFieldAltitude) || track.Has(kFieldVertical)) continue;
    s[i].Set(kFieldVertical,
             (s[b].value[kFieldAltitude] - s[a].value[kFieldAltitude]) / (s[b].seconds - s[a].seconds) * 60);
  }
  // Turn rate from the heading changes around each sample.
  if (!track.Has(kFieldTurnRate)) {
    for (std::size_t i = 0; i < n && n > 1; ++i) {
      const std::size_t a = i == 0 ? 0 : i - 1, b = i + 1 < n ? i + 1 : n - 1;
      if (!s[a].Has(kFieldHeading) || !s[b].Has(kFieldHeading)) continue;
      const double rate = HeadingChange(s[a].value[kFieldHeading], s[b].value[kFieldHeading]) /
                          (s[b].seconds - s[a].seconds);
      s[i].Set(kFieldTurnRate, rate * 10);
    }
  }
  // Bank of a coordinated turn: tan(bank) = speed x rate of turn / g.
  // Pitch: the flight path angle.
  for (FlightSample& x : s) {
    if (!x.Has(kFieldAirspeed)) continue;
    const double metresPerSecond = x.value[kFieldAirspeed] / kMphPerMetrePerSecond;
    if (!track.Has(kFieldBank) && x.Has(kFieldTurnRate))
      x.Set(kFieldBank, Degrees(std::atan(metresPerSecond * Radians(x.value[kFieldTurnRate] / 10) / 9.81)));
    if (!track.Has(kFieldPitch) && x.Has(kFieldVertical) && metresPerSecond > 5) {
      double ratio = x.value[kFieldVertical] / kFeetPerMetre / 60 / metresPerSecond;
      ratio = ratio > 1 ? 1 : (ratio < -1 ? -1 : ratio);
      x.Set(kFieldPitch, Degrees(std::asin(ratio)));
    }
  }
  track.fields = 0;
  for (const FlightSample& x : s) track.fields |= x.present;
}

FlightSample SampleAt(const FlightTrack& track, double seconds, std::size_t& cursor) {
  const std::vector<FlightSample>& s = track.samples;
  if (s.empty()) return FlightSample{};
  if (cursor >= s.size()) cursor = 0;
  if (s[cursor].seconds > seconds) cursor = 0;
  while (cursor + 1 < s.size() && s[cursor + 1].seconds <= seconds) ++cursor;
  if (cursor + 1 >= s.size() || seconds <= s[cursor].seconds) {
    FlightSample out = s[cursor];
    out.seconds = seconds;
    return out;
  }
  const FlightSample& a = s[cursor];
  const FlightSample& b = s[cursor + 1];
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

}  // namespace kelva
