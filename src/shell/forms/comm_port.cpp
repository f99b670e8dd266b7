#include "shell/forms/comm_port.h"

#include <cerrno>
#include <cstdlib>

#include "hardware/host_port.h"
#include "link/link.h"
#include "shell/forms/ini_file.h"
#include "shell/forms/main_form.h"
#include "text/texts.h"

namespace kelva {

const char* const kDefaultComDevices[kComPorts] = {
    "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1",
    "/dev/ttyACM0", "/dev/ttyACM1", "/dev/ttyS2", "/dev/ttyS3",
};

PortMapState PortMap;

namespace {

constexpr const char* kPortsSection = "Ports";
constexpr const char* kUsbKey = "USB";
constexpr std::size_t kReceiveChunk = 10000;
uint8_t g_received[kReceiveChunk];

std::string ComKey(int port) { return "COM" + std::to_string(port); }

std::string DefaultUsb() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text.push_back(kHex[(kDefaultUsbVendor >> shift) & 15]);
  return text;
}

// The device the "USB" key asks for: "" for none.
std::string UsbDevice() {
  const std::string& key = PortMap.Usb;
  if (key == "off" || key == "OFF" || key == "Off") return std::string();
  if (!key.empty() && key[0] == '/') return key;
  char* end = nullptr;
  unsigned long vendor = std::strtoul(key.c_str(), &end, 16);
  if (key.empty() || !end || *end != '\0' || vendor > 0xFFFF) vendor = kDefaultUsbVendor;
  return Host().FindUsbSerialDevice(static_cast<uint16_t>(vendor));
}

void Receive(SerialLine line) {
  const long n = Host().SerialRead(line, g_received, kReceiveChunk);
  if (n > 0) LinkReceive(g_received, static_cast<std::size_t>(n));
}

}  // namespace

void ResetPortMap() {
  for (int i = 0; i < kComPorts; ++i) PortMap.ComDevice[i] = kDefaultComDevices[i];
  PortMap.Usb = DefaultUsb();
}

void LoadPortMap(const IniFile& ini) {
  for (int i = 0; i < kComPorts; ++i)
    PortMap.ComDevice[i] = ini.ReadString(kPortsSection, ComKey(i + 1), kDefaultComDevices[i]);
  PortMap.Usb = ini.ReadString(kPortsSection, kUsbKey, DefaultUsb());
}

void StorePortMap(IniFile& ini) {
  for (int i = 0; i < kComPorts; ++i) ini.WriteString(kPortsSection, ComKey(i + 1), PortMap.ComDevice[i]);
  ini.WriteString(kPortsSection, kUsbKey, PortMap.Usb);
}

const std::string& ComPortDevice(int port) {
  if (port < 1 || port > kComPorts) port = 1;
  return PortMap.ComDevice[port - 1];
}

bool OpenComPort(int port) {
  Host().SerialClose(SerialLine::Com);
  // A port chosen again is a new link (or none): a loss is told again.
  if (!Link.UsbActive) Link.LineLost = 0;
  return Host().SerialOpen(SerialLine::Com, ComPortDevice(port), &Comm1RxChar);
}

void OpenLink() {
  // 9. The USB-serial bridge.
  const std::string usb = UsbDevice();
  Link.UsbActive = !usb.empty() && Host().SerialOpen(SerialLine::Usb, usb, nullptr) ? 1 : 0;
  MainForm.UsbActive = Link.UsbActive;
  // 10. Else the COM port.
  if (Link.UsbActive) {
    MainForm.Caption += Text(Tx::MainCaptionUsbSuffix);
    Host().SetMainCaption(MainForm.Caption);
    return;
  }
  if (!OpenComPort(MainForm.ComPort)) {
    std::string text(Text(Tx::MsgComPortPrefix));
    text += std::to_string(MainForm.ComPort);
    text += Text(Tx::MsgComPortSuffix);
    // A second line: which device, and why (most often a user who may not
    // use the serial ports).
    const int error = Host().LastSerialError();
    const std::string reason = FileErrorReason(error);
    if (!reason.empty()) {
      text += '\n';
      text += ComPortDevice(MainForm.ComPort);
      text += Text(Tx::MsgFileReasonSeparator);
      text += reason;
      if (error == EACCES || error == EPERM) text += Text(Tx::MsgComPortDialout);
    }
    Host().ShowMessage(text);
  }
}

void Comm1RxChar() { Receive(SerialLine::Com); }

void Timer4Timer() {
  if (!Link.UsbActive || Link.UsbLost) return;
  const long waiting = Host().SerialWaiting(SerialLine::Usb);
  if (waiting > 0) {
    Receive(SerialLine::Usb);
  } else if (waiting < 0) {
    // The bridge went away: no link from now on (told once, also when a
    // transfer waiting on the line noticed it first).
    LinkLost(Text(Tx::MsgUsbLinkLost));
  }
}

void CloseLink() {
  if (!Link.UsbActive) Host().SerialClose(SerialLine::Com);
}

}  // namespace kelva
