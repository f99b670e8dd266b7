// The whole program over a real pseudo-terminal against the kelva-peer
// program: the port opened at start and the caption, the port dialog, the
// USB bridge, the attitude stream moving the horizon and a dual-panel slave
// fed by its master's records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "hardware/e2_store.h"
#include "hardware/sensor_mailbox.h"
#include "peer_fixture.h"
#include "png_decode.h"
#include "instrument/core/air_data.h"
#include "instrument/core/settings.h"
#include "link/link.h"
#include "shell/forms/ini_file.h"

namespace kelva::headless::test {
namespace {

const std::string kCaption = "Nimbrelcraft Kelva Solvane QT panel designer. Firmware version 260607X";

std::vector<TraceLine> RunDevicesAndReadTrace(const TempDir& dir, const std::string& script) {
  const RunResult result = RunWithDevices(dir, script);
  EXPECT_EQ(result.status, 0) << result.message;
  return result.status == 0 ? ReadTrace(dir / "trace.txt") : std::vector<TraceLine>();
}

void WriteSmIni(const TempDir& dir, const std::string& text) {
  std::filesystem::create_directories(dir / "data");
  WriteText(dir / "data/sm.ini", text);
}

int CountStartingWith(const std::vector<TraceLine>& trace, const std::string& prefix) {
  int n = 0;
  for (const TraceLine& line : trace) n += line.event.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// The pixels of a screenshot of the runner: one byte per pixel, the red
// channel.
std::vector<uint8_t> ScreenshotPixels(const std::string& path) {
  const Decoded d = DecodePng(ReadBytes(path));
  std::vector<uint8_t> pixels;
  for (std::size_t i = 0; i < d.rgb.size(); i += 3) pixels.push_back(d.rgb[i]);
  return pixels;
}

TEST(LinkHeadless, ThePortOpensAtStartAndTheCaptionIsSet) {
  TempDir dir;
  PeerProcess peer(dir, {});
  ASSERT_TRUE(peer.running());
  WriteSmIni(dir, "[General]\nPORT=2\n[Ports]\nCOM2=" + peer.link() + "\nUSB=off\n");
  const auto trace = RunDevicesAndReadTrace(dir, "wait 0.2\n");
  EXPECT_EQ(IndexOf(trace, "caption \"" + kCaption + "\""), 0);
  EXPECT_EQ(CountStartingWith(trace, "message"), 0);
  // The section goes back to the file with the defaults of the ports not
  // named in it.
  IniFile ini;
  ini.Parse(ReadText(dir / "data/sm.ini"));
  EXPECT_EQ(ini.ReadInteger("General", "PORT", 0), 2);
  EXPECT_EQ(ini.ReadString("Ports", "COM2", ""), peer.link());
  EXPECT_EQ(ini.ReadString("Ports", "COM1", ""), "/dev/ttyS0");
  EXPECT_EQ(ini.ReadString("Ports", "COM6", ""), "/dev/ttyACM1");
  EXPECT_EQ(ini.ReadString("Ports", "USB", ""), "off");
}

TEST(LinkHeadless, AnUnavailablePortAtStartIsReported) {
  TempDir dir;
  WriteSmIni(dir, "[General]\nPORT=9\n[Ports]\nCOM1=" + (dir / "no-such-tty") + "\nUSB=off\n");
  // The first opening of the dialog checks COM1, which counts as a click
  // and tries the port again; a click on the checked button and later
  // openings do nothing.
  const auto trace = RunDevicesAndReadTrace(dir,
                                            "wait 0.2\n"
                                            "menu SetupQuorvexcommsport1Click\n"
                                            "click TForm6.RadioButton1\n"
                                            "click TForm6.BitBtn2\n"
                                            "menu SetupQuorvexcommsport1Click\n"
                                            "click TForm6.BitBtn1\n");
  const int atStart = IndexOf(trace,
                              "message \"Comms port COM1 is not available, please use \\\"setup\\\" to choose an "
                              "available port.\\x0A" +
                                  (dir / "no-such-tty") + ": no such file or folder\"");
  ASSERT_GE(atStart, 0);
  const int shown = IndexOf(trace, "window TForm6 show");
  EXPECT_GT(shown, atStart);
  EXPECT_EQ(trace[shown - 1].event,
            "message \"The selected port COM1 is not available, please choose another if possible or free this port "
            "if it is in use by another application.\"");
  EXPECT_EQ(CountStartingWith(trace, "message"), 2);
  EXPECT_EQ(CountStartingWith(trace, "window TForm6 show"), 2);
  EXPECT_EQ(CountStartingWith(trace, "window TForm6 hide"), 2);
  IniFile ini;
  ini.Parse(ReadText(dir / "data/sm.ini"));
  EXPECT_EQ(ini.ReadInteger("General", "PORT", 0), 1);
}

TEST(LinkHeadless, ChoosingAnUnavailablePortKeepsTheNumberAndLeavesThePortClosed) {
  TempDir dir;
  PeerProcess peer(dir, {"--stream", "heading", "--rate", "20"});
  ASSERT_TRUE(peer.running());
  WriteSmIni(dir, "[General]\nPORT=1\n[Ports]\nCOM1=" + peer.link() + "\nCOM3=" + (dir / "no-such-tty") +
                      "\nUSB=off\n");
  const auto trace = RunDevicesAndReadTrace(dir,
                                            "wait 1\n"
                                            "menu SetupQuorvexcommsport1Click\n"
                                            "click TForm6.RadioButton3\n"
                                            "click TForm6.BitBtn1\n"
                                            "wait 2\n");
  const int shown = IndexOf(trace, "window TForm6 show");
  const int message = IndexOf(trace,
                              "message \"The selected port COM3 is not available, please choose another if possible "
                              "or free this port if it is in use by another application.\"");
  const int hidden = IndexOf(trace, "window TForm6 hide");
  ASSERT_GE(shown, 0);
  EXPECT_GT(message, shown);
  EXPECT_GT(hidden, message);
  // Opening the dialog re-opened COM1 without a message.
  EXPECT_EQ(CountStartingWith(trace, "message"), 1);
  IniFile ini;
  ini.Parse(ReadText(dir / "data/sm.ini"));
  EXPECT_EQ(ini.ReadInteger("General", "PORT", 0), 1);
  // Records arrived for the first second only (20 a second): the port
  // stayed closed after the failed choice. The instrument is off, so they
  // wait in its mailbox.
  EXPECT_GE(Mailbox.HeadingRecordsArrived, 5);
  EXPECT_LE(Mailbox.HeadingRecordsArrived, 35);
}

TEST(LinkHeadless, TheUsbBridgeCarriesTheLinkAndItsLossIsReported) {
  TempDir dir;
  auto peer = std::make_unique<PeerProcess>(dir, std::vector<std::string>{"--stream", "heading", "--rate", "20"});
  ASSERT_TRUE(peer->running());
  WriteSmIni(dir, "[Ports]\nCOM1=" + (dir / "no-such-tty") + "\nUSB=" + peer->link() + "\n");
  const auto trace = RunDevicesAndReadTrace(dir, "wait 1\n");
  EXPECT_EQ(IndexOf(trace, "caption \"" + kCaption + "\""), 0);
  EXPECT_EQ(IndexOf(trace, "caption \"" + kCaption + " USB\""), 1);
  // The COM port is not opened at all.
  EXPECT_EQ(CountStartingWith(trace, "message"), 0);
  EXPECT_GE(Mailbox.HeadingRecordsArrived, 10);  // waiting, the instrument is off

  // The bridge goes away while in use (streaming, so that the run follows
  // the wall clock to the moment it goes).
  TempDir dir2;
  auto peer2 = std::make_unique<PeerProcess>(dir2, std::vector<std::string>{"--stream", "heading", "--rate", "20"});
  ASSERT_TRUE(peer2->running());
  WriteSmIni(dir2, "[Ports]\nUSB=" + peer2->link() + "\n");
  const std::string link2 = peer2->link();
  std::thread unplug([&peer2] {
    ::usleep(500000);
    peer2->Stop();
  });
  const auto trace2 = RunDevicesAndReadTrace(dir2, "wait 1.5\n");
  unplug.join();
  EXPECT_GE(IndexOf(trace2, "message \"The USB link to the instrument has gone; the program goes on without a link.\""),
            0);
  EXPECT_EQ(Link.UsbLost, 1);
}

TEST(LinkHeadless, TheAttitudeStreamMovesTheHorizon) {
  TempDir dir;
  WriteFactoryImage(dir);
  PeerProcess peer(dir, {"--stream", "attitude", "--rate", "10"});
  ASSERT_TRUE(peer.running());
  WriteSmIni(dir, "[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
  // Page 2 of the factory panel shows the horizon in the middle of the top
  // half.
  const RunResult result = RunWithDevices(dir, "menu Button1Click\nwait 3\n" + Tap("select") +
                                                   "wait 2\nscreenshot " + (dir / "a.png") +
                                                   "\nwait 4\nscreenshot " + (dir / "b.png") + "\n");
  ASSERT_EQ(result.status, 0) << result.message;
  EXPECT_EQ(Air.AttitudeSensorOn, 1);
  const std::vector<uint8_t> a = ScreenshotPixels(dir / "a.png");
  const std::vector<uint8_t> b = ScreenshotPixels(dir / "b.png");
  ASSERT_EQ(a.size(), 320u * 240u);
  ASSERT_EQ(b.size(), a.size());
  int changed = 0;
  for (int y = 30; y < 100; ++y)
    for (int x = 118; x < 200; ++x) changed += a[y * 320 + x] != b[y * 320 + x] ? 1 : 0;
  EXPECT_GT(changed, 100);
}

TEST(LinkHeadless, ADualPanelSlaveShowsItsMastersRecords) {
  TempDir dir;
  std::vector<uint8_t> image = WriteFactoryImage(dir);
  // A slave: dual-panel mode on, master off.
  int field = -1;
  for (int i = 0; i < kFieldCount; ++i)
    if (E2FieldTable[i].memberOffset == offsetof(Settings, E2OptionBits)) field = i;
  ASSERT_GE(field, 0);
  uint8_t* bits = image.data() + FieldOffset(field);
  bits[2] |= 1u << (18 - 16);
  bits[1] &= static_cast<uint8_t>(~(1u << (9 - 8)));
  WriteText(dir / "data/e2.rom", std::string(image.begin(), image.end()));

  PeerProcess peer(dir, {"--stream", "master", "--rate", "10"});
  ASSERT_TRUE(peer.running());
  WriteSmIni(dir, "[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
  const auto trace = RunDevicesAndReadTrace(dir, "menu Button1Click\nwait 6\n");
  int noData = -1;
  for (int i = 0; i < static_cast<int>(trace.size()); ++i)
    if (trace[i].event.find("Multi screen slave - no data feed") != std::string::npos) noData = i;
  ASSERT_GE(noData, 0);
  // The master's data replaced the no-data screen with the panel.
  EXPECT_GE(IndexOf(trace, "clear all", noData + 1), 0);
  EXPECT_GE(Air.Altitude, 1000);
  EXPECT_LE(Air.Altitude, 3000);
  EXPECT_EQ(Air.EngineRpm >= 2250 && Air.EngineRpm <= 2550, true) << Air.EngineRpm;
}

TEST(LinkHeadless, TheRunnerOpensTheDevicesUnlessToldNotTo) {
  const struct {
    const char* option;
    int messages;
  } cases[] = {{"", 1}, {"--no-serial", 0}};
  for (const auto& c : cases) {
    TempDir dir;
    WriteSmIni(dir, "[Ports]\nCOM1=" + (dir / "no-such-tty") + "\nUSB=off\n");
    WriteText(dir / "script.txt", "wait 0.1\n");
    const std::string command = std::string(KELVA_HEADLESS_EXE) + " " + c.option + " --data-dir " + (dir / "data") +
                                " --trace " + (dir / "trace.txt") + " " + (dir / "script.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(CountStartingWith(ReadTrace(dir / "trace.txt"), "message \"Comms port COM1"), c.messages) << command;
  }
}

}  // namespace
}  // namespace kelva::headless::test
