// The application's drawing primitives. Every formatter builds its text in a
// Text40 on the stack and returns it by value; nothing here allocates. All
// arithmetic is integer: the results must match the instrument digit for
// digit, including where integer division truncates.
#include "instrument/display/primitives.h"

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "text/texts.h"

namespace kelva {

PrimitivesState Prim;

namespace {

// Option bits read by the formatters.
constexpr int kOptFeet = 0;
constexpr int kOptMillibar = 1;
constexpr int kOptMiles = 2;
constexpr int kOptKilometres = 3;
constexpr int kOptTurbineSender = 4;
constexpr int kOptCelsius = 5;
constexpr int kOptDecimalHours = 8;
constexpr int kOptPsi = 10;
constexpr int kOptLongFuelFlow = 13;

// Fuel units of E2FuelUnits.
constexpr uint8_t kFuelUsGallons = 1;
constexpr uint8_t kFuelImpGallons = 2;

// Sensor readings above this are an open circuit.
constexpr uint8_t kVoltageOutOfRange = 255;
constexpr uint16_t kDistanceUnknown = 65535;

// Font codes.
constexpr uint8_t kBarCellEmpty = 0x80;
constexpr uint8_t kBarCellFull = 0x88;
constexpr uint8_t kBigSymbolBase = 0xC0;
constexpr int kBigMinus = 10;
constexpr int kBigPoint = 11;
constexpr int kBigPlus = 12;

// The decimal digits of v, written backwards so that they end just before
// `end`; returns their number. Two digits at a time from a table.
int DigitsBefore(uint64_t v, uint8_t* end) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint8_t* p = end;
  while (v >= 100) {
    const unsigned pair = static_cast<unsigned>(v % 100) * 2;
    v /= 100;
    *--p = static_cast<uint8_t>(kPairs[pair + 1]);
    *--p = static_cast<uint8_t>(kPairs[pair]);
  }
  if (v >= 10) {
    const unsigned pair = static_cast<unsigned>(v) * 2;
    *--p = static_cast<uint8_t>(kPairs[pair + 1]);
    *--p = static_cast<uint8_t>(kPairs[pair]);
  } else {
    *--p = static_cast<uint8_t>('0' + v);
  }
  return static_cast<int>(end - p);
}

Text40 Decimal(int64_t value) {
  // As AppendDecimal to an empty text, built in place.
  uint8_t digits[20];
  const int n = DigitsBefore(value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value), digits + 20);
  Text40 t;
  int length = 0;
  if (value < 0) t.chars[length++] = '-';
  for (int k = 20 - n; k < 20; ++k) t.chars[length++] = digits[k];
  t.length = static_cast<uint8_t>(length);
  return t;
}

Text40 FromText(std::string_view text) {
  Text40 t;
  t.assign(text);
  return t;
}

// Zeros in front until the text has at least n characters.
void ZeroPad(Text40& t, std::size_t n) {
  while (t.size() < n && t.size() < Text40::capacity()) t.insert(0, '0');
}

// "." before the last `digits` characters (at the start when the text is
// shorter).
void InsertPoint(Text40& t, std::size_t digits) {
  std::size_t n = t.size();
  t.insert(n > digits ? n - digits : 0, '.');
}

bool IsGallons() { return Cfg.E2FuelUnits == kFuelUsGallons || Cfg.E2FuelUnits == kFuelImpGallons; }

// Speeds and distances in the display unit, without narrowing.
uint32_t ConvertSpeedWide(uint32_t mph) {
  if (OptionBit(kOptMiles)) return mph;
  if (OptionBit(kOptKilometres)) return mph * 1609u / 1000u;
  return mph * 869u / 1000u;
}

int32_t AltitudeInDisplayUnit(int32_t feet) {
  if (OptionBit(kOptFeet)) return feet;
  return static_cast<int32_t>(static_cast<int64_t>(feet) * 1000 / 3281);
}

