// The main window's behaviour without any toolkit: start-up (FormCreate),
// switching on (Button1Click), the 25 ms timer (Timer1Timer), the bezel key
// shapes (Shape6MouseDown/Up), the menu entries that are not owned by another
// window, and the close sequence (FormCloseQuery). The Qt window and the
// headless runner both forward their events here.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

enum class MouseButton { Left, Right, Middle };

struct MainFormState {
  uint8_t SimulationRunning = 0;
  uint16_t HostTickCount = 0;
  uint8_t ComPort = 1;
  uint8_t UsbActive = 0;
  bool DevelopmentMenuVisible = false;
  std::string Caption;
  bool Closed = false;  // FormCloseQuery has run
  bool IniBlocked = false;  // sm.ini could not be read: it is not written
};
extern MainFormState MainForm;

void ResetMainForm();

// Start-up sequence of the main window (and the sensor windows' slider
// positions from sm.ini). ExeFolder must be set in the host before.
void FormCreate();
// "Switch Kelva Solvane QT on": runs the instrument until the window closes.
void Button1Click();
// One tick of Timer1 (25 ms).
void Timer1Timer();
// The bezel key shapes; tag 0..7 is the key number.
void Shape6MouseDown(int tag, MouseButton button);
void Shape6MouseUp(int tag, MouseButton button);
// Close sequence: stop request, a layout changed in the move mode stored,
// RTC.ram and sm.ini written.
void FormCloseQuery();

// The shapes of the eight bezel keys in the 617 x 425 bezel picture.
struct KeyShape {
  const char* name;  // "Shape6".."Shape9", "Shape2".."Shape5"
  int tag;
  int left;
  int top;
};
constexpr int kKeyShapeWidth = 57;
constexpr int kKeyShapeHeight = 49;
extern const KeyShape kKeyShapes[8];

// Geometry of the main window.
constexpr int kBezelWidth = 617;
constexpr int kBezelHeight = 425;
constexpr int kClientWidth = 615;
constexpr int kClientHeight = 426;
constexpr int kLcdLeft = 147;
constexpr int kLcdTop = 88;
constexpr int kLampLeft = 512;
constexpr int kLampTop = 56;
constexpr int kLampWidth = 33;
constexpr int kLampHeight = 25;

}  // namespace kelva
