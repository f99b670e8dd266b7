// The main window's side of the link to a real instrument: which device
// stands for each COM port ("sm.ini" section "Ports"), choosing and opening
// the link at start-up (the USB-serial bridge, else the COM port), the COM
// line's receive event (Comm1RxChar), Timer4's poll of the USB line and the
// closing of the port.
#pragma once

#include <cstdint>
#include <string>

namespace kelva {

class IniFile;

constexpr int kComPorts = 8;
constexpr uint16_t kDefaultUsbVendor = 0x10C4;
extern const char* const kDefaultComDevices[kComPorts];

struct PortMapState {
  // Device path of COM1..COM8.
  std::string ComDevice[kComPorts];
  // The "USB" key: a hexadecimal USB vendor id, "off", or a device path.
  std::string Usb;
};
extern PortMapState PortMap;

void ResetPortMap();
// Section "Ports" of sm.ini; keys absent from the file take their defaults.
void LoadPortMap(const IniFile& ini);
void StorePortMap(IniFile& ini);
// The device of COM`port` (1..8).
const std::string& ComPortDevice(int port);

// Start-up steps 9 and 10: the USB-serial bridge, else the COM port (with
// the message when it cannot be opened).
void OpenLink();
// Opens COM`port` as the link's COM line; false when it cannot be opened
// (the COM line is then closed).
bool OpenComPort(int port);
// The COM line's received-characters event.
void Comm1RxChar();
// Every 10 ms: takes the bytes waiting on the USB line.
void Timer4Timer();
constexpr int kTimer4IntervalMs = 10;
// Close of the main window: the COM port unless the USB bridge is the link.
void CloseLink();

}  // namespace kelva