// round(255 x sin(i degrees)) for i = 0..89, with entry 48 one below the
// rounded value, as in the instrument's own table.
constexpr uint8_t kSineTable[90] = {
    0,   4,   9,   13,  18,  22,  27,  31,  35,  40,   //
    44,  49,  53,  57,  62,  66,  70,  75,  79,  83,   //
    87,  91,  96,  100, 104, 108, 112, 116, 120, 124,  //
    128, 131, 135, 139, 143, 146, 150, 153, 157, 160,  //
    164, 167, 171, 174, 177, 180, 183, 186, 189, 192,  //
    195, 198, 201, 204, 206, 209, 211, 214, 216, 219,  //
    221, 223, 225, 227, 229, 231, 233, 235, 236, 238,  //
    240, 241, 243, 244, 245, 246, 247, 248, 249, 250,  //
    251, 252, 253, 253, 254, 254, 254, 255, 255, 255,  //
};

// Graphics coordinates are bytes for y; larger values would wrap to the top
// of the screen, so they are held at the bottom (the line operations clip
// there anyway).
uint8_t ClampY(int y) { return static_cast<uint8_t>(y < 0 ? 0 : (y > 255 ? 255 : y)); }
uint16_t ClampX(int x) { return static_cast<uint16_t>(x < 0 ? 0 : x); }

}  // namespace

void ResetPrimitives() {
  Prim = PrimitivesState{};
  ResetBarCache();
}

void ResetBarCache() {
  for (uint8_t& entry : Prim.BarCache) entry = 255;
}

// ---------------------------------------------------------------------------
// Text formatters

Text40 PadLeft(const Text40& s, int width) {
  // Blanks in front up to `width`, then the text, cut at the capacity and
  // then to `width`; built in place.
  if (width < 0) width = 0;
  std::size_t w = static_cast<std::size_t>(width);
  if (w > Text40::capacity()) w = Text40::capacity();
  const std::size_t n = s.size();
  const std::size_t blanks = n < w ? w - n : 0;
  const std::size_t end = blanks + n < Text40::capacity() ? blanks + n : Text40::capacity();
  Text40 out;
  for (std::size_t i = 0; i < end; ++i) out.chars[i] = i < blanks ? ' ' : s.chars[i - blanks];
  out.length = static_cast<uint8_t>(w);
  return out;
}

Text40 FormatInt(int32_t value, int width) {
  // The decimal text cut to five characters, blanks in front up to `width`,
  // built in place: the half-second refresh formats dozens of numbers.
  uint8_t digits[10];
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  const int n = DigitsBefore(magnitude, digits + 10);
  uint8_t text[5];
  int length = 0;
  if (value < 0) text[length++] = '-';
  for (int k = 10 - n; k < 10 && length < 5; ++k) text[length++] = digits[k];
  const int w = width < 0 ? 0 : (width > static_cast<int>(Text40::capacity()) ? static_cast<int>(Text40::capacity()) : width);
  const int blanks = length < w ? w - length : 0;
  Text40 out;
  for (int i = 0; i < blanks + length; ++i) out.chars[i] = i < blanks ? ' ' : text[i - blanks];
  out.length = static_cast<uint8_t>(w);
  return out;
}

Text40 FormatInt6(int32_t value, int width) {
  Text40 t = Decimal(value);
  t.truncate(6);
  return PadLeft(t, width);
}

Text40 TwoDigits(uint16_t value) {
  // The low byte with a leading zero; of a three-digit value the first two
  // digits.
  const unsigned v = value & 0xFFu;
  Text40 t;
  if (v < 100) {
    t.chars[0] = static_cast<uint8_t>('0' + v / 10);
    t.chars[1] = static_cast<uint8_t>('0' + v % 10);
  } else {
    t.chars[0] = static_cast<uint8_t>('0' + v / 100);
    t.chars[1] = static_cast<uint8_t>('0' + v / 10 % 10);
    t.chars[2] = static_cast<uint8_t>('0' + v % 10);
  }
  t.length = 2;
  return t;
}

Text40 FormatMinutes(uint16_t minutes) {
  if (OptionBit(kOptDecimalHours)) {
    uint16_t m = minutes & 0xFF;
    return TwoDigits(static_cast<uint16_t>(m * 168 / 100));
  }
  return TwoDigits(minutes);
}

Text40 TimeSeparator() { return FromText(OptionBit(kOptDecimalHours) ? "." : ":"); }

