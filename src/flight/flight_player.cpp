#include "flight/flight_player.h"

#include <sys/stat.h>

#include <cmath>
#include <vector>

#include "hardware/analog_inputs.h"
#include "hardware/host_port.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "instrument/core/air_tables.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "flight/sensor_inputs.h"
#include "text/texts.h"

namespace kelva {

FlightPlayerState Player;

namespace {

constexpr std::size_t kLargestFlightFile = 64u * 1024 * 1024;
constexpr double kTickSeconds = 0.025;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int32_t Round(double v) {
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int32_t>(std::lround(v));
}

// The altitude the instrument shows, once settled, at a static slider
// position.
int32_t ShownAltitude(int32_t position, uint16_t qnh, int32_t altimeterCal) {
  int32_t r = kPressureSliderMax - position + altimeterCal;
  if (r < 0) r = 0;
  return AltitudePlus700(r, qnh, nullptr) - 700;
}

uint16_t CurrentQnh() {
  // Before the instrument has set its QNH: the standard one.
  return Core.Qnh >= 7688 && Core.Qnh <= 8472 ? Core.Qnh : kQnhStandard;
}

void SetEngineSlider(int n, int32_t value) { FlightInputs().SetEngineSlider(n, value); }

// The probe reading nearest to `celsius` for the probe type `type`.
int32_t ProbeReading(uint8_t type, double celsius) {
  int32_t best = 0;
  double bestError = 1e9;
  for (int32_t r = 0; r <= 4095; ++r) {
    const double error = std::fabs(ProbeToTemp(type, static_cast<uint16_t>(r)) - celsius);
    if (error < bestError) {
      bestError = error;
      best = r;
    }
  }
  return best;
}

// The fuel level sender reading at which a tank with the calibration table
// `t` (capacity, then the readings at 0, 20, ..., 100 percent) holds
// `litres`.
int32_t FuelSenderReading(const uint16_t t[7], double litres) {
  if (t[0] == 0) return t[1];
  double share = litres / t[0] * 5;  // in table steps of 20 percent
  if (share <= 0) return t[1];
  if (share >= 5) return t[6];
  const int q = static_cast<int>(share);
  return Round(t[1 + q] + (share - q) * (t[2 + q] - t[1 + q]));
}

bool HasEngineFields(uint32_t present) {
  for (int k = kFieldRpm; k <= kFieldFuel2; ++k)
    if ((present >> k) & 1u) return true;
  return (present >> kFieldRotaxCht) & 1u;
}

}  // namespace

int32_t StaticSliderForAltitude(double feet, uint16_t qnh, int32_t altimeterCal) {
  // Below the sea-level point's band (readings more than 100 counts above
  // it, which show 0 again) the shown altitude never falls as the slider
  // moves down (the pressure falls): find the first position that reaches
  // the altitude, then take the nearer of it and the one above.
  const int32_t target = Round(feet);
  int32_t lo = kPressureSliderMax + altimeterCal - (AltReading[0] + 100);
  if (lo < 0) lo = 0;
  if (lo > kPressureSliderMax) lo = kPressureSliderMax;
  const int32_t top = lo;
  int32_t hi = kPressureSliderMax;
  if (ShownAltitude(hi, qnh, altimeterCal) < target) return hi;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (ShownAltitude(mid, qnh, altimeterCal) >= target)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (lo > top && target - ShownAltitude(lo - 1, qnh, altimeterCal) < ShownAltitude(lo, qnh, altimeterCal) - target)
    return lo - 1;
  return lo;
}

uint32_t SettledClimbRate(int32_t reading, uint16_t altitudeSlope, uint16_t vsiZero, uint16_t vsiCal, int8_t climbDrift,
                          bool& climbing) {
  int32_t r = reading + climbDrift / 10;
  if (r < 0) r = 0;
  uint64_t d;
  climbing = r < vsiZero;
  d = static_cast<uint64_t>(climbing ? vsiZero - r : r - vsiZero);
  d = d * vsiCal / 100;
  const uint64_t rate = d * altitudeSlope / 66;
  return static_cast<uint32_t>(rate > 9999 ? 9999 : rate);
}

int32_t ClimbSignalForRate(double fpm, uint16_t altitudeSlope, uint16_t vsiZero, uint16_t vsiCal, int8_t climbDrift) {
  const bool climb = fpm > 0;
  const int32_t target = Round(std::fabs(fpm) > 9999 ? 9999 : std::fabs(fpm));
  const int32_t zero = vsiZero > 4095 ? 4095 : vsiZero;
  const int32_t correction = climbDrift / 10;
  // The signal for a distance `d` from the zero on the climb's side.
  auto signal = [&](int32_t d) { return Clamp((climb ? zero - d : zero + d) - correction, 0, 4095); };
  auto rate = [&](int32_t d) {
    bool climbing;
    const uint32_t r = SettledClimbRate(signal(d), altitudeSlope, vsiZero, vsiCal, climbDrift, climbing);
    return static_cast<int32_t>(r);
  };
  // The rate never falls as the signal moves away from the zero: the first
  // distance that reaches the target, or the one before it when nearer.
  int32_t lo = 0, hi = 4095;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (rate(mid) >= target)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (lo > 0 && target - rate(lo - 1) < rate(lo) - target) --lo;
  return signal(lo);
}

int32_t PitotSliderForAirspeed(double mph, uint16_t asiZero, uint8_t airspeedCal) {
  const int32_t zero = asiZero > kPressureSliderMax ? kPressureSliderMax : asiZero;
  const int32_t target = Round(mph);
  if (target <= 0) return kPressureSliderMax - zero;
  // Channel readings from the airspeed zero up: the airspeed never falls.
  int32_t lo = zero, hi = kPressureSliderMax;
  if (AirspeedFromPitot(static_cast<uint32_t>(hi), asiZero, airspeedCal) < target) return 0;
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (AirspeedFromPitot(static_cast<uint32_t>(mid), asiZero, airspeedCal) >= target)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (lo > zero && target - AirspeedFromPitot(static_cast<uint32_t>(lo - 1), asiZero, airspeedCal) <
                       AirspeedFromPitot(static_cast<uint32_t>(lo), asiZero, airspeedCal) - target)
    --lo;
  return kPressureSliderMax - lo;
}

void ResetFlightPlayer() {
  Player = FlightPlayerState{};
  ReleaseClimbSignal();
}

void ReleaseClimbSignal() { Adc.ClimbSignal = -1; }

bool LoadFlightFile(const std::string& path, std::string& problem) {
  // A folder, pipe or device is never opened: reading a pipe or a terminal
  // would wait for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    problem = path + std::string(Text(Tx::MsgFlightNotAFile));
    return false;
  }
  std::vector<uint8_t> data;
  // One byte more than the largest file tells a larger one from one of
  // just that size.
  if (!Host().ReadFile(path, kLargestFlightFile + 1, data)) {
    problem = path + std::string(Text(Tx::MsgFlightUnreadable));
    return false;
  }
  if (data.size() > kLargestFlightFile) {
    problem = path + std::string(Text(Tx::MsgFlightTooLarge));
    return false;
  }
  FlightTrack track;
  const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  const bool playable = ReadFlight(text, track);
  std::vector<uint8_t>().swap(data);
  if (track.tooLong) {
    problem = path + std::string(Text(Tx::MsgFlightTooLong));
    return false;
  }
  if (!playable) {
    problem = path + std::string(Text(Tx::MsgFlightNothingToPlay));
    return false;
  }
  StopFlight();
  Player.Track = std::move(track);
  Player.FileName = path;
  Player.Loaded = true;
  Player.Position = 0;
  Player.Cursor = 0;
  return true;
}

