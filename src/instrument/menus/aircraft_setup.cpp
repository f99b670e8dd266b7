// The aircraft setup screen of the main menu: date and time, the Hobbs
// meter, the maintenance hours and the registration, edited field by field
// under a frame. Next and Prev move the frame, Select jumps to the next line,
// + and - change the framed field, Menu stores the registration and leaves.
#include <cstdint>

#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screens.h"
#include "text/texts.h"

namespace kelva {

namespace {

struct AircraftField {
  uint8_t line;    // frame position and width (DrawFieldFrame)
  uint8_t column;
  uint8_t length;
  uint8_t min;     // range of the value
  uint8_t max;
};

constexpr int kAircraftFields = 15;
constexpr int kLastTimeField = 4;
constexpr int kMaintHoursField = 8;
constexpr int kFirstRegistrationField = 9;
constexpr int kRegistrationLength = 6;
constexpr uint8_t kFirstCharacter = 32;
constexpr uint8_t kLastCharacter = 127;
constexpr int kRegistrationField = 9;  // settings field of E2Registration

static_assert(sizeof(ShortString<kRegistrationLength>) == 7, "length byte and six characters");

constexpr AircraftField kAircraftFieldTable[kAircraftFields] = {
    {4, 15, 3, 0, 99},   // year
    {4, 18, 3, 1, 12},   // month
    {4, 21, 3, 1, 31},   // day
    {4, 24, 3, 0, 23},   // hour
    {4, 27, 3, 0, 59},   // minute
    {6, 17, 3, 0, 99},   // Hobbs hundreds
    {6, 20, 3, 0, 99},   // Hobbs hours
    {6, 22, 3, 0, 59},   // Hobbs minutes
    {8, 19, 4, 0, 250},  // maintenance hours
    {10, 24, 1, kFirstCharacter, kLastCharacter},  // registration characters 1..6
    {10, 25, 1, kFirstCharacter, kLastCharacter},
    {10, 26, 1, kFirstCharacter, kLastCharacter},
    {10, 27, 1, kFirstCharacter, kLastCharacter},
    {10, 28, 1, kFirstCharacter, kLastCharacter},
    {10, 29, 1, kFirstCharacter, kLastCharacter},
};

uint8_t& FieldValue(int field) {
  switch (field) {
    case 0: return Flight.YearHigh;
    case 1: return Flight.ClockMonth;
    case 2: return Flight.ClockDay;
    case 3: return Flight.ClockHour;
    case 4: return Flight.ClockMinute;
    case 5: return Flight.HobbsHundreds;
    case 6: return Flight.HobbsHours;
    case 7: return Flight.HobbsMinutes;
    case 8: return Flight.MaintHours;
    default: return Cfg.E2Registration.chars[field - kFirstRegistrationField];
  }
}

void DrawFrame(uint8_t pen) {
  const AircraftField& f = kAircraftFieldTable[Core.ScreenCursor];
  Lcd.PenOn = pen;
  DrawFieldFrame(f.line, f.column, f.length);
}

void Draw() {
  ClearTextLayer();
  WriteTextAt(13, 0, Text(Tx::AircraftTitle));
  Text40& t = Lcd.TextBuffer;

  t.assign(Text(Tx::AircraftDateTime));
  t.append(TwoDigits(Flight.YearHigh)).push('/').append(TwoDigits(Flight.ClockMonth)).push('/');
  t.append(TwoDigits(Flight.ClockDay)).push(' ');
  t.append(TwoDigits(Flight.ClockHour)).push(':').append(TwoDigits(Flight.ClockMinute));
  SetTextCursor(1, 4);
  WriteText();

  t.assign(Text(Tx::AircraftHobbs));
  t.append(TwoDigits(Flight.HobbsHundreds)).append(TwoDigits(Flight.HobbsHours));
  t.append(TimeSeparator()).append(FormatMinutes(Flight.HobbsMinutes));
  SetTextCursor(1, 6);
  WriteText();

  t.assign(Text(Tx::AircraftMaintenance));
  t.append(FormatInt(Flight.MaintHours, 3));
  SetTextCursor(1, 8);
  WriteText();

  t.assign(Text(Tx::AircraftRegistration));
  for (int i = 0; i < kRegistrationLength; ++i) t.push(Cfg.E2Registration.chars[i]);
  SetTextCursor(1, 10);
  WriteText();

  DrawFrame(1);
}

// All six characters are edited and shown; characters past a shorter
// registration, and codes the font cannot show as text (an erased or foreign
// settings image), start as blanks.
void PrepareRegistration() {
  ShortString<kRegistrationLength>& r = Cfg.E2Registration;
  for (int i = 0; i < kRegistrationLength; ++i)
    if (i >= r.length || r.chars[i] < kFirstCharacter || r.chars[i] > kLastCharacter) r.chars[i] = ' ';
}

void StepCharacter(uint8_t& c, uint8_t key) {
  if (key == kKeyPlus)
    c = c >= kLastCharacter || c < kFirstCharacter ? kFirstCharacter : static_cast<uint8_t>(c + 1);
  else if (key == kKeyMinus)
    c = c <= kFirstCharacter || c > kLastCharacter ? kLastCharacter : static_cast<uint8_t>(c - 1);
}

// The edited date and time go to the clock chip (the year's two lowest bits
// ride in the day register) and are read back at once.
void WriteClock() {
  const uint8_t registers[5] = {
      ToBcd(Flight.ClockSecond),
      ToBcd(Flight.ClockMinute),
      ToBcd(Flight.ClockHour),
      static_cast<uint8_t>(ToBcd(Flight.ClockDay) | ((Flight.YearHigh & 3) << 6)),
      ToBcd(Flight.ClockMonth),
  };
  ClockWrite(registers, 2, 5);
  ReadClockTime();
  StoreQnhRecord();
}

void AdjustField(int field, uint8_t key) {
  if (field >= kFirstRegistrationField) {
    StepCharacter(FieldValue(field), key);
    return;
  }
  const AircraftField& f = kAircraftFieldTable[field];
  AdjustByteByKey(FieldValue(field), f.min, f.max);
  if (field <= kLastTimeField) {
    WriteClock();
  } else {
    if (field == kMaintHoursField) Flight.MaintMinutes = 59;
    Flight.EngineMinuteFlag = 1;  // the engine time record is stored next pass
  }
}

}  // namespace

void RunAircraftSetup() {
  ClearScreen();
  Core.HalfSecondCount = 0;
  Core.ScreenCursor = 0;
  Core.FlightScreenActive = 0;
  Lcd.DoubleHeight = 1;
  Lcd.InverseText = 0;
  PrepareRegistration();
  for (;;) {
    Draw();
    uint8_t key = kKeyNone;
    while (key == kKeyNone) {
      if (MenuServiceStep()) key = Core.KeyCode;
      if (key == kKeyNone && MenusMustClose()) {
        // Idle time-out or closing: the registration waits for the next
        // store of all settings.
        DrawFrame(0);
        return;
      }
    }
    Core.HalfSecondCount = 0;
    DrawFrame(0);
    uint8_t& cursor = Core.ScreenCursor;
    switch (key) {
      case kKeyMenu:
        Cfg.E2Registration.length = kRegistrationLength;
        E2StoreField(kRegistrationField, &Cfg.E2Registration, sizeof Cfg.E2Registration);
        Host().PumpMessages();
        return;  // KeyCode stays set: the menu consumes it
      case kKeySelect: {
        const uint8_t line = kAircraftFieldTable[cursor].line;
        do {
          cursor = static_cast<uint8_t>(cursor + 1 < kAircraftFields ? cursor + 1 : 0);
        } while (kAircraftFieldTable[cursor].line == line);
        break;
      }
      case kKeyNext:
        cursor = static_cast<uint8_t>(cursor + 1 < kAircraftFields ? cursor + 1 : 0);
        break;
      case kKeyPrev:
        cursor = static_cast<uint8_t>(cursor > 0 ? cursor - 1 : kAircraftFields - 1);
        break;
      case kKeyPlus:
      case kKeyMinus:
        AdjustField(cursor, key);
        break;
      default:
        break;
    }
  }
}

}  // namespace kelva
