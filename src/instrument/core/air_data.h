// Sensor data processing and air data: the engine data unit's records, the
// analogue channels and (in a dual-panel slave) the master's records become
// the values every screen item shows. All arithmetic is integer.
#pragma once

#include <cstdint>

namespace kelva {

struct AirDataState {
  // The engine data unit's records wait in the sensor mailbox (hardware).
  uint8_t RecordInterval = 0;  // ticks between the last two deliveries; 255 = none

  // Raw inputs taken over from the records.
  uint16_t EngineInputs[11] = {};
  uint16_t TcInputs5to8[4] = {};
  uint16_t TcInputs9to12[4] = {};
  uint16_t FuelLevel2Input = 0;
  uint16_t MapInput = 0;
  uint16_t FuelPressInput = 0;

  // Computed values.
  uint16_t EngineRpm = 0;
  uint16_t RotorRpm = 0;
  // Rotor RPM in percent of the rotor's 100 % RPM (0 without that setting).
  uint16_t RotorPercent = 0;
  uint16_t EngineTemps[12] = {};
  uint8_t CoolantTemp = 0;
  uint16_t OilTemp = 0;
  uint16_t ChtA = 0;
  uint16_t ChtB = 0;
  uint16_t OilPressure = 0;
  uint8_t FuelPressure = 0;
  uint16_t ManifoldPressure = 0;
  uint16_t FuelFlow = 0;
  uint16_t Tank1Contents = 0;
  uint16_t Tank2Contents = 0;
  uint16_t CalculatedFuel = 0;
  uint16_t FuelRange = 0;
  uint16_t FuelEndurance = 0;
  int32_t Altitude = 0;
  uint16_t AltitudeClamped = 0;
  uint16_t StaticReading = 0;
  uint32_t ClimbRate = 0;
  uint8_t Climbing = 0;
  uint16_t IndicatedAirspeed = 0;
  uint8_t AirspeedByte = 0;
  uint16_t TrueAirspeed = 0;
  uint32_t GlideRatio = 0;
  uint8_t SupplyVoltage = 0;
  uint8_t AmbientTempRaw = 0;
  uint8_t FuelSender1Fault = 0;
  uint8_t FuelSender2Fault = 0;
  uint8_t EngineDataLost = 0;

  // Working state.
  uint32_t RpmFactor = 0;
  uint32_t RotorFactor = 0;
  uint16_t RpmPeriod = 0;
  uint16_t RotorPeriod = 0;
  uint16_t RotorPulseCount = 0;
  uint8_t FirstRotorPass = 0;
  uint16_t FlowPulses = 0;
  uint32_t InjectorDivisor = 0;
  uint32_t AltitudeFilter = 0;
  uint32_t ClimbFilter = 0;
  uint16_t AirspeedFilter = 0;
  uint32_t MapFilter = 0;
  uint32_t FuelLevel1Filter = 0;
  uint32_t FuelLevel2Filter = 0;
  uint16_t FuelLevel1Reading = 0;
  uint16_t FuelLevel2Reading = 0;
  uint8_t AltitudeOutCount = 0;
  uint8_t FilterReset = 0;
  // Set when another source of air data takes over (a replay or live feed
  // starts): the next update takes the altitude, climb and airspeed readings
  // as they are instead of blending them into the old ones.
  uint8_t SmoothingRestart = 0;
  // With it, the fuel levels (a bit per tank): waiting for the first
  // engine record of the new source, then taken as they are by the next
  // update rather than rising through the slosh smoothing for a minute.
  uint8_t FuelRestartWaiting = 0;
  uint8_t FuelRestartReady = 0;
  uint16_t AltitudeSlope = 0;
  int8_t ClimbDrift = 0;
  uint16_t DriftAltitude = 0;
  uint8_t TankCalibrationValid = 0;
  uint8_t DualPanelSlave = 0;
  uint8_t MasterDataMissing = 0;
  uint16_t RangeFuel = 0;

  // Attitude/heading sensor values, taken over from the sensor mailbox.
  int32_t AttitudePitch = 0;
  int32_t AttitudeBank = 0;
  int32_t AttitudeSlip = 0;
  int32_t AttitudeTurnRate = 0;
  int32_t AttitudeHeading = 0;
  uint8_t AttitudeSensorOn = 0;
  uint8_t AttitudeDataTimer = 0;
  uint8_t NewAttitudeData = 0;
  uint8_t AttitudeStatus = 0;
  uint16_t HeadingRecordCount = 0;