void PlayFlight(int speed) {
  if (!Player.Loaded) return;
  SetFlightSpeed(speed);
  if (Player.Position >= Player.Track.Duration()) Player.Position = 0;
  Player.Playing = true;
  Player.Paused = false;
  Player.EngineTicks = 0;
  // The attitude/heading sensor is switched on, as the pilot would before
  // the flight.
  if (!Air.AttitudeSensorOn && Mailbox.AttitudeSwitchPresses == 0) FlightInputs().PressAttitudeSwitch();
  SeekFlight(Player.Position);
}

int FlightTimeFactor() { return Player.Playing && !Player.Paused ? Player.Speed : 1; }

void PauseFlight(bool paused) {
  Player.Paused = paused;
  // The flight stands still: the climb signal follows the static pressure.
  if (paused) ReleaseClimbSignal();
}

void SetFlightSpeed(int speed) { Player.Speed = Clamp(speed, kReplaySpeedMin, kReplaySpeedMax); }

void SeekFlight(double seconds) {
  if (!Player.Loaded) return;
  const double end = Player.Track.Duration();
  Player.Position = seconds < 0 ? 0 : (seconds > end ? end : seconds);
  ApplyFlightValues(SampleAt(Player.Track, Player.Position, Player.Cursor), false);
  // Standing still at the new place: the climb follows the static pressure.
  if (!Player.Playing || Player.Paused) ReleaseClimbSignal();
  // A start or a jump in the flight: the instrument takes the new values at
  // once, not smoothed into what it showed before.
  RestartAirDataSmoothing();
}

void StopFlight() {
  if (Player.Playing) ReleaseClimbSignal();
  Player.Playing = false;
  Player.Paused = false;
}

void FlightPlayerTick() {
  if (!Player.Playing || Player.Paused) return;
  // One tick of the instrument's time; a faster replay runs more of them
  // (FlightTimeFactor).
  Player.Position += kTickSeconds;
  const double end = Player.Track.Duration();
  const bool ended = Player.Position >= end;
  if (ended) Player.Position = end;
  // The engine data unit sends once a second of instrument time.
  bool post = false;
  if (++Player.EngineTicks >= 40) {
    Player.EngineTicks = 0;
    post = true;
  }
  ApplyFlightValues(SampleAt(Player.Track, Player.Position, Player.Cursor), post);
  if (ended) StopFlight();
}

