// The engine data unit's raw data: the "Probe trouble shooter" display of
// every input in decimal with the sender voltages and hints, and the
// technical menu's monitor of the raw words and record bytes in hexadecimal.
#include "common/little_endian.h"
#include "hardware/display.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screen_parts.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

namespace {

// Thermocouple 1..12 as the unit delivered it.
uint16_t Thermocouple(int i) {
  if (i <= 4) return Air.EngineInputs[i - 1];
  if (i <= 8) return Air.TcInputs5to8[i - 5];
  return Air.TcInputs9to12[i - 9];
}

uint16_t FuelFlowCount() { return ReadLe16(Mailbox.EngineRecord1 + 1); }

void AppendHex(Text40& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push(static_cast<uint8_t>(kDigits[(value >> shift) & 15]));
}

void AppendBytes(Text40& out, const uint8_t* bytes, int count) {
  for (int i = 0; i < count; ++i) AppendHex(out, bytes[i], 2);
}

void WriteBuffer(uint8_t column, uint8_t line) {
  SetTextCursor(column, line);
  WriteText();
}

void DrawThermocouple(int i) {
  Lcd.TextBuffer.assign(Text(Tx::RawDataTc));
  AppendDecimal(Lcd.TextBuffer, i);
  Lcd.TextBuffer.append(Text(Tx::RawDataTcEquals)).append(FormatInt(Thermocouple(i), 4));
  WriteBuffer(i <= 6 ? 0 : 20, static_cast<uint8_t>(3 + (i - 1) % 6));
}

void DrawSender(uint8_t line, Tx label, uint16_t reading) {
  Lcd.TextBuffer.assign(Text(label)).append(FormatSenderVolts(reading)).append(SenderDiagnosis(reading));
  WriteBuffer(0, line);
}

// One pass of the raw data display: switches between the data and the
// no-data text as the engine data come and go.
void DrawRawData(bool& shown) {
  const bool present = Core.EngineDataTimeout > 0;
  if (present != shown) {
    ClearTextLayer();
    shown = present;
  }
  if (!shown) {
    WriteTextAt(0, 5, Text(Tx::RawDataNoData));
    return;
  }
  WriteTextAt(0, 0, Text(Tx::RawDataTitle));
  Lcd.TextBuffer.assign(Text(Tx::RawDataRpm)).append(FormatInt(Air.RpmPeriod, 5));
  WriteBuffer(0, 2);
  for (int i = 1; i <= 12; ++i) DrawThermocouple(i);
  DrawSender(11, Tx::RawDataCht1, Air.EngineInputs[5]);
  DrawSender(12, Tx::RawDataCht2, Air.EngineInputs[10]);
  DrawSender(13, Tx::RawDataOilTemp, Air.EngineInputs[4]);
  DrawSender(14, Tx::RawDataOilPress, Air.EngineInputs[6]);
  DrawSender(15, Tx::RawDataLevel1, Air.EngineInputs[7]);
  DrawSender(16, Tx::RawDataLevel2, Air.FuelLevel2Reading);
  Lcd.TextBuffer.assign(Text(Tx::RawDataFlow)).append(FormatInt(FuelFlowCount(), 5));
  WriteBuffer(0, 17);
}

void DrawEngineUnitData() {
  Text40& t = Lcd.TextBuffer;
  WriteTextAt(0, 0, Text(Tx::KoruDataTitle));
  t.assign(Text(Tx::KoruDataRevs));
  AppendHex(t, Air.RpmPeriod, 4);
  t.append(Text(Tx::KoruDataEgt));
  for (int k = 0; k < 4; ++k) {
    AppendHex(t, Air.EngineInputs[k], 4);
    t.push(' ');
  }
  WriteBuffer(0, 1);
  t.assign(Text(Tx::KoruDataOilTemp));
  AppendHex(t, Air.EngineInputs[4], 4);
  t.append(Text(Tx::KoruDataWater));
  AppendHex(t, Air.EngineInputs[5], 4);
  t.append(Text(Tx::KoruDataOilPress));
  AppendHex(t, Air.EngineInputs[6], 4);
  t.append(Text(Tx::KoruDataLevel));
  AppendHex(t, Air.EngineInputs[7], 4);
  WriteBuffer(0, 2);
  // Words 8 and 9 of the inputs record carry the unit's supply voltage and
  // internal temperature readings.
  t.assign(Text(Tx::KoruDataVolt));
  AppendHex(t, Air.EngineInputs[8], 4);
  t.append(Text(Tx::KoruDataInternal));
  AppendHex(t, Air.EngineInputs[9], 4);
  t.append(Text(Tx::KoruDataWater2));
  AppendHex(t, Air.EngineInputs[10], 4);
  WriteBuffer(0, 3);
  t.assign(Text(Tx::KoruDataTimeout));
  AppendHex(t, Core.EngineDataTimeout, 2);
  WriteBuffer(0, 4);
  // The records as they arrived (the type byte is 0 once taken over).
  t.clear();
  AppendBytes(t, Mailbox.EngineRecord2, 20);
  WriteBuffer(0, 5);
  t.assign(Text(Tx::KoruDataFlow));
  AppendBytes(t, Mailbox.EngineRecord1, sizeof(Mailbox.EngineRecord1));
  WriteBuffer(0, 6);
  t.assign(Text(Tx::KoruDataRevBlock));
  AppendBytes(t, Mailbox.EngineRecord3, sizeof(Mailbox.EngineRecord3));
  WriteBuffer(0, 7);
  t.assign(Text(Tx::KoruDataExtra));
  AppendBytes(t, Mailbox.EngineRecord4, sizeof(Mailbox.EngineRecord4));
  WriteBuffer(0, 8);
  t.assign(Text(Tx::KoruDataExtra));
  AppendBytes(t, Mailbox.EngineRecord5, sizeof(Mailbox.EngineRecord5));
  WriteBuffer(0, 9);
}

}  // namespace

Text40 FormatSenderVolts(uint16_t reading) {
  Text40 out = FormatInt(reading, 5);
  // Hundredths of a volt at a 5-volt full scale of 4095.
  Text40 volts;
  AppendDecimal(volts, uint32_t{reading} * 16u / 131u);
  while (volts.size() < 3) volts.insert(0, '0');
  volts.insert(1, '.');
  out.push(' ').append(volts).append(Text(Tx::SenderVoltUnit));
  out.truncate(11);
  return out;
}

std::string_view SenderDiagnosis(uint16_t reading) {
  static constexpr std::string_view kBlanks = "                    ";
  if (reading < 5) return Text(Tx::SenderShortToGround);
  if (reading > 4000) return Text(Tx::SenderNothingConnected);
  return kBlanks;
}

void ShowEngineUnitRawData() {
  ClearTextLayer();
  Lcd.DoubleHeight = 0;
  bool shown = false;
  DrawRawData(shown);
  for (;;) {
    if (MenuServiceStep()) {
      if (Core.KeyCode != kKeyNone) break;
    } else {
      DrawRawData(shown);
    }
    if (Core.StopRequest) break;
  }
  // The menu draws itself again even when no key ended the screen.
  Menu.MenuRedraw = 1;
}

void ShowEngineUnitData() {
  ClearTextLayer();
  Lcd.DoubleHeight = 0;
  DrawEngineUnitData();
  for (;;) {
    if (MenuServiceStep()) {
      if (Core.KeyCode != kKeyNone) return;
    } else {
      DrawEngineUnitData();
    }
    if (Core.StopRequest) return;
  }
}

}  // namespace kelva
