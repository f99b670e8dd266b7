/*
 * Maps each named window control to what setting or clicking it does, so a caller can drive a
 * window by name without a toolkit. FindFormControl walks kFormControls for an exact name and
 * returns that row; the caller then calls its set function with the row's index and a value, or
 * its click function with the index. Slider setters clamp into the slider's range and store the
 * position straight into the shared sensor state. Other rows hand off to the window's own
 * handlers.
 */
#include "shell/forms/form_controls.h"

#include "devtools/view_ram.h"
#include "hardware/analog_inputs.h"
#include "hardware/host_port.h"
#include "link/firmware_update.h"
#include "shell/forms/sensor_forms.h"
#include "shell/forms/designer_form.h"
#include "shell/forms/port_dialog.h"

namespace kelva {
namespace {

// Checks lo first, so a value below lo gives lo even when hi is smaller than lo.
int32_t Clamp(int32_t value, int32_t lo, int32_t hi) { return value < lo ? lo : (value > hi ? hi : value); }

// TForm3: the engine data unit window; index = slider number - 1.
bool SetForm3Slider(int index, int32_t value) {
  // For example, a value of -5 stores 0, and a value above Form3SliderMax(index) stores that
  // maximum. A slider position is never refused, so the setter always returns true.
  Sensors.Form3ScrollBar[index] = Clamp(value, 0, Form3SliderMax(index));
  return true;
}

// TForm4: the pressure sensor window; index = slider number - 1.
bool SetForm4Slider(int index, int32_t value) {
  // Both TForm4 sliders share one maximum, kPressureSliderMax.
  Adc.PressureSlider[index] = Clamp(value, 0, kPressureSliderMax);
  return true;
}

// TForm8: the panel designer.
bool SetForm8ListBox1(int, int32_t value) { return SelectListBox1Line(value); }
// The row's index is ignored; the result comes from the designer handler, so a line or choice it
// rejects gives false.
bool SetForm8RadioGroup1(int, int32_t value) { return SelectRadioGroup1Choice(value); }
void ClickForm8Button1(int) { Form8Button1Click(); }
void ClickForm8Button2(int) { Form8Button2Click(); }

}  // namespace

// The index rules differ by window. TForm3 and TForm4 rows use slider number - 1, while TForm5
// sliders and TForm6 radio buttons pass the control's own number, starting at 1. A row with set
// nullptr takes no value, and one with click nullptr cannot be clicked.
const FormControl kFormControls[] = {
    {"TForm3.ScrollBar1", 0, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar2", 1, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar3", 2, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar4", 3, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar5", 4, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar6", 5, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar7", 6, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar8", 7, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar9", 8, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar10", 9, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar11", 10, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar12", 11, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar13", 12, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar14", 13, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar15", 14, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar16", 15, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar17", 16, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar18", 17, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar19", 18, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar20", 19, &SetForm3Slider, nullptr},
    {"TForm3.ScrollBar21", 20, &SetForm3Slider, nullptr},
    {"TForm3.Button1", 0, nullptr, [](int) { Form3Button1Click(); }},
    {"TForm4.ScrollBar1", 0, &SetForm4Slider, nullptr},
    {"TForm4.ScrollBar2", 1, &SetForm4Slider, nullptr},
    {"TForm5.ScrollBar1", 1, &Form5ScrollBarChange, nullptr},
    {"TForm5.ScrollBar2", 2, &Form5ScrollBarChange, nullptr},
    {"TForm5.ScrollBar3", 3, &Form5ScrollBarChange, nullptr},
    {"TForm5.ScrollBar4", 4, &Form5ScrollBarChange, nullptr},
    {"TForm5.ScrollBar5", 5, &Form5ScrollBarChange, nullptr},
    {"TForm5.Button1", 0, nullptr, [](int) { Form5Button1Click(); }},
    {"TForm8.ListBox1", 0, &SetForm8ListBox1, nullptr},
    {"TForm8.RadioGroup1", 0, &SetForm8RadioGroup1, nullptr},
    {"TForm8.Button1", 0, nullptr, &ClickForm8Button1},
    {"TForm8.Button2", 0, nullptr, &ClickForm8Button2},
    {"TForm6.RadioButton1", 1, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton2", 2, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton3", 3, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton4", 4, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton5", 5, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton6", 6, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton7", 7, nullptr, &Form6RadioButtonClick},
    {"TForm6.RadioButton8", 8, nullptr, &Form6RadioButtonClick},
    {"TForm6.BitBtn1", 0, nullptr, [](int) { Form6BitBtn1Click(); }},
    {"TForm6.BitBtn2", 0, nullptr, [](int) { Form6BitBtn2Click(); }},
    {"TForm9.Button1", 0, nullptr, [](int) { Form9Button1Click(); }},
    // A disabled button takes no click.
    {"TForm7.Button1", 0, nullptr, [](int) { if (Updater.Button1Enabled) Form7Button1Click(); }},
    {"TForm7.Button2", 0, nullptr, [](int) { if (Updater.Button2Enabled && Updater.Button2Visible) Form7Button2Click(); }},
    // The window's close button.
    {"TForm7.Close", 0, nullptr, [](int) {
       // Hides the host window before running the form's close handler.
       Host().HideWindow(HostWindow::FirmwareUpdate);
       Form7FormClose();
     }},
};
// Derived from the array itself, so adding or removing a row updates the count without further
// edits.
const int kFormControlCount = sizeof(kFormControls) / sizeof(kFormControls[0]);

const Image2MouseHandler kImage2Mouse = &Image2Mouse;

// Linear search, comparing names exactly with case counting; when two rows share a name, the first
// one wins.
const FormControl* FindFormControl(std::string_view name) {
  for (int i = 0; i < kFormControlCount; ++i)
    if (name == kFormControls[i].name) return &kFormControls[i];
  return nullptr;
}

}  // namespace kelva