Text40 FormatFixed(uint32_t value) {
  uint32_t whole = value >> 16;
  uint32_t fraction = (value >> 8) & 0xFF;
  uint32_t hundredths = fraction * 39 / 100;
  Text40 t = Decimal(whole);
  t.push('.');
  if (hundredths < 10) t.push('0');
  AppendDecimal(t, hundredths);
  t.truncate(5);
  return t;
}

Text40 FormatRatio(uint16_t value, uint8_t prefix, int width) {
  Text40 digits = Decimal(value);
  digits.truncate(5);
  if (digits.size() == 1) digits.insert(0, '0');
  Text40 t;
  t.push(prefix);
  t.push(' ');
  t.append(digits);
  return PadLeft(t, width);
}

Text40 FormatVoltage(uint16_t tenths) {
  if (tenths == kVoltageOutOfRange) return FromText(Text(Tx::VoltageOver));
  Text40 t = Decimal(tenths);
  InsertPoint(t, 1);
  t.push('V');
  return PadLeft(t, 5);
}

Text40 FormatAmbientTemp(uint8_t raw, int width) {
  Text40 t;
  if (raw == 0) {
    Prim.AmbientTempValid = 0;
    t.assign(Text(Tx::ValueUnknown));
  } else {
    Prim.AmbientTempValid = 1;
    int celsius = raw - 123;
    if (OptionBit(kOptCelsius)) {
      if (celsius >= 0) t.push('+');
      AppendDecimal(t, celsius);
    } else {
      int fahrenheit = 9 * celsius / 5 + 32;  // truncates toward zero
      AppendDecimal(t, fahrenheit);
      if (static_cast<int>(t.size()) < width && t[0] != '-') t.insert(0, '+');
    }
    t.truncate(5);
  }
  if (width != 0) return PadLeft(t, width);
  return t;
}

int32_t TempInDisplayUnit(uint16_t celsius) {
  return OptionBit(kOptCelsius) ? celsius : 9 * static_cast<int32_t>(celsius) / 5 + 32;
}

Text40 FormatEngineTemp(uint16_t celsius) { return FormatInt(TempInDisplayUnit(celsius), 4); }

Text40 FormatAltitudeFeet(int32_t feet) { return FormatInt(AltitudeInDisplayUnit(feet), 5); }

Text40 FormatAltitude(int which) {
  int32_t shown;
  if (which == 1) {
    // The unsigned altitude; below the reference level it reads 0.
    shown = Air.Altitude < 0 ? 0 : AltitudeInDisplayUnit(Air.AltitudeClamped);
  } else {
    shown = AltitudeInDisplayUnit(Air.Altitude);
  }
  Prim.ShownAltitude = shown;
  return FormatInt(shown, 5);
}

uint16_t ConvertSpeed(uint16_t mph) {
  uint32_t v = ConvertSpeedWide(mph);
  return static_cast<uint16_t>(v > 0xFFFF ? 0xFFFF : v);
}

Text40 FormatAirspeed(uint16_t mph) {
  if (Core.FlightScreenActive) {
    uint16_t enables = Cfg.E2AlarmEnables;
    if (Core.InFlight && (enables & 0x400) && Air.AirspeedByte < Cfg.E2SpeedVs)
      SetAlarm(kAlarmBelowVs);
    else
      ClearAlarm(kAlarmBelowVs);
    // The overspeed test uses the full indicated airspeed: the byte form
    // stops at 255 and could never exceed a Vne set above that.
    if (Core.InFlight && (enables & 0x800) && Air.IndicatedAirspeed > Cfg.E2SpeedVne)
      SetAlarm(kAlarmAboveVne);
    else
      ClearAlarm(kAlarmAboveVne);
  }
  uint16_t shown = ConvertSpeed(mph);
  Prim.ShownAirspeed = shown;
  return FormatInt(shown, 3);
}

Text40 FormatDistance(uint16_t miles, bool decimals) {
  if (miles == kDistanceUnknown) return PadLeft(FromText(Text(Tx::ValueUnknown)), 4);
  Text40 t = Decimal(ConvertSpeedWide(miles));
  t.truncate(5);
  if (decimals) return FormatTenths(t);
  return PadLeft(t, 4);
}

