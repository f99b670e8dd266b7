/*
 * Holds the working settings Cfg, the table giving each of the 65 E2 fields its byte length and
 * the place of its working variable, and the factory defaults. A field's place in the image is the
 * sum of the lengths before it, while its bytes in Settings are found through offsetof, so padding
 * between members never reaches the image. Callers copy fields as raw bytes with FieldBytes and
 * the table length, and the static_asserts keep those copies in range.
 */
#include "instrument/core/settings.h"

#include <cstring>
#include <type_traits>

namespace kelva {

// The field copies use memcpy and offsetof, which need these two properties; a constructor,
// virtual member or mixed access in Settings stops the build here.
static_assert(std::is_standard_layout<Settings>::value && std::is_trivially_copyable<Settings>::value,
              "the working variables are plain memory, copied byte for byte to the E2 image");
// Field 40's length of 20 covers E2EgtChannels at offset 127, and field 41 sits at 128. An image
// built from Cfg thus holds field 41's value at both offsets. A load leaves the variable with the
// byte at 128, since field 41 is copied after field 40.
static_assert(offsetof(Settings, E2EgtChannels) == offsetof(Settings, E2Reserved40) + 19,
              "field 40's twentieth byte is field 41's working variable");
// These tie member sizes to table lengths: 7 for field 9, and 79 × 2 = 158 for fields 62 and 63.
static_assert(sizeof(ShortString<6>) == 7, "the registration is a length byte and six characters");
static_assert(sizeof(TItemLocation) == 2, "an item location is two bytes");

Settings Cfg{};

#define KELVA_FIELD(length, member) {length, offsetof(Settings, member)}
// The lengths add up to kE2UsedLength, 573; for example, fields 62, 63 and 64 start at 178, 336
// and 494. Resizing or inserting an entry moves every later field in the image.
const E2FieldInfo E2FieldTable[kFieldCount] = {
    KELVA_FIELD(1, E2AltimeterCal),        KELVA_FIELD(1, E2AirspeedCal),
    KELVA_FIELD(2, E2AsiZero),             KELVA_FIELD(2, E2VsiZero),
    KELVA_FIELD(2, E2VsiCal),              KELVA_FIELD(1, E2MapCal),
    KELVA_FIELD(1, E2AmbientTempCal),      KELVA_FIELD(4, E2OptionBits),
    KELVA_FIELD(2, E2FuelKFactor),         KELVA_FIELD(7, E2Registration),
    KELVA_FIELD(1, E2BacklightLevel),      KELVA_FIELD(1, E2TankMode),
    KELVA_FIELD(1, E2RangeMode),           KELVA_FIELD(14, E2Tank1Table),
    KELVA_FIELD(14, E2Tank2Table),         KELVA_FIELD(18, E2ProgProbeTable),
    KELVA_FIELD(2, E2HobbsTriggerRpm),     KELVA_FIELD(2, E2FlightLogTriggerRpm),
    KELVA_FIELD(2, E2Reserved18),          KELVA_FIELD(2, E2AltitudeAlarm),
    KELVA_FIELD(1, E2FuelLowAlarm1),       KELVA_FIELD(1, E2FuelLowAlarm2),
    KELVA_FIELD(1, E2BacklightMode),       KELVA_FIELD(2, E2SpeedVs),
    KELVA_FIELD(2, E2SpeedVf),             KELVA_FIELD(2, E2SpeedVno),
    KELVA_FIELD(2, E2SpeedVne),            KELVA_FIELD(1, E2AltScale),
    KELVA_FIELD(1, E2AsiScale),            KELVA_FIELD(1, E2TapeResolution),
    KELVA_FIELD(1, E2FuelFlowScale),       KELVA_FIELD(1, E2RevCounterScale),
    KELVA_FIELD(1, E2FuelUnits),           KELVA_FIELD(2, E2LocalVariation),
    KELVA_FIELD(1, E2PilotNumber),         KELVA_FIELD(2, E2RotorPulses),
    KELVA_FIELD(2, E2Engine100Rpm),        KELVA_FIELD(2, E2Rotor100Rpm),
    KELVA_FIELD(1, E2RotorLowAlarm),       KELVA_FIELD(1, E2RotorHighAlarm),
    KELVA_FIELD(20, E2Reserved40),         KELVA_FIELD(1, E2EgtChannels),
    KELVA_FIELD(1, E2ChtChannels),         KELVA_FIELD(2, E2EgtAlarm),
    KELVA_FIELD(2, E2ChtAlarm),            KELVA_FIELD(1, E2OilPressLow),
    KELVA_FIELD(1, E2OilPressHigh),        KELVA_FIELD(2, E2OilTempLow),
    KELVA_FIELD(2, E2OilTempHigh),         KELVA_FIELD(1, E2CoolantLow),
    KELVA_FIELD(1, E2CoolantHigh),         KELVA_FIELD(1, E2RevCounterPulses),
    KELVA_FIELD(8, E2ProbeTypes),          KELVA_FIELD(1, E2OilPressSender),
    KELVA_FIELD(2, E2AlarmEnables),        KELVA_FIELD(1, E2MapUnits),
    KELVA_FIELD(1, E2MapBarRange),         KELVA_FIELD(2, E2OilPressMax),
    KELVA_FIELD(1, E2FuelPressRange),      KELVA_FIELD(1, E2FuelPressLowAlarm),
    KELVA_FIELD(2, E2Reserved60),          KELVA_FIELD(16, E2Reserved61),
    KELVA_FIELD(158, E2ItemLocation1),     KELVA_FIELD(158, E2ItemLocation2),
    KELVA_FIELD(79, E2ItemOptions),
};
#undef KELVA_FIELD

namespace {

Settings MakeFactorySettings() {
  // Because the object is value-initialized, E2Reserved40 and E2Reserved61, which are set nowhere
  // below, are zero in the factory image.
  Settings s{};
  s.E2AltimeterCal = 0;
  s.E2AirspeedCal = 100;
  s.E2AsiZero = 500;
  s.E2VsiZero = 2048;
  s.E2VsiCal = 100;
  s.E2MapCal = 0;
  s.E2AmbientTempCal = 0;
  // With bit 2 (miles) and bit 0 (feet) set, UnitsFromOptionBits reads the factory units as mph
  // and feet.
  s.E2OptionBits = 0xC2FF;  // bits 0..7, 9, 14, 15
  s.E2FuelKFactor = 7000;
  s.E2Registration.assign("G-KELV");
  s.E2BacklightLevel = 255;
  s.E2TankMode = 0;
  s.E2RangeMode = 2;
  const uint16_t tank[7] = {50, 10, 20, 30, 40, 50, 60};
  std::memcpy(s.E2Tank1Table, tank, sizeof tank);
  std::memcpy(s.E2Tank2Table, tank, sizeof tank);
  const uint16_t probe[9] = {1000, 900, 800, 700, 600, 500, 400, 300, 200};
  std::memcpy(s.E2ProgProbeTable, probe, sizeof probe);
  s.E2HobbsTriggerRpm = 2000;
  s.E2FlightLogTriggerRpm = 5500;
  s.E2Reserved18 = 2500;
  s.E2AltitudeAlarm = 12000;
  s.E2FuelLowAlarm1 = 10;
  s.E2FuelLowAlarm2 = 10;
  s.E2BacklightMode = 1;
  s.E2SpeedVs = 30;
  s.E2SpeedVf = 60;
  s.E2SpeedVno = 100;
  s.E2SpeedVne = 120;
  s.E2AltScale = 0;  // no default of its own (see BuildDefaultE2)
  s.E2AsiScale = 2;
  s.E2TapeResolution = 1;
  s.E2FuelFlowScale = 1;
  s.E2RevCounterScale = 7;
  s.E2FuelUnits = 0;
  s.E2LocalVariation = 0;
  s.E2PilotNumber = 1;
  s.E2RotorPulses = 10;
  s.E2Engine100Rpm = 5800;
  s.E2Rotor100Rpm = 500;
  s.E2RotorLowAlarm = 85;
  s.E2RotorHighAlarm = 110;
  s.E2EgtChannels = 2;
  s.E2ChtChannels = 2;
  s.E2EgtAlarm = 650;
  s.E2ChtAlarm = 250;
  s.E2OilPressLow = 20;
  s.E2OilPressHigh = 80;
  s.E2OilTempLow = 80;
  s.E2OilTempHigh = 135;
  s.E2CoolantLow = 60;
  s.E2CoolantHigh = 95;
  s.E2RevCounterPulses = 60;
  const uint8_t probes[8] = {0, 0, 0, 0, 2, 2, 3, 2};
  std::memcpy(s.E2ProbeTypes, probes, sizeof probes);
  s.E2OilPressSender = 4;
  s.E2AlarmEnables = 0xFFFF;
  s.E2MapUnits = 3;
  s.E2MapBarRange = 0;
  s.E2OilPressMax = 100;
  s.E2FuelPressRange = 80;
  s.E2FuelPressLowAlarm = 20;
  s.E2Reserved60 = 0;
  // Each copy is bounded by the size of its destination: 158, 158 and 79 bytes.
  std::memcpy(s.E2ItemLocation1, ItemLocation1, sizeof s.E2ItemLocation1);
  std::memcpy(s.E2ItemLocation2, ItemLocation2, sizeof s.E2ItemLocation2);
  std::memcpy(s.E2ItemOptions, ItemOptions, sizeof s.E2ItemOptions);
  return s;
}

}  // namespace

const Settings kFactorySettings = MakeFactorySettings();

// There is no range check, so field must be 0..64. The table length gives the byte count at the
// pointer.
uint8_t* FieldBytes(Settings& settings, int field) {
  return reinterpret_cast<uint8_t*>(&settings) + E2FieldTable[field].memberOffset;
}

const uint8_t* FieldBytes(const Settings& settings, int field) {
  return reinterpret_cast<const uint8_t*>(&settings) + E2FieldTable[field].memberOffset;
}

// The table is walked on every call. For example, field 7 is at 1+1+2+2+2+1+1 = 10.
uint16_t FieldOffset(int field) {
  uint16_t offset = 0;
  for (int i = 0; i < field; ++i) offset = static_cast<uint16_t>(offset + E2FieldTable[i].length);
  return offset;
}

// n must be 0..31 for the shift on the 32-bit value.
void ToggleOptionBit(int n) { Cfg.E2OptionBits ^= (1u << n); }

// This is the same initializer as Cfg's definition, so the result matches program start.
void ResetSettings() { Cfg = Settings{}; }

}  // namespace kelva