void ApplyFlightValues(const FlightSample& v, bool postEngineRecords) {
  // The file's altitude is a pressure altitude (referred to 1013.25 hPa):
  // the static pressure that gives it at the standard QNH. The instrument's
  // own QNH then corrects the readout as an altimeter's setting does.
  if (v.Has(kFieldAltitude))
    Adc.PressureSlider[0] = StaticSliderForAltitude(v.value[kFieldAltitude], kQnhStandard, Cfg.E2AltimeterCal);
  // The vertical speed drives the climb-rate signal, for the altitude
  // slope of the static reading just set.
  if (v.Has(kFieldVertical)) {
    uint16_t slope = 0;
    AltitudePlus700(StaticReadingFromChannel(static_cast<uint16_t>(kPressureSliderMax - Adc.PressureSlider[0])),
                    CurrentQnh(), &slope);
    int32_t signal = ClimbSignalForRate(v.value[kFieldVertical], slope, Cfg.E2VsiZero, Cfg.E2VsiCal, Air.ClimbDrift);
    // The instrument's climb smoothing truncates: rising to a reading it
    // settles one count short of it (from above it settles on it), so a
    // signal approached from below is given one count more.
    if (signal < 4095 && Air.ClimbFilter < 4u * static_cast<uint32_t>(Clamp(signal + Air.ClimbDrift / 10, 0, 4095)))
      ++signal;
    Adc.ClimbSignal = signal;
  } else {
    ReleaseClimbSignal();
  }
  if (v.Has(kFieldAirspeed))
    Adc.PressureSlider[1] = PitotSliderForAirspeed(v.value[kFieldAirspeed], Cfg.E2AsiZero, Cfg.E2AirspeedCal);

  // Attitude/heading sensor: pitch and bank go together and keep the
  // sensor present.
  if (v.Has(kFieldHeading)) {
    int32_t heading = Round(v.value[kFieldHeading]) % 360;
    if (heading < 0) heading += 360;
    FlightInputs().MoveAttitudeSlider(5, heading);
  }
  if (v.Has(kFieldTurnRate)) FlightInputs().MoveAttitudeSlider(1, Round(v.value[kFieldTurnRate]));
  if (v.Has(kFieldSlip)) FlightInputs().MoveAttitudeSlider(3, Round(v.value[kFieldSlip]));
  if (v.Has(kFieldPitch)) FlightInputs().SetAttitudeSlider(4, Round(v.value[kFieldPitch]));
  if (v.Has(kFieldBank)) FlightInputs().SetAttitudeSlider(2, Round(v.value[kFieldBank]));
  if (v.Has(kFieldPitch) || v.Has(kFieldBank) || v.Has(kFieldHeading)) FlightInputs().AttitudeChanged();

  if (!HasEngineFields(v.present)) return;
  if (v.Has(kFieldRpm)) {
    // The rev counter slider is the period in tens: rpm = RpmFactor / period.
    uint32_t factor = Air.RpmFactor;
    if (factor == 0) factor = RpmFactorFor(Cfg.E2RevCounterPulses);
    const double rpm = v.value[kFieldRpm];
    SetEngineSlider(20, rpm < 1 || factor == 0 ? FlightInputs().EngineSliderMax(20) : Round(factor / (rpm * 10)));
  }
  for (int k = 0; k < 12; ++k)
    if (v.Has(kFieldTc1 + k)) SetEngineSlider(k < 4 ? 1 + k : (k < 8 ? 5 + k - 4 : 9 + k - 8), Round(v.value[kFieldTc1 + k]));
  if (v.Has(kFieldOilTemp) && postEngineRecords)
    SetEngineSlider(15, ProbeReading(Cfg.E2ProbeTypes[7], v.value[kFieldOilTemp]));
  // The Rotax 912's CHT probes: the CHT1/H2O and CHT2/ICE inputs.
  if (v.Has(kFieldRotaxCht) && postEngineRecords) {
    SetEngineSlider(13, ProbeReading(Cfg.E2ProbeTypes[4], v.value[kFieldRotaxCht]));
    SetEngineSlider(14, ProbeReading(Cfg.E2ProbeTypes[5], v.value[kFieldRotaxCht]));
  }
  if (v.Has(kFieldOilPressure)) SetEngineSlider(16, Round(v.value[kFieldOilPressure]));
  if (v.Has(kFieldFuelFlow)) {
    // Flow sender pulses in a one-second record: flow (1/100 l/h) =
    // pulses x 360000 / K-factor.
    SetEngineSlider(17, Round(v.value[kFieldFuelFlow] * 100 * Cfg.E2FuelKFactor / 360000));
  }
  if (v.Has(kFieldFuel1)) SetEngineSlider(18, FuelSenderReading(Cfg.E2Tank1Table, v.value[kFieldFuel1]));
  if (v.Has(kFieldFuel2)) SetEngineSlider(19, FuelSenderReading(Cfg.E2Tank2Table, v.value[kFieldFuel2]));
  if (postEngineRecords && !FlightInputs().EngineUnitOn()) FlightInputs().PostEngineRecords();
}

}  // namespace kelva