Text40 FormatTenths(const Text40& digits) {
  Text40 t = digits;
  std::size_t n = t.size();
  if (n == 1) {
    t.insert(0, '.');
    t.insert(0, '0');
  } else if (n == 2 || n == 3) {
    InsertPoint(t, 1);
  } else if (n >= 4) {
    t.truncate(n - 1);  // whole units
  }
  return PadLeft(t, 4);
}

uint32_t ConvertFuelVolume(uint32_t liters) {
  uint64_t v = liters;
  switch (Cfg.E2FuelUnits) {
    case 1: v = v * 1000 / 379; break;
    case 2: v = v * 1000 / 455; break;
    case 3: v = v * 100 / 139; break;
    case 4: v = v * 100 / 63; break;
    default: break;
  }
  return static_cast<uint32_t>(v > 0xFFFFFFFFu ? 0xFFFFFFFFu : v);
}

uint32_t ConvertFuelFlow(uint32_t flow) {
  uint64_t v = flow;
  switch (Cfg.E2FuelUnits) {
    case 1: v = v * 1000 / 3786; break;
    case 2: v = v * 1000 / 4546; break;
    case 3: v = v * 1000 / 1390; break;
    case 4: v = v * 1000 / 630; break;
    default: break;
  }
  return static_cast<uint32_t>(v > 0xFFFFFFFFu ? 0xFFFFFFFFu : v);
}

Text40 FormatFuelLevel(uint16_t liters, int tank) {
  if (Core.FlightScreenActive) {
    bool fromSender1 = tank == 1 && (Cfg.E2TankMode & 0x01) == 0 && Air.FuelSender1Fault;
    bool fromSender2 = tank == 2 && (Cfg.E2TankMode & 0x02) == 0 && Air.FuelSender2Fault;
    if (fromSender1 || fromSender2) return PadLeft(FromText(Text(Tx::ValueUnknown)), 4);
  }
  Text40 t = Decimal(ConvertFuelVolume(liters));
  if (IsGallons()) {
    InsertPoint(t, 1);
    if (t[0] == '.') t.insert(0, '0');
  }
  return PadLeft(t, 4);
}

Text40 FormatFuelFlow() {
  if (!ItemShown(6) || Core.EngineDataTimeout == 0) return FromText(Text(Tx::FuelFlowNoData));
  return FormatFuelFlowValue(Air.FuelFlow);
}

Text40 FormatFuelFlowValue(uint16_t flow) {
  Text40 t = Decimal(ConvertFuelFlow(flow));
  t.truncate(6);
  if (OptionBit(kOptLongFuelFlow)) {
    ZeroPad(t, 3);
    std::size_t n = t.size();
    if (n == 5) {
      t.truncate(3);
    } else if (n == 4) {
      t.truncate(3);
      InsertPoint(t, 1);
    } else {
      InsertPoint(t, 2);
    }
    t.truncate(5);
    return PadLeft(t, 5);
  }
  if (t.size() <= 3) {
    ZeroPad(t, 3);
    InsertPoint(t, 2);
  } else {
    t.truncate(t.size() - 1);
    InsertPoint(t, 1);
  }
  return PadLeft(t, 4);
}

Text40 FormatFuelUsed() {
  uint32_t divisor = OptionBit(kOptTurbineSender) ? Cfg.E2FuelKFactor / 10u : Air.InjectorDivisor / 10u;
  // A K-factor below 10 (or a divisor not yet set up) has no meaningful
  // quotient; show the value as unknown instead of dividing by zero.
  if (divisor == 0) return PadLeft(FromText(Text(Tx::ValueUnknown)), 4);
  uint32_t pulses = Flight.FuelUsed < 0 ? 0u : static_cast<uint32_t>(Flight.FuelUsed);
  uint32_t used = pulses / divisor;
  if (IsGallons()) used /= 10;
  return FormatTenths(Decimal(ConvertFuelVolume(used)));
}

Text40 FormatBaro(uint16_t eighths) {
  if (OptionBit(kOptMillibar)) {
    Text40 t = FormatInt(eighths / 8, 4);
    t.push(' ');
    return t;
  }
  int32_t hundredths = static_cast<int32_t>(static_cast<uint32_t>(eighths) * 1250u / 3386u);
  Text40 t = FormatInt(hundredths, 4);
  InsertPoint(t, 2);
  return t;
}

