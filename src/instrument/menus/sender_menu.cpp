// "Sender type selection": the fuel flow sender, tank and range modes, the
// temperature probe types, the oil and fuel pressure senders and the eight
// points of the programmable probe.
#include <cstdint>

#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"

namespace kelva {

using namespace menus;

namespace {

// Bytes of E2ProbeTypes, one per probe input.
constexpr int kProbeChtThermocouple = 0;
// Further indexes into E2ProbeTypes. Each probe line of this menu edits exactly one of these
// bytes, except the 912 line, which writes two.
constexpr int kProbe912ChtA = 4;
constexpr int kProbe912ChtB = 5;
constexpr int kProbeCoolant = 6;
constexpr int kProbeOilTemp = 7;

// Type codes index kProbeNames. Codes 0 and 1 are the thermocouples, and 2..6 are the range cycled
// by the coolant, oil and 912 lines.
constexpr uint8_t kProbeKType = 0;
constexpr uint8_t kProbeJType = 1;
constexpr uint8_t kFirstResistiveProbe = 2;
constexpr uint8_t kLastProbe = 6;

// The order must match the type codes, and ShowProbe passes 7 as the list length.
constexpr Tx kProbeNames[] = {Tx::ProbeKType,        Tx::ProbeJType,        Tx::ProbeStandardNtc, Tx::ProbeKavNtc,
                              Tx::ProbeKavPrecision, Tx::ProbeProgrammable, Tx::ProbeWestach};
constexpr Tx kTankModes[] = {Tx::TankModeLevelSenders, Tx::TankModeTank1Calc, Tx::TankModeTank2Calc};
constexpr Tx kRangeModes[] = {Tx::RangeModeTank1, Tx::RangeModeTank2, Tx::RangeModeBoth};

// Names the type byte of one probe input through kProbeNames.
void ShowProbe(int input) { Put(ListText(kProbeNames, 7, Cfg.E2ProbeTypes[input])); }

// "Flow sender type:" runs Injector L, Turbine, Injector H, Turbine, ...
void ShowFlowSender() {
  if (OptionBit(kOptTurbineSender))
    Put(Tx::FlowTurbine);
  else
    Put(OptionBit(kOptInjectorHigh) ? Tx::FlowInjectorH : Tx::FlowInjectorL);
}
// Starting from L with both bits clear, a press flips the high bit and sets turbine. The next
// press clears turbine, which shows H. Two more presses flip high back and return to L, so the
// line cycles through four steps and the high bit changes only on the way into turbine.
void NextFlowSender() {
  if (OptionBit(kOptTurbineSender)) {
    SetOptionBit(kOptTurbineSender, false);
  } else {
    ToggleOptionBit(kOptInjectorHigh);
    SetOptionBit(kOptTurbineSender, true);
  }
}

void ShowTankMode() { Put(ListText(kTankModes, 3, Cfg.E2TankMode)); }
// CycleCode over 0..2 steps through kTankModes in list order. The range mode below works the same
// way over kRangeModes.
void NextTankMode() { Cfg.E2TankMode = CycleCode(Cfg.E2TankMode, 0, 2); }
void ShowRangeMode() { Put(ListText(kRangeModes, 3, Cfg.E2RangeMode)); }
void NextRangeMode() { Cfg.E2RangeMode = CycleCode(Cfg.E2RangeMode, 0, 2); }

// "CHT thermocouple": K or J type.
void ShowChtThermocouple() { ShowProbe(kProbeChtThermocouple); }
void NextChtThermocouple() {
  uint8_t& type = Cfg.E2ProbeTypes[kProbeChtThermocouple];
  // Any code other than J becomes J, including a resistive code left from another use, and J
  // becomes K, so the line alternates between the two thermocouples.
  type = type == kProbeJType ? kProbeKType : kProbeJType;
}

void ShowCoolantProbe() { ShowProbe(kProbeCoolant); }
// Coolant and oil temperature cycle only the resistive codes 2..6, never the thermocouple types.
void NextCoolantProbe() {
  Cfg.E2ProbeTypes[kProbeCoolant] = CycleCode(Cfg.E2ProbeTypes[kProbeCoolant], kFirstResistiveProbe, kLastProbe);
}
void ShowOilTempProbe() { ShowProbe(kProbeOilTemp); }
void NextOilTempProbe() {
  Cfg.E2ProbeTypes[kProbeOilTemp] = CycleCode(Cfg.E2ProbeTypes[kProbeOilTemp], kFirstResistiveProbe, kLastProbe);
}

// "Oil pressure sender": its resistance range in steps of 50 ohms.
void ShowOilPressSender() {
  // The stored value counts 50-ohm steps, so code 4 shows 200. CycleCode keeps it within 1..20,
  // which is 50..1000.
  Put(Tx::OilSenderResistance);
  PutNumber(Cfg.E2OilPressSender * 50);
}
void NextOilPressSender() { Cfg.E2OilPressSender = CycleCode(Cfg.E2OilPressSender, 1, 20); }

void ShowOilPressMax() { FormatPressure(Cfg.E2OilPressMax); }
// The oil pressure maximum steps within 10..200 and is shown through FormatPressure.
void OilPressMaxUp() { StepClamped(Cfg.E2OilPressMax, 10, 200, true); }
void OilPressMaxDown() { StepClamped(Cfg.E2OilPressMax, 10, 200, false); }


void ShowFuelPressRange() { FormatPressure(Cfg.E2FuelPressRange); }
// The fuel pressure range steps within 10..250.
void FuelPressRangeUp() { StepClamped(Cfg.E2FuelPressRange, 10, 250, true); }
void FuelPressRangeDown() { StepClamped(Cfg.E2FuelPressRange, 10, 250, false); }


// "912/914 CHT type": both CHT inputs of the Rotax 912/914 take one type.
void Show912Cht() { ShowProbe(kProbe912ChtA); }
// Cycles from input A's byte and writes the result to both inputs, so a B byte that differs is
// overwritten on the first press.
void Next912Cht() {
  uint8_t type = CycleCode(Cfg.E2ProbeTypes[kProbe912ChtA], kFirstResistiveProbe, kLastProbe);
  Cfg.E2ProbeTypes[kProbe912ChtA] = type;
  Cfg.E2ProbeTypes[kProbe912ChtB] = type;
}

// "Programmable probe:" entries 12..19: the reading of point k belongs to
// 20 x (k + 1) degrees C. One routine serves the eight lines.
constexpr int kFirstProbePoint = 12;
// Eight point lines at entries 12..19 follow the twelve single entries, which gives the table
// count of 20.
constexpr int kProbePoints = 8;

int PointOf(uint8_t entry) {
  int k = entry - kFirstProbePoint;
  return k >= 0 && k < kProbePoints ? k : 0;
}

void ShowProbePoint() {
  int k = PointOf(Menu.MenuDrawIndex);
  Put(FormatEngineTemp(static_cast<uint16_t>(20 * (k + 1))));
  PutChar(TempUnitSymbol());
  Put(Tx::ProgProbeSeparator);
  Put(FormatInt(Cfg.E2ProgProbeTable[k], 4));
}
// Editing uses the selected line instead of the drawn one, because the steps act on the line in
// edit mode. Readings wrap within 1..4095.
void ProbePointUp() { StepWrapping(Cfg.E2ProgProbeTable[PointOf(Menu.MenuSelectIndex)], 1, 4095, true); }
void ProbePointDown() { StepWrapping(Cfg.E2ProgProbeTable[PointOf(Menu.MenuSelectIndex)], 1, 4095, false); }

// constexpr lets the eight identical entries be built in the table initializer, where they differ
// only by position.
constexpr MenuEntry ProbePointEntry() {
  return {Tx::SendProgProbe, 20, &ShowProbePoint, &EnterEditMode, &ProbePointUp, &ProbePointDown};
}

// The order fixes the menu indexes, and the probe point lines must start at entry 12 for PointOf
// to find their points.
const MenuEntry kSenderEntries[] = {
    {Tx::SendFlowType, 25, &ShowFlowSender, &NextFlowSender, nullptr, nullptr},
    {Tx::SendTankMode, 11, &ShowTankMode, &NextTankMode, nullptr, nullptr},
    {Tx::SendRangeMode, 24, &ShowRangeMode, &NextRangeMode, nullptr, nullptr},
    {Tx::SendChtThermocouple, 21, &ShowChtThermocouple, &NextChtThermocouple, nullptr, nullptr},
    {Tx::SendCoolantProbe, 21, &ShowCoolantProbe, &NextCoolantProbe, nullptr, nullptr},
    {Tx::SendOilTempProbe, 21, &ShowOilTempProbe, &NextOilTempProbe, nullptr, nullptr},
    {Tx::SendOilPressSender, 21, &ShowOilPressSender, &NextOilPressSender, nullptr, nullptr},
    {Tx::SendOilPressMax, 21, &ShowOilPressMax, &EnterEditMode, &OilPressMaxUp, &OilPressMaxDown},
    BitEntry<kOptPressureIncreasing, Tx::PressureInc, Tx::PressureDec>::Entry(Tx::SendPressResistance, 21),
    {Tx::SendFuelPressRange, 21, &ShowFuelPressRange, &EnterEditMode, &FuelPressRangeUp, &FuelPressRangeDown},
    BitEntry<kOptFuelPressOnLevel2, Tx::FuelPortLevel2, Tx::FuelPortCht1>::Entry(Tx::SendFuelPressPort, 21),
    {Tx::Send912Cht, 21, &Show912Cht, &Next912Cht, nullptr, nullptr},
    ProbePointEntry(), ProbePointEntry(), ProbePointEntry(), ProbePointEntry(),
    ProbePointEntry(), ProbePointEntry(), ProbePointEntry(), ProbePointEntry(),
};

}  // namespace

// 20 = 12 single entries + 8 probe points.
const MenuTable kSenderTable = {kSenderEntries, 20, false, Tx::MenuTitleSender};

}  // namespace kelva
