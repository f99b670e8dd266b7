// The application's drawing primitives: fixed-width number formatters with
// unit conversion and invalid-value texts, unit symbols, big digits, text bar
// graphs with their cache, gauge outlines and scale marks, sine and cosine of
// whole degrees, and the alarm bits. Formatters return short strings by value
// and never allocate.
#pragma once

#include <cstdint>

#include "common/short_string.h"
#include "text/texts.h"

namespace kelva {

// One BarCache entry per bar on the screen.
enum BarCacheEntry : uint8_t {
  kBarEngineChannel0 = 0,  // EGT channels first, then the CHT channels (0..11)
  kBarChtA = 12,           // the two-sensor CHT mode
  kBarChtB = 13,
  kBarCoolant = 14,
  kBarOilTemp = 15,
  kBarOilPress = 16,
  kBarFuelFlow = 17,
  kBarManifold = 18,
  kBarFuelPress = 19,
  kBarRpm = 20,
  kBarTank1 = 21,
  kBarTank2 = 22,
  kBarCacheSize = 23,
};

// Alarm masks (AlarmFlags / AlarmLampRequest bits).
enum AlarmMask : uint16_t {
  kAlarmEgt = 0x01,
  kAlarmCht = 0x02,
  kAlarmOilPressHigh = 0x04,
  kAlarmOilPressLow = 0x08,
  kAlarmOilTempHigh = 0x10,
  kAlarmOilTempLow = 0x20,
  kAlarmCoolantHigh = 0x40,
  kAlarmCoolantLow = 0x80,
  kAlarmBelowVs = 0x400,
  kAlarmAboveVne = 0x800,
  kAlarmIce = 0x2000,
};

struct PrimitivesState {
  Text40 NumberText;
  uint16_t SignificantDigits = 0;
  uint16_t BarValue = 0;
  uint8_t BarFullScale = 0;
  uint8_t BarStart = 0;
  uint8_t BarCache[kBarCacheSize] = {};
  uint8_t AmbientTempValid = 0;
  // The last values shown by FormatAltitude / FormatAirspeed, in the display
  // unit; the tapes and dials scale with them.
  int32_t ShownAltitude = 0;
  uint16_t ShownAirspeed = 0;
};
extern PrimitivesState Prim;

void ResetPrimitives();
// Every bar to "never drawn" (255).
void ResetBarCache();

// Formatters.
Text40 PadLeft(const Text40& s, int width);
Text40 FormatInt(int32_t value, int width);
Text40 FormatInt6(int32_t value, int width);
Text40 TwoDigits(uint16_t value);
Text40 FormatMinutes(uint16_t minutes);
Text40 TimeSeparator();
Text40 FormatFixed(uint32_t value);
Text40 FormatRatio(uint16_t value, uint8_t prefix, int width);
Text40 FormatVoltage(uint16_t tenths);
Text40 FormatAmbientTemp(uint8_t raw, int width);
// An engine temperature in the display unit (degrees C or F).
int32_t TempInDisplayUnit(uint16_t celsius);
Text40 FormatEngineTemp(uint16_t celsius);
Text40 FormatAltitude(int which);
// The altitude text of FormatAltitude for a given value in feet: display
// unit, right-justified to 5; ShownAltitude is left alone (the density
// altimeter formats its own altitude with it).
Text40 FormatAltitudeFeet(int32_t feet);
uint16_t ConvertSpeed(uint16_t mph);
Text40 FormatAirspeed(uint16_t mph);
Text40 FormatDistance(uint16_t miles, bool decimals);
Text40 FormatTenths(const Text40& digits);
uint32_t ConvertFuelVolume(uint32_t liters);
uint32_t ConvertFuelFlow(uint32_t flow);
Text40 FormatFuelLevel(uint16_t liters, int tank);
Text40 FormatFuelFlow();
// The fuel flow text of FormatFuelFlow for a flow in hundredths of a litre
// per hour, whether or not the gauge is shown.
Text40 FormatFuelFlowValue(uint16_t flow);
Text40 FormatFuelUsed();
Text40 FormatBaro(uint16_t eighths);
Text40 FormatVerticalSpeed();
Text40 FormatManifoldPressure(uint16_t millibar);
// Writes the oil/fuel pressure text into TextBuffer.
void FormatPressure(uint16_t tenthsBar);
// The text FormatPressure writes, with its unit symbol.
Text40 PressureText(uint16_t tenthsBar);
// While engine data are lost: TextBuffer = "KORU  " / "Fail  " (blinking),
// cut to len characters.
void EngineUnitFailText(int len);

// Unit symbols (font codes).
uint8_t AltitudeUnitSymbol();
uint8_t SpeedUnitSymbol();
uint8_t ClimbUnitSymbol();
uint8_t TempUnitSymbol();
uint8_t DistanceUnitSymbol();
uint8_t FuelUnitSymbol();
uint8_t PressureUnitSymbol();
// The altitude and speed units as words (the readouts' unit words).
Tx AltitudeUnitWord();
Tx SpeedUnitWord();

// Big digits and drawing.
void CenterDigits();
void BuildBigDigits(int half);
void DrawBigNumber(uint8_t column, uint8_t y);
void DrawTextBar(uint8_t column, uint8_t y, int entry);
void DrawGaugeFrame(uint16_t x, uint8_t y, uint16_t h, int extra, uint16_t w);
void DrawScaleMark(uint16_t mask, uint16_t x, uint8_t y, bool upperHalf, uint16_t range, uint16_t value,
                   uint16_t span, uint16_t h);
void DrawGaugeSymbol(uint16_t x, uint8_t y, uint16_t h, uint8_t code);
void DrawRectangle(uint8_t column, uint8_t y, uint16_t w, uint16_t h);

// Sine and cosine of whole degrees (0..359), scaled by 255.
int Sin255(int angle);
int Cos255(int angle);

void SetAlarm(uint16_t mask);
void ClearAlarm(uint16_t mask);

}  // namespace kelva