Text40 FormatVerticalSpeed() {
  uint32_t rate = Air.ClimbRate;
  Text40 t;
  if (OptionBit(kOptFeet)) {
    t = Decimal(rate);
    t[t.size() - 1] = '0';
    return PadLeft(t, 4);
  }
  t = Decimal(rate / 2);  // cm/s
  ZeroPad(t, 3);
  std::size_t n = t.size();
  if (n == 4) {
    t.truncate(3);
    InsertPoint(t, 1);
  } else if (n > 4) {
    t.truncate(n - 2);  // whole metres per second
  } else {
    InsertPoint(t, 2);
  }
  return PadLeft(t, 4);
}

Text40 FormatManifoldPressure(uint16_t millibar) {
  Text40 t;
  switch (Cfg.E2MapUnits) {
    case 1:  // bar
      t = Decimal(millibar);
      t.truncate(t.size() - 1);
      ZeroPad(t, 3);
      t.insert(1, '.');
      break;
    case 2:  // PSI, tenths
      t = Decimal(static_cast<uint64_t>(millibar) * 100000u / 689655u);
      ZeroPad(t, 3);
      InsertPoint(t, 1);
      break;
    case 3:  // inches of mercury, tenths
      t = Decimal(static_cast<uint64_t>(millibar) * 100000u / 338983u);
      ZeroPad(t, 3);
      InsertPoint(t, 1);
      break;
    default:
      t = Decimal(millibar);
      break;
  }
  while (t.size() < 4) {
    if (t.size() % 2 == 1)
      t.push(' ');
    else
      t.insert(0, ' ');
  }
  return t;
}

void FormatPressure(uint16_t tenthsBar) { Lcd.TextBuffer = PressureText(tenthsBar); }

Text40 PressureText(uint16_t tenthsBar) {
  if (OptionBit(kOptPsi)) {
    Text40 out = FormatInt(static_cast<int32_t>(static_cast<uint32_t>(tenthsBar) * 145u / 100u), 3);
    out.push(PressureUnitSymbol());
    return out;
  }
  Text40 t = Decimal(tenthsBar);
  if (tenthsBar <= 100)
    InsertPoint(t, 1);
  else
    t.truncate(t.size() - 1);
  ZeroPad(t, 3);
  t.push('b');
  return t;
}

void EngineUnitFailText(int len) {
  if (!Air.EngineDataLost) return;
  Lcd.TextBuffer.assign(Text(Core.BlinkPhase ? Tx::EngineUnitKoru : Tx::EngineUnitFail));
  Lcd.TextBuffer.truncate(len < 0 ? 0 : static_cast<std::size_t>(len));
}

// ---------------------------------------------------------------------------
// Unit symbols

uint8_t AltitudeUnitSymbol() { return OptionBit(kOptFeet) ? 158 : 'm'; }

uint8_t SpeedUnitSymbol() {
  if (OptionBit(kOptMiles)) return 159;
  return OptionBit(kOptKilometres) ? 169 : 166;
}

uint8_t ClimbUnitSymbol() { return OptionBit(kOptFeet) ? 171 : 170; }

uint8_t TempUnitSymbol() { return OptionBit(kOptCelsius) ? 160 : 161; }

uint8_t DistanceUnitSymbol() {
  if (OptionBit(kOptMiles)) return 172;
  return OptionBit(kOptKilometres) ? 167 : 168;
}

uint8_t FuelUnitSymbol() {
  switch (Cfg.E2FuelUnits) {
    case 1:
    case 2: return 163;
    case 3: return 164;
    case 4: return 165;
    default: return 162;
  }
}

uint8_t PressureUnitSymbol() { return OptionBit(kOptPsi) ? 176 : 'B'; }

Tx AltitudeUnitWord() { return OptionBit(kOptFeet) ? Tx::UnitWordFeet : Tx::UnitWordMeters; }

Tx SpeedUnitWord() {
  if (OptionBit(kOptMiles)) return Tx::UnitWordMph;
  return OptionBit(kOptKilometres) ? Tx::UnitWordKmh : Tx::UnitWordKnots;
}

// ---------------------------------------------------------------------------
// Big digits

