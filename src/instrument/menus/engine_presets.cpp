// The engine preset tables. Each engine choice lists its recommended limits
// and where its engine items go on page 1; the page-2 preset carries the same
// settings with the engine block mirrored to the left side of the screen
// (page 1 keeps the left side for the flight readouts, page 2 the right side,
// as the factory layout does). The records themselves are built from these
// tables while compiling.
#include "instrument/menus/engine_presets.h"

namespace kelva {

namespace {

// Where one engine item goes: shown at column X and pixel row Y (variant 0),
// or hidden.
struct Place {
  bool shown;
  uint8_t x;
  uint8_t y;
};
constexpr Place At(uint8_t x, uint8_t y) { return Place{true, x, y}; }
constexpr Place kOff{false, 0, 0};

// One place per engine item, in kEngineItemOrder:
//   EGT, CHT, RPM, coolant, oil temp, oil press, manifold, fuel flow, tank 1, tank 2, fuel press.
struct EngineLayout {
  Place place[kEngineItemCount];
};

// The limits that differ between the engines.
struct EngineLimits {
  uint8_t egtChannels;
  uint8_t chtChannels;  // 13: the two Rotax 912 NTC head probes
  uint16_t egtAlarm;
  uint16_t chtAlarm;
  uint8_t revPulses;  // rev counter pulses per 10 revolutions
};

struct EngineChoice {
  Tx name;
  bool hasSettings;
  EngineLimits limits;
  EngineLayout page1;
};

// Page-1 layouts. The engine block fills the lower right of the screen: tank
// and fuel flow gauges (with the oil pressure above them) from column 11, RPM
// with the liquid or oil temperature above it from column 21, EGT and CHT
// from column 30. The Rotax 503 has the instrument's recommended places
// (its EGT, RPM and fuel flow reach past the last row and are lifted onto
// it by the clamp that follows every preset); the others are placed so that
// every item's extent lies on the screen beside its neighbours'.
constexpr EngineLayout kTwoStrokeLayout = {{
    At(30, 204), At(30, 162), At(21, 165), kOff, kOff, kOff, kOff, At(11, 212), At(11, 146), At(11, 179), kOff}};
constexpr EngineLayout kTwoStrokeWaterLayout = {{
    At(30, 202), kOff, At(21, 164), At(21, 132), kOff, kOff, kOff, At(11, 209), At(11, 147), At(11, 178), kOff}};
constexpr EngineLayout kTwoStrokeChtWaterLayout = {{
    At(30, 202), At(30, 162), At(21, 164), At(21, 132), kOff, kOff, kOff, At(11, 209), At(11, 147), At(11, 178),
    kOff}};
constexpr EngineLayout kFourStroke2Layout = {{
    At(30, 202), At(30, 162), At(21, 164), kOff, At(21, 132), At(11, 116), kOff, At(11, 209), At(11, 147),
    At(11, 178), kOff}};
constexpr EngineLayout kRotax912Egt4Layout = {{
    At(30, 186), At(30, 146), At(21, 164), kOff, At(21, 132), At(11, 116), kOff, At(11, 209), At(11, 147),
    At(11, 178), kOff}};
constexpr EngineLayout kFourStroke4Layout = {{
    At(30, 186), At(30, 130), At(21, 164), kOff, At(21, 132), At(11, 116), kOff, At(11, 209), At(11, 147),
    At(11, 178), kOff}};
// Six channels each: the CHT gauge reaches up beside the flight instruments.
constexpr EngineLayout kFourStroke6Layout = {{
    At(30, 170), At(30, 98), At(21, 164), kOff, At(21, 132), At(11, 116), kOff, At(11, 209), At(11, 147),
    At(11, 178), kOff}};
constexpr EngineLayout kNoEngineItems = {{kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff, kOff}};

constexpr EngineChoice kChoices[kEngineChoiceCount] = {
    {Tx::EngineRotax503, true, {2, 2, 650, 250, 60}, kTwoStrokeLayout},
    {Tx::EngineRotax582Wt, true, {2, 2, 650, 150, 60}, kTwoStrokeWaterLayout},
    {Tx::EngineRotax582ChtWt, true, {2, 2, 650, 150, 60}, kTwoStrokeChtWaterLayout},
    {Tx::EngineRotax912Egt2, true, {2, 13, 850, 135, 60}, kFourStroke2Layout},
    {Tx::EngineRotax912Egt4, true, {4, 13, 850, 135, 60}, kRotax912Egt4Layout},
    {Tx::EngineFourStroke2, true, {2, 2, 850, 135, 10}, kFourStroke2Layout},
    {Tx::EngineFourStroke4, true, {4, 4, 850, 135, 10}, kFourStroke4Layout},
    {Tx::EngineFourStroke6, true, {6, 6, 850, 250, 10}, kFourStroke6Layout},
    {Tx::EngineHideAll, false, {0, 0, 0, 0, 0}, kNoEngineItems},
};

// Limits every engine shares.
constexpr uint8_t kOilPressLow = 20;
constexpr uint8_t kOilPressHigh = 80;
constexpr uint16_t kOilTempLow = 80;
constexpr uint16_t kOilTempHigh = 135;
constexpr uint8_t kCoolantLow = 55;
constexpr uint8_t kCoolantHigh = 85;
constexpr uint8_t kProbeTypes[8] = {0, 0, 0, 0, 2, 2, 3, 2};
constexpr uint8_t kOilPressSender = 4;

// Width in columns of an engine item at variant 0 (EGT and CHT are 80
// pixels wide, the others 60 to 64).
constexpr uint8_t ItemColumns(uint8_t item) { return item == 3 || item == 4 ? 10 : 8; }

constexpr EnginePreset MakePreset(const EngineChoice& choice, int page) {
  EnginePreset preset{};
  preset.flag = choice.hasSettings ? 1 : 0;
  if (choice.hasSettings) {
    const EngineLimits& l = choice.limits;
    uint8_t* s = preset.settings;
    int n = 0;
    s[n++] = l.egtChannels;
    s[n++] = l.chtChannels;
    s[n++] = static_cast<uint8_t>(l.egtAlarm & 0xFF);
    s[n++] = static_cast<uint8_t>(l.egtAlarm >> 8);
    s[n++] = static_cast<uint8_t>(l.chtAlarm & 0xFF);
    s[n++] = static_cast<uint8_t>(l.chtAlarm >> 8);
    s[n++] = kOilPressLow;
    s[n++] = kOilPressHigh;
    s[n++] = static_cast<uint8_t>(kOilTempLow & 0xFF);
    s[n++] = static_cast<uint8_t>(kOilTempLow >> 8);
    s[n++] = static_cast<uint8_t>(kOilTempHigh & 0xFF);
    s[n++] = static_cast<uint8_t>(kOilTempHigh >> 8);
    s[n++] = kCoolantLow;
    s[n++] = kCoolantHigh;
    s[n++] = l.revPulses;
    for (uint8_t probe : kProbeTypes) s[n++] = probe;
    s[n++] = kOilPressSender;
  }
  uint8_t* p = preset.script;
  int n = 0;
  p[n++] = kEngineItemCount;
  for (int i = 0; i < kEngineItemCount; ++i) {
    const uint8_t item = kEngineItemOrder[i];
    const Place& place = choice.page1.place[i];
    p[n++] = item;
    p[n++] = place.shown ? 1 : 0;  // shown, variant 0
    if (place.shown) {
      p[n++] = page == 1 ? place.x : static_cast<uint8_t>(40 - place.x - ItemColumns(item));
      p[n++] = place.y;
    }
  }
  p[n++] = 255;  // no label list
  return preset;
}

struct PresetPair {
  EnginePreset page[2];
};

constexpr PresetPair MakePair(const EngineChoice& choice) { return {{MakePreset(choice, 1), MakePreset(choice, 2)}}; }

constexpr PresetPair kPresets[kEngineChoiceCount] = {
    MakePair(kChoices[0]), MakePair(kChoices[1]), MakePair(kChoices[2]), MakePair(kChoices[3]), MakePair(kChoices[4]),
    MakePair(kChoices[5]), MakePair(kChoices[6]), MakePair(kChoices[7]), MakePair(kChoices[8]),
};

}  // namespace

const EnginePreset& EnginePresetFor(int choice, int page) {
  if (choice < 0 || choice >= kEngineChoiceCount) choice = kHideAllEngineItems;
  return kPresets[choice].page[page == 2 ? 1 : 0];
}

Tx EngineChoiceName(int choice) {
  if (choice < 0 || choice >= kEngineChoiceCount) choice = kHideAllEngineItems;
  return kChoices[choice].name;
}

}  // namespace kelva
