// The attitude/heading sensor screens of the horizon and compass menus:
// deviation compensation and its clearing, the bump and slew factors and the
// inclination measurement. They wait with fast passes only (no half-second
// update runs while they are open) and end in a command to the sensor.
#include <cstdint>

#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/sensor_commands.h"
#include "instrument/menus/setup_screens.h"
#include "text/texts.h"

namespace kelva {

namespace {

constexpr int kFactorChoices = 5;
constexpr uint16_t kFactors[kFactorChoices] = {50, 100, 200, 300, 500};
// The screens keep no record of the last choice: they open on the middle
// one, two presses at most from any other and never an extreme by default.
constexpr uint8_t kFirstChoice = 2;
constexpr Tx kBumpNames[kFactorChoices] = {Tx::BumpLowest, Tx::BumpLow, Tx::BumpMedium, Tx::BumpHigh,
                                           Tx::BumpHighest};
constexpr Tx kSlewNames[kFactorChoices] = {Tx::SlewLowest, Tx::SlewLow, Tx::SlewMedium, Tx::SlewHigh,
                                           Tx::SlewHighest};

constexpr int kInclinationPasses = 10000;
// Timer ticks of the pause after the waiting note.
constexpr uint32_t kPauseTicks = 2;

// Fast passes until a key arrives; none when the program is closing.
uint8_t FastPassKey() {
  for (;;) {
    FastPass();
    if (Core.KeyCode != kKeyNone) return Core.KeyCode;
    if (Core.StopRequest) return kKeyNone;
  }
}

void StartScreen() {
  ClearScreen();
  Lcd.DoubleHeight = 1;
  Lcd.InverseText = 0;
}

void WriteValue(uint8_t line, Tx label, int32_t value) {
  Text40& t = Lcd.TextBuffer;
  t.assign(Text(label));
  t.append(FormatInt6(value, 6));
  SetTextCursor(0, line);
  WriteText();
}

void DrawMagnetometer() {
  const SensorReportState& s = SensorReport;
  WriteValue(8, Tx::DeviationEw, s.EastWest);
  WriteValue(10, Tx::DeviationNs, s.NorthSouth);
  if (s.VerticalAxis) WriteValue(12, Tx::DeviationZ, s.Vertical);
  WriteValue(14, Tx::DeviationEwMax, s.EastWestMax);
  WriteValue(16, Tx::DeviationEwMin, s.EastWestMin);
  WriteValue(18, Tx::DeviationNsMax, s.NorthSouthMax);
  WriteValue(20, Tx::DeviationNsMin, s.NorthSouthMin);
  if (s.VerticalAxis) {
    WriteValue(22, Tx::DeviationZMin, s.VerticalMin);
    WriteValue(24, Tx::DeviationZMax, s.VerticalMax);
  }
}

void ChooseFactor(const Tx (&names)[kFactorChoices], void (*send)(uint16_t)) {
  uint8_t choice = kFirstChoice;
  for (;;) {
    StartScreen();
    for (int i = 0; i < kFactorChoices; ++i) {
      Lcd.InverseText = i == choice ? 1 : 0;
      WriteTextAt(10, static_cast<uint8_t>(2 * i), Text(names[i]));
    }
    Lcd.InverseText = 0;
    switch (FastPassKey()) {
      case kKeyNone:
        return;  // the program is closing
      case kKeyNext:
        if (choice < kFactorChoices - 1) ++choice;
        break;
      case kKeyPrev:
        if (choice > 0) --choice;
        break;
      case kKeySelect:
        send(kFactors[choice]);
        return;
      default:
        break;  // only Select leaves; other keys redraw
    }
  }
}

// Fast passes for a short while after the waiting note; false when a key
// (or closing) ends the screen meanwhile.
bool InclinationPause() {
  const uint32_t start = Core.TimerTicks;
  while (Core.TimerTicks - start < kPauseTicks) {
    FastPass();
    if (Core.KeyCode != kKeyNone || Core.StopRequest) return false;
  }
  return true;
}

}  // namespace

void RunDeviationCompensation() {
  StartScreen();
  WriteTextAt(0, 0, Text(Tx::DeviationProceed));
  WriteTextAt(0, 3, Text(Tx::DeviationPlusToStart));
  WriteTextAt(0, 5, Text(Tx::DeviationOtherCancels));
  if (FastPassKey() != kKeyPlus) return;

  StartScreen();
  WriteTextAt(0, 0, Text(Tx::DeviationTurn));
  WriteTextAt(0, 2, Text(Tx::DeviationTwice));
  WriteTextAt(0, 5, Text(Tx::DeviationPlusWhenDone));
  SendDeviationStart();
  for (;;) {
    FastPass();
    if (Core.KeyCode == kKeyPlus) {
      SendDeviationDone();
      return;
    }
    if (Core.KeyCode != kKeyNone || Core.StopRequest) {
      SendDeviationCancel();
      return;
    }
    // The half-second update does not run here; its flag only paces the
    // readings.
    if (Core.HalfSecondFlag) {
      Core.HalfSecondFlag = 0;
      DrawMagnetometer();
    }
  }
}

void ClearDeviation() {
  StartScreen();
  WriteTextAt(0, 0, Text(Tx::ClearDeviationPlus));
  WriteTextAt(0, 2, Text(Tx::ClearDeviationZero));
  WriteTextAt(0, 5, Text(Tx::ClearDeviationCancel));
  if (FastPassKey() == kKeyPlus) SendDeviationClear();
}

void ChooseBumpFactor() { ChooseFactor(kBumpNames, &SendBumpFactor); }
void ChooseSlewFactor() { ChooseFactor(kSlewNames, &SendSlewFactor); }

void MeasureInclination() {
  SensorReport.InclinationReady = 0;
  for (;;) {
    StartScreen();
    WriteTextAt(5, 10, Text(Tx::InclinationWaiting));
    if (!InclinationPause()) return;
    for (int pass = 0; pass < kInclinationPasses; ++pass) {
      FastPass();
      if (Core.KeyCode != kKeyNone || Core.StopRequest) return;
      if (SensorReport.InclinationReady) {
        ClearScreen();
        Text40& t = Lcd.TextBuffer;
        t.assign(Text(Tx::InclinationIs));
        t.append(FormatFixed(SensorReport.Inclination)).append(Text(Tx::InclinationDegrees));
        SetTextCursor(6, 10);
        WriteText();
        FastPassKey();
        return;
      }
    }
  }
}

}  // namespace kelva