void CenterDigits() {
  Text40& t = Prim.NumberText;
  std::size_t oldLength = t.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < oldLength; ++i)
    if (t[i] != ' ') t[kept++] = t[i];
  t.length = static_cast<uint8_t>(kept);
  Prim.SignificantDigits = static_cast<uint16_t>(kept);
  bool front = true;
  while (t.size() < oldLength) {
    if (front)
      t.insert(0, ' ');
    else
      t.push(' ');
    front = !front;
  }
}

void BuildBigDigits(int half) {
  const Text40& number = Prim.NumberText;
  Text40& out = Lcd.TextBuffer;
  out.clear();
  bool symbolSeen = false;
  for (std::size_t i = 0; i < number.size(); ++i) {
    uint8_t c = number[i];
    int k;
    if (c == ' ') {
      if (symbolSeen) break;  // a trailing space ends the line
      out.push(' ');
      // An even count of digits starts half a big digit further left.
      if (i != 0 || Prim.SignificantDigits % 2 != 0) out.push(' ');
      continue;
    }
    symbolSeen = true;
    if (c >= '0' && c <= '9') {
      k = c - '0';
    } else if (c == '-') {
      k = kBigMinus;
    } else if (c == '.') {
      k = kBigPoint;
    } else if (c == '+') {
      k = kBigPlus;
    } else {
      out.push(' ');  // no big glyph: keep the width
      out.push(' ');
      continue;
    }
    out.push(static_cast<uint8_t>(kBigSymbolBase + half + 4 * k));
    out.push(static_cast<uint8_t>(kBigSymbolBase + 1 + half + 4 * k));
  }
}

void DrawBigNumber(uint8_t column, uint8_t y) {
  // Big-digit codes draw nothing in double height; the digits are always
  // single-height quarters, and the caller's setting is kept.
  uint8_t doubleHeight = Lcd.DoubleHeight;
  Lcd.DoubleHeight = 0;
  // A shorter number would leave strokes of the longer one drawn before it
  // (the half-digit centring shifts the digits), so the whole field of the
  // number - two cells per character, 16 rows - ends up blank where the
  // digits do not cover it. Only the cells past the written text need it:
  // WriteText replaces all 8 rows of every cell it writes.
  int cells = 2 * static_cast<int>(Prim.NumberText.size());
  if (cells > 40 - column) cells = 40 - column;
  for (int half = 0; half < 2; ++half) {
    BuildBigDigits(2 * half);
    const int written = static_cast<int>(Lcd.TextBuffer.size());
    for (int row = 8 * half; row < 8 * half + 8; ++row) {
      LcdSetAddress(static_cast<uint16_t>(column + written + (y + row) * 40));
      for (int i = written; i < cells; ++i) LcdWriteByte(0);
    }
    SetTextCursorPixel(column, static_cast<uint8_t>(y + 8 * half));
    WriteText();
  }
  Lcd.DoubleHeight = doubleHeight;
}

// ---------------------------------------------------------------------------
// Bars, gauges and marks

void DrawTextBar(uint8_t column, uint8_t y, int entry) {
  Lcd.DoubleHeight = 0;
  int value = Prim.BarValue;
  if (value > Prim.BarFullScale) value = Prim.BarFullScale;
  if (value < Prim.BarStart) value = Prim.BarStart;
  int length = value - Prim.BarStart;
  bool cached = entry >= 0 && entry < kBarCacheSize;
  if (cached) {
    if (Prim.BarCache[entry] == length) return;
    Prim.BarCache[entry] = static_cast<uint8_t>(length);
  }
  int visible = Prim.BarStart != 0 ? Prim.BarStart : Prim.BarFullScale;
  Text40& out = Lcd.TextBuffer;
  out.clear();
  bool ended = false;
  for (int p = 0; p < visible - 8; p += 8) {
    if (ended) {
      out.push('-');
    } else if (length > p + 8) {
      out.push(kBarCellFull);
    } else {
      out.push(static_cast<uint8_t>(kBarCellEmpty + (length - p)));
      ended = true;
    }
  }
  SetTextCursorPixel(static_cast<uint8_t>(column + 1), y);
  WriteText();
}

