#include "instrument/core/air_data.h"

#include <cstdint>

#include "common/little_endian.h"
#include "hardware/analog_inputs.h"
#include "hardware/display.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_tables.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/item_options.h"
#include "instrument/core/settings.h"

namespace kelva {

AirDataState Air;

void ResetAirData() { Air = AirDataState{}; }

namespace {

constexpr int kRpmItem = 5;
constexpr int kOilPressureItem = 11;
constexpr int kFuelPressureItem = 13;
constexpr uint16_t kNoValue = 65535;      // FuelRange / FuelEndurance without a value
constexpr uint16_t kLargestValue = 65534;  // the largest range or endurance shown

uint16_t Saturate16(uint64_t value) { return value > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(value); }

// The running sums of the fuel record come back from RTC.ram with any value
// a damaged file holds; they stop at the ends of their range instead of
// overflowing.
int32_t AddSaturated(int32_t sum, int64_t delta) {
  const int64_t v = int64_t{sum} + delta;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

uint16_t ClampAltitude(int32_t altitude) {
  if (altitude < 0) return 0;
  return altitude > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(altitude);
}

uint8_t SpeedByte(uint16_t speed) { return speed >= 256 ? 255 : static_cast<uint8_t>(speed); }

uint16_t ReadChannel(uint8_t channel) {
  AdcRead(channel);
  return Adc.AdcValue;
}

// Falling probe curve with `step` degrees between its points. `segments`
// is searched for the point pair around the reading; `range` decides the
// reading above the first point and the extrapolation beyond the last.
uint16_t ProbeCurve(const uint16_t* segments, const uint16_t* range, int step, uint16_t r) {
  if (r > range[0]) return 0;
  int32_t t = 20;
  for (int i = 1; i < kProbePoints; ++i) {
    if (r > segments[i]) {
      int32_t width = static_cast<int32_t>(segments[i - 1]) - segments[i];
      // A programmable curve that does not fall here gives the temperature
      // of its upper point instead of dividing by zero.
      int32_t fraction = width > 0 ? ((step * (r - segments[i])) / width) & 0xFF : step;
      t = t + step - fraction;
      return static_cast<uint16_t>(t < 0 ? 0 : t);
    }
    t += step;
  }
  const int last = kProbePoints - 1;
  if (range[last] > r) {
    // Counts per degree beyond the last point; the standard curve's last
    // segment is shallower than one count per degree, so at least 1.
    int32_t countsPerStep = (static_cast<int32_t>(range[last - 1]) - range[last]) / step;
    if (countsPerStep < 1) countsPerStep = 1;
    t += (range[last] - r) / countsPerStep;
  }
  return static_cast<uint16_t>(t);
}

// Fuel flow sender pulses of EngineRecord1 into FuelFlow and the fuel totals.
void TakeFuelFlowRecord() {
  Air.FlowPulses = FlowPulsesFromRecord(Mailbox.EngineRecord1);
  if (Air.RecordInterval == 255 || Air.RecordInterval == 0) {
    // No measured interval: the pulses of this record are dropped.
    Air.FuelFlow = 0;
    Air.FlowPulses = 0;
    return;
  }
  // A zero K-factor (erased settings) gives no flow and keeps the last
  // calculated fuel instead of dividing by zero.
  const uint32_t divisor = FuelFlowDivisor();
  Air.FuelFlow = FuelFlowFromPulses(Air.FlowPulses, Air.RecordInterval);
  Flight.FuelRemaining = AddSaturated(Flight.FuelRemaining, -int64_t{Air.FlowPulses});
  if (Flight.FuelRemaining < 0) Flight.FuelRemaining = 0;
  Flight.FuelUsed = AddSaturated(Flight.FuelUsed, Air.FlowPulses);
  Air.FlowPulses = 0;
  if (divisor != 0) Air.CalculatedFuel = Saturate16(static_cast<uint32_t>(Flight.FuelRemaining) / divisor);
  if (Cfg.E2TankMode == 1) {
    if (Cfg.E2Tank1Table[0] < Air.CalculatedFuel)
      Air.CalculatedFuel = Cfg.E2Tank1Table[0];
    else if (Cfg.E2Tank2Table[0] < Air.CalculatedFuel)
      Air.CalculatedFuel = Cfg.E2Tank2Table[0];
  }
}

// The attitude/heading sensor's values as they arrived; pitch and bank renew
// the sensor's presence and ask for the horizon to be redrawn.
void TakeAttitudeValues() {
  SensorMailboxState& m = Mailbox;
  if (m.AttitudeSwitchPresses & 1) Air.AttitudeSensorOn = Air.AttitudeSensorOn ? 0 : 1;
  m.AttitudeSwitchPresses = 0;
  if (m.AttitudeArrived) {
    Air.AttitudePitch = m.AttitudePitch;
    Air.AttitudeBank = m.AttitudeBank;
    Air.AttitudeDataTimer = 255;
    Air.NewAttitudeData = 1;
    m.AttitudeArrived = 0;
  }
  if (m.TurnRateArrived) {
    Air.AttitudeTurnRate = m.AttitudeTurnRate;
    m.TurnRateArrived = 0;
  }
  if (m.SlipArrived) {
    Air.AttitudeSlip = m.AttitudeSlip;
    m.SlipArrived = 0;
  }
  if (m.HeadingArrived) {
    Air.AttitudeHeading = m.AttitudeHeading;
    m.HeadingArrived = 0;
  }
  // A real sensor's records keep it present for 25 s and end the fast loop
  // early, so the horizon and compass follow the stream at once.
  if (m.AttitudeRecordsArrived || m.HeadingRecordsArrived) {
    if (m.AttitudeRecordsArrived) {
      Air.AttitudeStatus = m.AttitudeStatus;
      Air.AttitudeSensorOn = 1;
      Air.AttitudeDataTimer = 50;
    }
    Air.HeadingRecordCount = static_cast<uint16_t>(Air.HeadingRecordCount + m.AttitudeRecordsArrived +
                                                   m.HeadingRecordsArrived);
    m.AttitudeRecordsArrived = 0;
    m.HeadingRecordsArrived = 0;
    Core.HalfSecondFlag = 1;
  }
  if (m.GForceArrived) {
    Air.GForce = m.GForce;
    m.GForceArrived = 0;
  }
}

void ProcessSlaveRecords() {
  if (Mailbox.MasterFlightArrived) {
    ApplyMasterFlightData();
    Mailbox.MasterFlightArrived = 0;
    if (Core.EngineDataTimeout == 0 && Air.MasterDataMissing) {
      Air.MasterDataMissing = 0;
      RedrawPage();
    }
    Core.EngineDataTimeout = 6;
  } else if (Mailbox.MasterTempsArrived) {
    ApplyMasterTemps();
    Mailbox.MasterTempsArrived = 0;
  } else if (Mailbox.MasterEngineArrived) {
    ApplyMasterEngineData();
    Mailbox.MasterEngineArrived = 0;
  }
  if (Core.EngineDataTimeout == 0 && !Air.MasterDataMissing) {
    Air.MasterDataMissing = 1;
    RedrawPage();  // the slave's no-data screen
  }
}

void EngineDataLostValues() {
  Air.ChtA = Air.ChtB = 0;
  Air.OilPressure = 0;
  Air.FuelFlow = 0;
  for (uint16_t& t : Air.EngineTemps) t = 0;
  Air.CoolantTemp = 0;
  Air.OilTemp = 0;
  Air.FuelPressure = 0;
  Air.RpmPeriod = 31000;
  Air.EngineDataLost = 1;
}

namespace {

// The engine record carrying tank `bit`'s level (1 or 2) has arrived.
void FuelLevelArrived(uint8_t bit) {
  if (!(Air.FuelRestartWaiting & bit)) return;
  Air.FuelRestartWaiting = static_cast<uint8_t>(Air.FuelRestartWaiting & ~bit);
  Air.FuelRestartReady = static_cast<uint8_t>(Air.FuelRestartReady | bit);
}

}  // namespace

void TakeEngineInputsRecord() {
  for (int w = 0; w < 11; ++w) Air.EngineInputs[w] = ReadLe16(Mailbox.EngineRecord2 + 1 + 2 * w);
  ApplyThermocouples(Air.EngineInputs, 0);
  Air.ChtA = ProbeToTemp(Cfg.E2ProbeTypes[4], Air.EngineInputs[5]);
  if (!OptionBit(17)) Air.FuelPressInput = Air.EngineInputs[5];
  Air.ChtB = ProbeToTemp(Cfg.E2ProbeTypes[5], Air.EngineInputs[10]);
  if (ItemShown(kOilPressureItem)) OilPressFromSender();
  Air.CoolantTemp = static_cast<uint8_t>(ProbeToTemp(Cfg.E2ProbeTypes[6], Air.EngineInputs[5]));
  Air.OilTemp = ProbeToTemp(Cfg.E2ProbeTypes[7], Air.EngineInputs[4]);
  FuelLevelArrived(1);
  Mailbox.EngineRecord2[0] = 0;
}

// Static pressure reading into the altitude plus 700 feet, corrected by the
// QNH; sets AltitudeSlope.
int32_t AltitudeFromReading(int32_t r) { return AltitudePlus700(r, Core.Qnh, &Air.AltitudeSlope); }

void UpdateAltitude() {
  Air.StaticReading = StaticReadingFromChannel(ReadChannel(0));
  const int32_t v = AltitudeFromReading(Air.StaticReading);
  const int32_t s = static_cast<int32_t>(Air.AltitudeFilter / 8);
  if (v > s + 25 || v < s - 25) {
    if (Air.AltitudeOutCount < 255) ++Air.AltitudeOutCount;
  } else {
    Air.AltitudeOutCount = 0;
  }
  Air.FilterReset = Air.AltitudeOutCount > 1 || Air.SmoothingRestart ? 1 : 0;
  if (Air.FilterReset) {
    Air.Altitude = v - 700;
    Air.AltitudeFilter = 8u * static_cast<uint32_t>(v);
  } else {
    Air.AltitudeFilter = (7u * Air.AltitudeFilter + 8u * static_cast<uint32_t>(v)) / 8;
    Air.Altitude = static_cast<int32_t>(Air.AltitudeFilter / 8) - 700;
  }
  Air.AltitudeClamped = ClampAltitude(Air.Altitude);
}

void UpdateClimbRate() {
  int32_t r = ReadChannel(1) + Air.ClimbDrift / 10;
  if (r < 0) r = 0;
  if (Air.SmoothingRestart)
    Air.ClimbFilter = 4u * static_cast<uint32_t>(r);
  else
    Air.ClimbFilter = (3u * Air.ClimbFilter + 4u * static_cast<uint32_t>(r)) / 4;
  r = static_cast<int32_t>(Air.ClimbFilter / 4);
  uint64_t d;
  if (r >= Cfg.E2VsiZero) {
    Air.Climbing = 0;
    d = static_cast<uint64_t>(r - Cfg.E2VsiZero);
  } else {
    Air.Climbing = 1;
    d = static_cast<uint64_t>(Cfg.E2VsiZero - r);
  }
  d = d * Cfg.E2VsiCal / 100;
  uint64_t rate = d * Air.AltitudeSlope / 66;
  Air.ClimbRate = static_cast<uint32_t>(rate > 9999 ? 9999 : rate);

  // A climb rate that persists while the altitude stands still is drift of
  // the sensor's zero: pull it back by a tenth of a count per half second.
  if (Air.AltitudeClamped == Air.DriftAltitude && Air.ClimbRate > 0) {
    if (Air.Climbing) {
      if (Air.ClimbDrift < 100) ++Air.ClimbDrift;
    } else {
      if (Air.ClimbDrift > -100) --Air.ClimbDrift;
    }
  }
  Air.DriftAltitude = Air.AltitudeClamped;
}

void UpdateAirspeed() {
  uint32_t r = PitotReadingFromChannel(ReadChannel(3));
  if (Air.FilterReset)
    Air.AirspeedFilter = static_cast<uint16_t>(4u * r);
  else
    Air.AirspeedFilter = static_cast<uint16_t>((3u * Air.AirspeedFilter + 4u * r) / 4);
  r = Air.AirspeedFilter / 4u;
  Air.IndicatedAirspeed = AirspeedFromPitot(r, 0, Cfg.E2AirspeedCal);
  Air.AirspeedByte = SpeedByte(Air.IndicatedAirspeed);
}

void UpdateSupplyAndAmbient() {
  uint16_t r = ReadChannel(6);
  Air.SupplyVoltage = r > 4000 ? 255 : static_cast<uint8_t>(r * 14 / 100 + 4);
  r = ReadChannel(5);
  if (r > 4000)
    Air.AmbientTempRaw = 0;  // no sensor
  else
    Air.AmbientTempRaw = static_cast<uint8_t>(static_cast<uint8_t>(r * 10 / 82 - 149) + Cfg.E2AmbientTempCal);
}

void UpdateFuelLevels() {
  const uint16_t level1 = Air.EngineInputs[7];
  Air.FuelSender1Fault = level1 > 4000 ? 1 : 0;
  Air.FuelSender2Fault = Air.FuelLevel2Input > 4000 ? 1 : 0;
  if (Air.TankCalibrationValid) {
    if (Air.FuelRestartReady & 1) Air.FuelLevel1Filter = 32u * level1;
    if (Air.FuelRestartReady & 2) Air.FuelLevel2Filter = 32u * Air.FuelLevel2Input;
    Air.FuelRestartReady = 0;
    Air.FuelLevel1Filter = (31u * Air.FuelLevel1Filter + 32u * level1) / 32;
    Air.FuelLevel1Reading = static_cast<uint16_t>(Air.FuelLevel1Filter / 32);
    Air.FuelLevel2Filter = (31u * Air.FuelLevel2Filter + 32u * Air.FuelLevel2Input) / 32;
    Air.FuelLevel2Reading = static_cast<uint16_t>(Air.FuelLevel2Filter / 32);
  } else {
    Air.FuelLevel1Reading = level1;
    Air.FuelLevel2Reading = Air.FuelLevel2Input;
  }
  Air.Tank1Contents = (Cfg.E2TankMode & 1) ? Air.CalculatedFuel : TankContents(1);
  Air.Tank2Contents = (Cfg.E2TankMode & 2) ? Air.CalculatedFuel : TankContents(2);
  switch (Cfg.E2RangeMode) {
    case 0: Air.RangeFuel = Air.Tank1Contents; break;
    case 1: Air.RangeFuel = Air.Tank2Contents; break;
    default: Air.RangeFuel = static_cast<uint16_t>(Air.Tank1Contents + Air.Tank2Contents); break;
  }
}

void UpdateRangeAndEndurance() {
  if (Air.RangeFuel == 0) {
    Air.FuelRange = Air.FuelEndurance = 0;
  } else if (Air.FuelFlow == 0 || Core.EngineDataTimeout == 0) {
    Air.FuelRange = Air.FuelEndurance = kNoValue;
  } else {
    // Large tanks at tiny flows exceed 16 bits: show the largest value
    // rather than a wrapped one or the "no value" mark.
    uint64_t range = uint64_t{Air.RangeFuel} * 100u * Air.TrueAirspeed / Air.FuelFlow;
    uint64_t endurance = uint64_t{Air.RangeFuel} * 6000u / Air.FuelFlow;
    Air.FuelRange = static_cast<uint16_t>(range > kLargestValue ? kLargestValue : range);
    Air.FuelEndurance = static_cast<uint16_t>(endurance > kLargestValue ? kLargestValue : endurance);
  }
  Air.FilterReset = 0;
}

void UpdatePressures() {
  if (Core.EngineDataTimeout == 0) {
    Air.ManifoldPressure = 0;
    Air.FuelPressure = 0;
    return;
  }
  const int32_t r = ManifoldReading(Air.MapInput);
  if (r < 0) {
    Air.ManifoldPressure = 0;
  } else {
    Air.MapFilter = (3u * Air.MapFilter + 4u * static_cast<uint32_t>(r)) / 4;
    Air.ManifoldPressure = ManifoldMillibar(Air.MapFilter / 4);
  }
  if (ItemShown(kFuelPressureItem)) Air.FuelPressure = FuelPressureFromInput(Air.FuelPressInput);
}

void UpdateTrueAirspeed() {
  const uint32_t ias = Air.IndicatedAirspeed;
  // 1.75 % per 1000 feet, worked out wide and saturated: the true airspeed
  // never falls while the indicated airspeed or the altitude rises.
  const uint64_t increase = uint64_t{ias} * 175u * (Air.AltitudeClamped / 100u) / 100000u;
  const uint64_t tas = ias + increase;
  Air.TrueAirspeed = static_cast<uint16_t>(tas > 0xFFFF ? 0xFFFF : tas);
  Flight.AirDistanceSum = AddSaturated(Flight.AirDistanceSum, Air.TrueAirspeed);
  const uint32_t horizontal = Air.TrueAirspeed * 5280u / 60u;  // feet per minute
  uint32_t glide = Air.ClimbRate > 0 ? horizontal * 10u / Air.ClimbRate : 0;
  Air.GlideRatio = glide > 999 ? 999 : glide;
}

}  // namespace

int32_t AltitudePlus700(int32_t r, uint16_t qnh, uint16_t* slope) {
  int32_t v;
  uint16_t segmentSlope;
  int k = 1;
  while (k <= 40 && r < AltReading[k]) ++k;
  if (k <= 40) {
    const int j = k - 1;
    if (r > AltReading[j]) {
      // Above the sea-level point.
      int32_t d = r - AltReading[0];
      v = d < 101 ? 700 - 7 * d : 700;
      segmentSlope = AltSlope[0];
    } else {
      v = j * 1000 + (AltReading[j] - r) * AltSlope[j] / 100 + 700;
      segmentSlope = AltSlope[j];
    }
  } else {
    v = (AltReading[39] - r) * AltSlope[39] / 100 + 39000 + 700;
    segmentSlope = AltSlope[39];
  }
  if (slope) *slope = segmentSlope;
  if (qnh >= 8104)
    v += ((qnh - 8104) * 28) / 8;
  else
    v -= ((8104 - qnh) * 28) / 8;
  // Never below 0 (700 feet below the sea-level point), so that a low QNH
  // near sea level cannot wrap to a huge altitude.
  return v < 0 ? 0 : v;
}

uint16_t StaticReadingFromChannel(uint16_t channel) {
  const int32_t r = channel + Cfg.E2AltimeterCal;
  return static_cast<uint16_t>(r < 0 ? 0 : r);
}

uint16_t StaticPressureEighths(uint16_t staticReading) {
  // Whole hPa first, then eighths like every other pressure of the instrument.
  const uint32_t hectopascal = (static_cast<uint32_t>(staticReading) + 389) * 100 / 369;
  const uint32_t eighths = hectopascal * 8;
  return static_cast<uint16_t>(eighths > 0xFFFF ? 0xFFFF : eighths);
}

uint32_t PitotReadingFromChannel(uint16_t channel) {
  uint32_t r = Cfg.E2AsiZero > channel ? 0 : channel - Cfg.E2AsiZero;
  return r > 32768 ? 0 : r;
}

int32_t ManifoldReading(uint16_t input) {
  const int32_t r = Cfg.E2MapCal + static_cast<int32_t>(input);
  return r < 168 ? -1 : r + 180;
}

uint16_t ManifoldMillibar(uint32_t reading) { return static_cast<uint16_t>(reading * 100 / 163); }

uint8_t FuelPressureFromInput(uint16_t input) {
  return static_cast<uint8_t>(uint32_t{input} * Cfg.E2FuelPressRange / 4096);
}

uint16_t FlowPulsesFromRecord(const uint8_t* record) {
  if (OptionBit(4)) return ReadLe16(record + 1);  // turbine sender
  const uint16_t pulses = ReadLe16(record + 3);
  if (pulses > 1000) return 0;
  if (OptionBit(11)) return static_cast<uint16_t>(1000 - pulses);  // "Injector H"
  return pulses;
}

uint32_t FuelFlowDivisor() { return OptionBit(4) ? Cfg.E2FuelKFactor : Air.InjectorDivisor; }

uint16_t FuelFlowFromPulses(uint16_t pulses, uint8_t interval) {
  const uint32_t divisor = FuelFlowDivisor();
  if (divisor == 0 || interval == 0) return 0;
  return Saturate16(uint64_t{pulses} * (14400000u / interval) / divisor);
}

uint32_t RpmFactorFor(uint8_t pulses) { return pulses ? (6000u / pulses) * 15586u : 0; }

uint16_t EngineRpmFromPeriod(uint16_t period, uint32_t rpmFactor) {
  // A zero period cannot come from the records; it counts as no pulses.
  if (period > 30000 || period == 0) return 0;
  const uint32_t rpm = rpmFactor / period;
  return static_cast<uint16_t>(rpm > 9999 ? 9999 : rpm);
}

uint16_t AirspeedFromPitot(uint32_t r, uint16_t asiZero, uint8_t airspeedCal) {
  r = asiZero > r ? 0 : r - asiZero;
  if (r > 32768) r = 0;
  // Worked out wide: the root of r x 20 passes 255 (and r x 20 passes 16
  // bits) long before the pitot channel ends, and the airspeed must keep
  // rising with the pressure.
  uint32_t ias = airspeedCal * WideSqrt(r * 20u) / 100;
  if (ias > 0xFFFF) ias = 0xFFFF;
  if (ias < 16) ias = 0;
  return static_cast<uint16_t>(ias);
}

uint32_t RpmPercent(uint32_t rpm, uint32_t at100) {
  if (at100 == 0) return 0;
  uint32_t p = rpm * 100 / at100;
  return p > 0xFFFF ? 0xFFFF : p;
}

bool RotorGaugeOnPage() { return ItemShown(kRpmItem) && (ItemVariant(kRpmItem) & 3) >= 2; }

void UpdatePulseFactors() {
  // A zero pulse setting (an erased or missing E2 image) gives no RPM rather
  // than a division by zero.
  Air.RpmFactor = RpmFactorFor(Cfg.E2RevCounterPulses);
  Air.RotorFactor = Cfg.E2RotorPulses ? 9375000u / Cfg.E2RotorPulses : 0;
}

uint32_t WideSqrt(uint32_t x) {
  uint32_t remainder = x;
  uint32_t root = 0;
  for (uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
    if (remainder >= root + bit) {
      remainder -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

uint8_t IntegerSqrt(uint16_t x) {
  uint16_t remainder = x;
  uint16_t root = 0;
  for (uint16_t bit = 0x4000; bit != 0; bit >>= 2) {
    if (remainder >= root + bit) {
      remainder = static_cast<uint16_t>(remainder - (root + bit));
      root = static_cast<uint16_t>((root >> 1) + bit);
    } else {
      root >>= 1;
    }
  }
  return static_cast<uint8_t>(root);
}

uint16_t ProbeToTemp(uint8_t probeType, uint16_t reading) {
  switch (probeType) {
    case kProbeStandardNtc: return ProbeCurve(StandardNtcTable, StandardNtcTable, 20, reading);
    case kProbeKavNtc: return ProbeCurve(KavNtcTable, KavNtcTable, 10, reading);
    case kProbeProgrammable: return ProbeCurve(Cfg.E2ProgProbeTable, StandardNtcTable, 20, reading);
    case kProbeWestach: return ProbeCurve(WestachTable, WestachTable, 20, reading);
    case kProbeKavPrecision: {
      int32_t t = reading * 10 / 82 - 272;
      if (t > 300 || t < 0) t = 0;
      return static_cast<uint16_t>(t);
    }
    default: return reading;  // thermocouples
  }
}

uint16_t ThermocoupleTemp(int channel, uint16_t word) {
  if (channel < Cfg.E2EgtChannels || Cfg.E2ProbeTypes[0] != kProbeThermocoupleJ) return word;
  // A CHT channel with J-type thermocouples.
  return static_cast<uint16_t>(uint32_t{word} * 1000u / 1324u);
}

void ApplyThermocouples(const uint16_t words[4], int first) {
  for (int k = 0; k < 4; ++k) Air.EngineTemps[first + k] = ThermocoupleTemp(first + k, words[k]);
}

void OilPressFromSender() { Air.OilPressure = OilPressureFromReading(Air.EngineInputs[6]); }

uint16_t OilPressureFromReading(uint16_t r) {
  const uint8_t sender = Cfg.E2OilPressSender;
  // No sender chosen (erased settings): no reading.
  if (sender < 1 || sender > kSenderSettings) return 0;
  uint16_t resistance;
  if (r >= 4095) {
    resistance = 0xFFFF;  // open circuit: beyond the top of the curve
  } else {
    resistance = static_cast<uint16_t>(uint32_t{r} * 1000u / (4095u - r));
    resistance = static_cast<uint16_t>(uint32_t{resistance} * SenderScale[sender] / 95u);
  }
  if (resistance < 50) return 0;
  uint32_t p = 0;  // percent of full scale
  uint16_t prev = SenderCurve[0];
  for (int i = 1; i <= 10; ++i) {
    if (SenderCurve[i] > resistance) {
      p += static_cast<uint8_t>((resistance - prev) * 10u / (SenderCurve[i] - prev));
      break;
    }
    p += 10;
    prev = SenderCurve[i];
  }
  const uint32_t scaled = p * Cfg.E2OilPressMax / 100u;
  if (OptionBit(15)) return static_cast<uint16_t>(scaled);  // "INC with pressure"
  return static_cast<uint16_t>(Cfg.E2OilPressMax - scaled);
}

uint16_t TankContents(int tank) {
  return TankContentsAt(tank, tank == 1 ? Air.FuelLevel1Reading : Air.FuelLevel2Reading);
}

uint16_t TankContentsAt(int tank, uint16_t v) {
  const uint16_t* t = tank == 1 ? Cfg.E2Tank1Table : Cfg.E2Tank2Table;
  const uint32_t c = t[0];
  int q = 1;
  uint32_t offset = 0;
  uint32_t width = 0;
  if (t[1] < t[6]) {  // rising sender
    if (v <= t[1]) return 0;
    if (v >= t[6]) return static_cast<uint16_t>(c);
    while (q < 5 && !(v < t[q + 1])) ++q;
    offset = v - t[q];
    width = t[q + 1] - t[q];
  } else {  // falling sender
    if (v >= t[1]) return 0;
    if (v <= t[6]) return static_cast<uint16_t>(c);
    while (q < 5 && !(t[q + 1] < v)) ++q;
    offset = t[q] - v;
    width = t[q] - t[q + 1];
  }
  uint32_t contents = c * static_cast<uint32_t>(q - 1) * 10u / 50u;
  if (width != 0) contents += (c * 10u / 50u) * offset / width;
  return Saturate16(contents);
}

void ApplyMasterFlightData() {
  const uint8_t* d = Mailbox.MasterFlightData;
  Air.Altitude = static_cast<int32_t>(static_cast<uint32_t>(d[0]) | (static_cast<uint32_t>(d[1]) << 8) |
                                      (static_cast<uint32_t>(d[2]) << 16) | (static_cast<uint32_t>(d[3]) << 24));
  Air.AltitudeClamped = ClampAltitude(Air.Altitude);
  Core.Qnh = static_cast<uint16_t>(ReadLe16(d + 4) * 8u);
  // The climb rate word is signed; values above 32000 are descents.
  const uint16_t climb = ReadLe16(d + 6);
  if (climb > 32000) {
    Air.ClimbRate = 65536u - climb;
    Air.Climbing = 0;
  } else {
    Air.ClimbRate = climb;
    Air.Climbing = 1;
  }
  Air.IndicatedAirspeed = ReadLe16(d + 8);
  Air.AirspeedByte = SpeedByte(Air.IndicatedAirspeed);
  Air.AmbientTempRaw = d[10];
  Flight.FlightMinutes = d[11];
  Flight.FlightHours = d[12];
  Core.InFlight = d[13];
  Air.EngineDataLost = d[14];
  Air.StaticReading = ReadLe16(d + 15);
}

void ApplyMasterTemps() {
  const uint8_t* d = Mailbox.MasterTemps;
  for (int k = 0; k < 4; ++k) {
    Air.EngineInputs[k] = ReadLe16(d + 2 * k);
    Air.TcInputs5to8[k] = ReadLe16(d + 8 + 2 * k);
    Air.TcInputs9to12[k] = ReadLe16(d + 16 + 2 * k);
  }
  ApplyThermocouples(Air.EngineInputs, 0);
  ApplyThermocouples(Air.TcInputs5to8, 4);
  ApplyThermocouples(Air.TcInputs9to12, 8);
}

void ApplyMasterEngineData() {
  const uint8_t* d = Mailbox.MasterEngineData;
  Air.OilTemp = ReadLe16(d + 0);
  Air.OilPressure = ReadLe16(d + 2);
  Air.CoolantTemp = d[4];
  Air.ChtA = ReadLe16(d + 6);
  Air.ChtB = ReadLe16(d + 8);
  Air.EngineRpm = ReadLe16(d + 10);
  Air.ManifoldPressure = ReadLe16(d + 12);
  Air.FuelPressure = d[14];
  Air.RotorRpm = ReadLe16(d + 15);
  Air.SupplyVoltage = d[17];
  // Bytes 18..19 carry a field this unit does not use.
  Air.FuelFlow = ReadLe16(d + 20);
  Air.Tank1Contents = ReadLe16(d + 22);
  Air.Tank2Contents = ReadLe16(d + 24);
  Air.CalculatedFuel = ReadLe16(d + 26);
}

void EngineRecordsArrived() {
  Air.RecordInterval = Core.RecordTicks;
  Core.RecordTicks = 0;
  Core.EngineDataTimeout = 6;
}

void ProcessEngineData() {
  TakeAttitudeValues();
  if (Air.DualPanelSlave) {
    ProcessSlaveRecords();
    return;
  }
  if (Core.EngineDataTimeout == 0) {
    EngineDataLostValues();
    return;
  }
  Air.EngineDataLost = 0;
  if (Mailbox.EngineRecord2[0] == 2) TakeEngineInputsRecord();
  if (Air.RecordInterval == 255) Air.FuelFlow = 0;
  if (Mailbox.EngineRecord1[0] == 1) {
    TakeFuelFlowRecord();
    Mailbox.EngineRecord1[0] = 0;
  }
  if (Mailbox.EngineRecord3[0] == 3) {
    Air.RpmPeriod = ReadLe16(Mailbox.EngineRecord3 + 1);
    Mailbox.EngineRecord3[0] = 0;
  }
  if (Mailbox.EngineRecord4[0] == 4) {
    for (int k = 0; k < 4; ++k) Air.TcInputs5to8[k] = ReadLe16(Mailbox.EngineRecord4 + 1 + 2 * k);
    ApplyThermocouples(Air.TcInputs5to8, 4);
    Mailbox.EngineRecord4[0] = 0;
  }
  if (Mailbox.EngineRecord5[0] == 5) {
    Air.FuelLevel2Input = ReadLe16(Mailbox.EngineRecord5 + 9);
    FuelLevelArrived(2);
    if (OptionBit(17)) Air.FuelPressInput = Air.FuelLevel2Input;
    Air.MapInput = ReadLe16(Mailbox.EngineRecord5 + 11);
    for (int k = 0; k < 4; ++k) Air.TcInputs9to12[k] = ReadLe16(Mailbox.EngineRecord5 + 1 + 2 * k);
    ApplyThermocouples(Air.TcInputs9to12, 8);
    Mailbox.EngineRecord5[0] = 0;
  }
}

void RestartAirDataSmoothing() {
  Air.SmoothingRestart = 1;
  Air.FuelRestartWaiting = 3;
  Air.FuelRestartReady = 0;
}

void HalfSecondUpdate() {
  if (!Air.DualPanelSlave) {
    // Engine and rotor RPM.
    Air.EngineRpm = EngineRpmFromPeriod(Air.RpmPeriod, Air.RpmFactor);
    if (Cfg.E2RotorPulses < 300) {
      if (Air.FirstRotorPass || Air.RotorPeriod == 0)
        Air.RotorRpm = 0;
      else
        Air.RotorRpm = Saturate16(Air.RotorFactor / Air.RotorPeriod);
    } else {
      Air.RotorRpm = static_cast<uint16_t>(uint32_t{Air.RotorPulseCount} * 1206u / Cfg.E2RotorPulses);
    }
    UpdateAltitude();
    UpdateClimbRate();
    UpdateAirspeed();
    Air.SmoothingRestart = 0;
    UpdateSupplyAndAmbient();
    UpdateFuelLevels();
    UpdateRangeAndEndurance();
    UpdatePressures();
  }
  UpdateTrueAirspeed();
  Air.RotorPercent = static_cast<uint16_t>(RpmPercent(Air.RotorRpm, Cfg.E2Rotor100Rpm));
  // The backlight stays on while the engine runs.
  if (Air.EngineRpm > 0) {
    Core.BacklightTimer = 255;
    if (Cfg.E2BacklightMode < 2) Lcd.BacklightRegister = Cfg.E2BacklightLevel;
  }
}

}  // namespace kelva