  // G-force readout input, 8.8 fixed point.
  uint16_t GForce = 0;
};
extern AirDataState Air;

void ResetAirData();

// The fast pass's processing step: takes over what arrived in the sensor
// mailbox (attitude and heading values, engine data unit or dual-panel
// master records) and computes the values that change with each record.
void ProcessEngineData();
// The receive interrupt of the engine data unit's records: a sender calls it
// right after posting a full set of records (time base of the fuel flow,
// engine data time-out).
void EngineRecordsArrived();
void HalfSecondUpdate();
// The next HalfSecondUpdate takes the air data readings without smoothing
// (see AirDataState::SmoothingRestart).
void RestartAirDataSmoothing();
// RpmFactor and RotorFactor from the pulse settings.
void UpdatePulseFactors();
// An RPM in percent of `at100` RPM, at most 65535; 0 when `at100` is 0.
uint32_t RpmPercent(uint32_t rpm, uint32_t at100);
// The RPM item shows as the twin rotor/engine gauge on the current page: the
// flight detection then goes by the rotor instead of the airspeed.
bool RotorGaugeOnPage();

// Temperature in degrees C of a probe reading by its probe type byte (0..6
// of E2ProbeTypes). Thermocouples (0, 1) and unknown types pass the reading.
uint16_t ProbeToTemp(uint8_t probeType, uint16_t reading);
// Four thermocouple words into EngineTemps from channel `first` on (J-type
// CHT channels scaled to the K-type reading).
void ApplyThermocouples(const uint16_t words[4], int first);
// OilPressure from the oil pressure sender (EngineInputs word 6).
void OilPressFromSender();
// Contents in litres of tank 1 or 2 from its smoothed sender reading.
uint16_t TankContents(int tank);
// The altitude conversion of a static pressure reading (after the altimeter
// calibration): the altitude plus 700 feet, corrected by `qnh` (1/8 hPa),
// never below 0. `slope` (may be null) receives the table segment's feet per
// 100 counts.
int32_t AltitudePlus700(int32_t reading, uint16_t qnh, uint16_t* slope);
// The airspeed conversion of a steady pitot channel reading: indicated
// airspeed in mph (0 below 16).
uint16_t AirspeedFromPitot(uint32_t reading, uint16_t asiZero, uint8_t airspeedCal);
// Conversions of single sensor inputs into the values the items show; the
// processing above and the sensor windows' value labels share them. They read
// the settings (Cfg) as the processing does.
//
// Thermocouple channel 0..11's temperature in degrees C from its word.
uint16_t ThermocoupleTemp(int channel, uint16_t word);
// Oil pressure in tenths of a bar from the sender's reading.
uint16_t OilPressureFromReading(uint16_t reading);
// Contents in litres of tank 1 or 2 for a steady sender reading.
uint16_t TankContentsAt(int tank, uint16_t reading);
// Fuel flow sender pulses of a fuel flow record (type byte first).
uint16_t FlowPulsesFromRecord(const uint8_t* record);
// The divisor of the fuel flow sender's pulses (0: no flow can be worked out).
uint32_t FuelFlowDivisor();
// Fuel flow in hundredths of a litre per hour for `pulses` counted in
// `interval` ticks.
uint16_t FuelFlowFromPulses(uint16_t pulses, uint8_t interval);
// RpmFactor for a number of rev counter pulses per revolution.
uint32_t RpmFactorFor(uint8_t pulses);
// Engine RPM (0..9999) for a rev counter period.
uint16_t EngineRpmFromPeriod(uint16_t period, uint32_t rpmFactor);
// Manifold pressure reading of the MAP input after its calibration; -1
// below the sender's range (no pressure).
int32_t ManifoldReading(uint16_t input);
// Manifold pressure in millibar of a steady reading.
uint16_t ManifoldMillibar(uint32_t reading);
// Fuel pressure (tenths of a bar) of the fuel pressure input.
uint8_t FuelPressureFromInput(uint16_t input);
// The static pressure reading of analogue channel 0 after the altimeter
// calibration.
uint16_t StaticReadingFromChannel(uint16_t channel);
// The static pressure reading as a pressure in 1/8 hPa (whole hPa).
uint16_t StaticPressureEighths(uint16_t staticReading);
// The pitot reading of analogue channel 3 above the airspeed zero.
uint32_t PitotReadingFromChannel(uint16_t channel);

// Floor of the square root of a 16-bit value.
uint8_t IntegerSqrt(uint16_t x);
// Floor of the square root of a 32-bit value.
uint32_t WideSqrt(uint32_t x);

// A dual-panel slave takes over the master's records.
void ApplyMasterFlightData();
void ApplyMasterTemps();
void ApplyMasterEngineData();

}  // namespace kelva
