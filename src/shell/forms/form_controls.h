// Named controls of the host windows, without any toolkit: "TForm4.ScrollBar1"
// and the like mapped to what moving or clicking that control does. The
// headless runner's "set" and "click" commands go through this table, and a
// window view may use it to forward its own events. A control whose window
// behaviour is not built yet simply has no row.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/forms/main_form.h"

namespace kelva {

// Sets a slider position, list index or radio index. Slider positions are
// clamped to the slider's range; false when the value cannot be taken (an
// index beyond a list).
using ControlSetter = bool (*)(int index, int32_t value);
// Clicks a button.
using ControlClick = void (*)(int index);

struct FormControl {
  const char* name;    // "TForm3.ScrollBar1"
  int index;           // passed to the functions (e.g. the slider number)
  ControlSetter set;   // nullptr: the control takes no value
  ControlClick click;  // nullptr: the control cannot be clicked
};

extern const FormControl kFormControls[];
extern const int kFormControlCount;

// The control with this name, or nullptr.
const FormControl* FindFormControl(std::string_view name);

// Mouse events on the LCD's graphics picture (Image2), picture coordinates
// (LCD pixel + 5). They belong to the panel designer.
enum class MouseAction { Down, Move, Up };
using Image2MouseHandler = void (*)(MouseAction action, MouseButton button, int x, int y);
// nullptr while no window handles them.
extern const Image2MouseHandler kImage2Mouse;

}  // namespace kelva