void DrawGaugeFrame(uint16_t x, uint8_t y, uint16_t h, int extra, uint16_t w) {
  Lcd.LineWidth = 2;
  Lcd.PenOn = 1;
  const int x0 = x;
  const int y0 = y;
  const int right = x0 + w;
  const int tabRight = right + extra - 40;
  const int bottom = y0 + h;
  SetGraphCursor(ClampX(x0 + 4), ClampY(y0));
  LineTo(ClampX(right - 4), ClampY(y0));
  LineTo(ClampX(right), ClampY(y0 + 4));
  LineTo(ClampX(right), ClampY(bottom));
  LineTo(ClampX(right - 4), ClampY(bottom + 4));
  LineTo(ClampX(tabRight), ClampY(bottom + 4));
  LineTo(ClampX(tabRight), ClampY(bottom + 20));
  LineTo(ClampX(x0 + 4), ClampY(bottom + 20));
  LineTo(ClampX(x0), ClampY(bottom + 16));
  LineTo(ClampX(x0), ClampY(y0 + 4));
  LineTo(ClampX(x0 + 4), ClampY(y0));
}

void DrawScaleMark(uint16_t mask, uint16_t x, uint8_t y, bool upperHalf, uint16_t range, uint16_t value,
                   uint16_t span, uint16_t h) {
  if ((Cfg.E2AlarmEnables & mask) == 0) return;
  Lcd.LineWidth = 1;
  uint32_t position;
  if (!upperHalf) {
    // A scale of no range (an uncalibrated tank, an unset pressure range) has
    // no place for a mark.
    if (range == 0) return;
    position = static_cast<uint32_t>(value) * span / range;
  } else {
    uint32_t half = range / 2u;
    if (half == 0 || value < half) return;
    position = (value - half) * static_cast<uint32_t>(span) / half;
  }
  // A limit beyond the full scale is marked at the scale's end rather than
  // over the neighbouring item.
  if (position > span) position = span;
  Prim.BarValue = static_cast<uint16_t>(position);
  uint16_t markX = static_cast<uint16_t>(x + 3 + position);
  SetGraphCursor(markX, y);
  LineTo(markX, ClampY(y + h + 2));
}

void DrawGaugeSymbol(uint16_t x, uint8_t y, uint16_t h, uint8_t code) {
  Lcd.TextBuffer.clear();
  Lcd.TextBuffer.push(code);
  Lcd.TextBuffer.push(static_cast<uint8_t>(code + 1));
  SetGraphCursor(x, ClampY(y + h + 8));
  DrawGraphText();
}

void DrawRectangle(uint8_t column, uint8_t y, uint16_t w, uint16_t h) {
  const int x0 = column * 8;
  SetGraphCursor(static_cast<uint16_t>(x0), y);
  LineTo(ClampX(x0 + w), y);
  LineTo(ClampX(x0 + w), ClampY(y + h));
  LineTo(static_cast<uint16_t>(x0), ClampY(y + h));
  LineTo(static_cast<uint16_t>(x0), y);
}

// ---------------------------------------------------------------------------
// Sine and cosine

int Sin255(int angle) {
  angle %= 360;
  if (angle < 0) angle += 360;
  int q = angle / 90;
  int r = angle % 90;
  switch (q) {
    case 0: return kSineTable[r];
    case 1: return kSineTable[89 - r];
    case 2: return -kSineTable[r];
    default: return -kSineTable[89 - r];
  }
}

int Cos255(int angle) {
  angle %= 360;
  if (angle < 0) angle += 360;
  int q = angle / 90;
  int r = angle % 90;
  switch (q) {
    case 0: return kSineTable[89 - r];
    case 1: return -kSineTable[r];
    case 2: return -kSineTable[89 - r];
    default: return kSineTable[r];
  }
}

// ---------------------------------------------------------------------------
// Alarms

void SetAlarm(uint16_t mask) {
  if ((Core.AlarmFlags & mask) == 0) Core.AlarmLampRequest |= mask;
  Core.AlarmFlags |= mask;
}

void ClearAlarm(uint16_t mask) {
  Core.AlarmFlags = static_cast<uint16_t>(Core.AlarmFlags & ~mask);
  Core.AlarmLampRequest = static_cast<uint16_t>(Core.AlarmLampRequest & ~mask);
}

}  // namespace kelva
