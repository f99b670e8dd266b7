// The instrument's 65 settings fields: one working variable each, copied to
// and from the E2 image field by field (hardware/e2_store). Multi-byte values
// are little-endian, as the E2 image stores them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/short_string.h"

namespace kelva {

constexpr int kNumberOfItems = 79;  // NumberOfItems
constexpr int kFieldCount = 65;
constexpr uint16_t kE2UsedLength = 573;

struct TItemLocation {
  uint8_t X = 0;  // 8-pixel column 0..39
  uint8_t Y = 0;  // pixel row 0..239
};

// Working variables of the settings fields, in field order.
struct Settings {
  int8_t E2AltimeterCal;                     // 0
  uint8_t E2AirspeedCal;                     // 1
  uint16_t E2AsiZero;                        // 2
  uint16_t E2VsiZero;                        // 3
  uint16_t E2VsiCal;                         // 4
  int8_t E2MapCal;                           // 5
  int8_t E2AmbientTempCal;                   // 6
  uint32_t E2OptionBits;                     // 7
  uint16_t E2FuelKFactor;                    // 8
  ShortString<6> E2Registration;             // 9
  uint8_t E2BacklightLevel;                  // 10
  uint8_t E2TankMode;                        // 11
  uint8_t E2RangeMode;                       // 12
  uint16_t E2Tank1Table[7];                  // 13
  uint16_t E2Tank2Table[7];                  // 14
  uint16_t E2ProgProbeTable[9];              // 15
  uint16_t E2HobbsTriggerRpm;                // 16
  uint16_t E2FlightLogTriggerRpm;            // 17
  uint16_t E2Reserved18;                     // 18
  uint16_t E2AltitudeAlarm;                  // 19
  uint8_t E2FuelLowAlarm1;                   // 20
  uint8_t E2FuelLowAlarm2;                   // 21
  uint8_t E2BacklightMode;                   // 22
  uint16_t E2SpeedVs;                        // 23
  uint16_t E2SpeedVf;                        // 24
  uint16_t E2SpeedVno;                       // 25
  uint16_t E2SpeedVne;                       // 26
  uint8_t E2AltScale;                        // 27
  uint8_t E2AsiScale;                        // 28
  uint8_t E2TapeResolution;                  // 29
  uint8_t E2FuelFlowScale;                   // 30
  uint8_t E2RevCounterScale;                 // 31
  uint8_t E2FuelUnits;                       // 32
  int16_t E2LocalVariation;                  // 33
  uint8_t E2PilotNumber;                     // 34
  uint16_t E2RotorPulses;                    // 35
  uint16_t E2Engine100Rpm;                   // 36
  uint16_t E2Rotor100Rpm;                    // 37
  uint8_t E2RotorLowAlarm;                   // 38
  uint8_t E2RotorHighAlarm;                  // 39
  // Field 40 is 20 bytes long, but its working variable holds only 19: the
  // twentieth byte is field 41's variable, which directly follows it.
  uint8_t E2Reserved40[19];                  // 40
  uint8_t E2EgtChannels;                     // 41
  uint8_t E2ChtChannels;                     // 42
  uint16_t E2EgtAlarm;                       // 43
  uint16_t E2ChtAlarm;                       // 44
  uint8_t E2OilPressLow;                     // 45
  uint8_t E2OilPressHigh;                    // 46
  uint16_t E2OilTempLow;                     // 47
  uint16_t E2OilTempHigh;                    // 48
  uint8_t E2CoolantLow;                      // 49
  uint8_t E2CoolantHigh;                     // 50
  uint8_t E2RevCounterPulses;                // 51
  uint8_t E2ProbeTypes[8];                   // 52
  uint8_t E2OilPressSender;                  // 53
  uint16_t E2AlarmEnables;                   // 54
  uint8_t E2MapUnits;                        // 55
  uint8_t E2MapBarRange;                     // 56
  uint16_t E2OilPressMax;                    // 57
  uint8_t E2FuelPressRange;                  // 58
  uint8_t E2FuelPressLowAlarm;               // 59
  uint16_t E2Reserved60;                     // 60
  uint8_t E2Reserved61[16];                  // 61
  TItemLocation E2ItemLocation1[kNumberOfItems];  // 62
  TItemLocation E2ItemLocation2[kNumberOfItems];  // 63
  uint8_t E2ItemOptions[kNumberOfItems];          // 64
};

// The working variables (zero at program start, loaded at power-on).
extern Settings Cfg;
// The factory defaults of every field (field 27 has none of its own: a
// factory image takes the working value).
extern const Settings kFactorySettings;

// The constant default item tables (the factory layout).
extern const TItemLocation (&ItemLocation1)[kNumberOfItems];
extern const TItemLocation (&ItemLocation2)[kNumberOfItems];
extern const uint8_t (&ItemOptions)[kNumberOfItems];

// Field table: length in the E2 image and the place of the working variable.
struct E2FieldInfo {
  uint8_t length;
  std::size_t memberOffset;  // offset of the working variable in Settings
};
extern const E2FieldInfo E2FieldTable[kFieldCount];

// The bytes of field i inside a Settings object (its working variable).
uint8_t* FieldBytes(Settings& settings, int field);
const uint8_t* FieldBytes(const Settings& settings, int field);
// Offset of field i in the E2 image: the sum of the lengths before it.
uint16_t FieldOffset(int field);

// Option bits of E2OptionBits.
// Read at every pass and by every item: inline.
inline bool OptionBit(int n) { return (Cfg.E2OptionBits >> n) & 1u; }
void ToggleOptionBit(int n);

// Every working variable back to zero (program start).
void ResetSettings();

}  // namespace kelva
