// The emulated instrument I/O: E2 store and its file, clock chip, analogue
// channels and the key port.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "hardware/analog_inputs.h"
#include "hardware/clock_chip.h"
#include "hardware/e2_store.h"
#include "hardware/key_port.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "test_host.h"

namespace kelva {
namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, so a size
// check fails rather than reading garbage.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own TestHost, which resets the program state, so fields, files and messages
// never carry over between tests.
class InstrumentIo : public ::testing::Test {
 protected:
  testing::TestHost host;
};

TEST_F(InstrumentIo, FieldStoresLandAtTheirOffsetsAndWriteTheFile) {
  uint8_t value = 0x5A;
  E2StoreField(0, &value, 1);
  EXPECT_EQ(E2Store.E2Image[0], 0x5A);
  uint8_t options[79];
  std::memset(options, 0x11, sizeof options);
  // The 79 option bytes land at offsets 494 to 572 (494 + 79 - 1); offset 573 stays zero, so the
  // store copies exactly the given length and no more.
  E2StoreField(64, options, 79);
  EXPECT_EQ(E2Store.E2Image[494], 0x11);
  EXPECT_EQ(E2Store.E2Image[572], 0x11);
  EXPECT_EQ(E2Store.E2Image[573], 0x00);
  // A length beyond the field overwrites the following fields.
  uint8_t wide[3] = {1, 2, 3};
  E2StoreField(1, wide, 3);
  EXPECT_EQ(E2Store.E2Image[1], 1);
  EXPECT_EQ(E2Store.E2Image[3], 3);
  // Every store rewrites the whole 4096-byte file, so after three stores the file matches the live
  // image byte for byte.
  std::vector<uint8_t> file = ReadAll(host.Path("e2.rom"));
  ASSERT_EQ(file.size(), 4096u);
  EXPECT_EQ(0, std::memcmp(file.data(), E2Store.E2Image, 4096));
}

TEST_F(InstrumentIo, MissingImageLoadsEveryFieldAsZero) {
  // A nonzero value set beforehand proves that loading overwrote it, not that it was zero already.
  Cfg.E2SpeedVne = 120;
  LoadE2File();
  E2LoadAll();
  Settings zero{};
  EXPECT_EQ(0, std::memcmp(&Cfg, &zero, sizeof zero));
}

TEST_F(InstrumentIo, FactoryImageKeepsTheLiveImageAndFillsTheRestWithFF) {
  E2Store.E2Image[1000] = 0x42;  // a flight log byte
  Cfg.E2AltScale = 3;
  // The factory image is built into SettingsStore.BuiltImage; the live image, including its log
  // byte, is left alone.
  BuildDefaultE2(true);
  EXPECT_EQ(E2Store.E2Image[1000], 0x42);
  for (int i = 573; i < 4096; ++i) ASSERT_EQ(SettingsStore.BuiltImage[i], 0xFF) << i;
  const uint8_t optionBits[] = {0xFF, 0xC2, 0x00, 0x00};
  EXPECT_EQ(0, std::memcmp(SettingsStore.BuiltImage + 10, optionBits, 4));
  EXPECT_EQ(SettingsStore.BuiltImage[89], 0x78);
  EXPECT_EQ(SettingsStore.BuiltImage[90], 0x00);
  EXPECT_EQ(SettingsStore.BuiltImage[91], 3) << "field 27 takes the current value";
  EXPECT_EQ(SettingsStore.E2UsedLength, 573);
}

TEST_F(InstrumentIo, FieldFortyShareItsLastByteWithFieldFortyOne) {
  Cfg.E2EgtChannels = 6;
  // Storing writes the channel count to both offset 127 and offset 128.
  E2StoreAll();
  EXPECT_EQ(E2Store.E2Image[127], 6);
  EXPECT_EQ(E2Store.E2Image[128], 6);
  // On loading, field 41's own byte decides.
  E2Store.E2Image[127] = 9;
  E2Store.E2Image[128] = 4;
  E2LoadAll();
  EXPECT_EQ(Cfg.E2EgtChannels, 4);
}

TEST_F(InstrumentIo, FailedWriteKeepsTheOldFileAndReportsIt) {
  uint8_t first = 1;
  // The first write succeeds, so the file holds 1 at offset 1000 before writes start failing.
  E2StoreAt(1000, &first, 1);
  host.failWrites = true;
  uint8_t second = 2;
  E2StoreAt(1000, &second, 1);
  EXPECT_EQ(E2Store.E2Image[1000], 2) << "the image keeps the change";
  EXPECT_EQ(ReadAll(host.Path("e2.rom"))[1000], 1) << "the file is not torn";
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("e2.rom"), std::string::npos);
  // No file with ".tmp" in its name may be left in the host directory after the failed write.
  for (auto& entry : std::filesystem::directory_iterator(host.Path("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

TEST_F(InstrumentIo, ShortImageFileIsAnErrorAndLeavesTheImageZero) {
  // Five bytes is shorter than the 4096-byte image, so loading reports one message and copies
  // nothing.
  std::ofstream(host.Path("e2.rom"), std::ios::binary) << "short";
  LoadE2File();
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(E2Store.E2Image[0], 0);
}

TEST_F(InstrumentIo, ClockRegistersFollowTheHostClockInBcd) {
  host.now = {2007, 12, 31, 23, 59, 58};
  uint8_t regs[7];
  ClockRead(regs, 0, 7);
  // Each time field reads back as BCD, so 58 seconds reads as 0x58 and 23 hours as 0x23; registers
  // 0 and 1 read as zero.
  const uint8_t expected[] = {0x00, 0x00, 0x58, 0x59, 0x23, 0xF1, 0x12};
  EXPECT_EQ(0, std::memcmp(regs, expected, 7));
  // Written time registers are replaced by the host time at the next read;
  // the battery-backed RAM is kept.
  uint8_t data[3] = {0x11, 0x22, 0x33};
  ClockWrite(data, 2, 3);
  // Offset 200 lies in the battery-backed RAM, so data[1] lands at 201 and stays there.
  ClockWrite(data, 200, 3);
  ClockRead(regs, 2, 1);
  EXPECT_EQ(regs[0], 0x58);
  EXPECT_EQ(Clock.ClockRam[201], 0x22);
}

TEST_F(InstrumentIo, ClimbChannelRelaxesTowardMidScale) {
  // Channel 0 reads 4095 minus the slider: with the slider at 2995 after the drop of 100, it reads
  // 1100.
  Adc.PressureSlider[0] = 4095 - 1000;
  AdcRead(0);
  // Setting the integrator after the first read means the next read sees an unchanged pressure.
  Adc.ClimbIntegrator = 2048;
  AdcRead(0);
  EXPECT_EQ(Adc.ClimbIntegrator, 2048) << "an unchanged pressure leaves the integrator";
  Adc.PressureSlider[0] -= 100;
  AdcRead(0);
  EXPECT_EQ(Adc.AdcValue, 1100);
  EXPECT_EQ(Adc.ClimbIntegrator, 2148);
  // Each channel 1 read halves the excess over 2048, rounding up: 100, 50, 25, 13, 7.
  for (uint16_t expected : {2098, 2073, 2061, 2055}) {
    AdcRead(1);
    EXPECT_EQ(Adc.AdcValue, expected);
  }
}

TEST_F(InstrumentIo, ChannelsWithoutConversionKeepTheLastValue) {
  struct Case {
    int slider0, slider1;
    uint8_t channel;
    uint16_t expected;
  };
  // Channel 3 reads 4095 minus slider 1 (95 gives 4000); channels 5 and 6 give 2400 and 1000
  // whatever the sliders.
  const Case cases[] = {{0, 0, 0, 4095}, {4095, 0, 0, 0}, {0, 95, 3, 4000}, {0, 0, 5, 2400}, {0, 0, 6, 1000}};
  for (const Case& c : cases) {
    Adc.PressureSlider[0] = c.slider0;
    Adc.PressureSlider[1] = c.slider1;
    AdcRead(c.channel);
    EXPECT_EQ(Adc.AdcValue, c.expected) << int(c.channel);
  }
  AdcRead(6);
  // Channel 2 does no conversion, so it keeps the 1000 left by channel 6.
  AdcRead(2);
  EXPECT_EQ(Adc.AdcValue, 1000);
}

TEST_F(InstrumentIo, QuickClickStillShowsAsOnePress) {
  HostKeyDown(3);
  HostKeyUp(3);
  // The port is active low: key 3 clears bit 3, giving 0xF7.
  EXPECT_EQ(SampleKeyPort(), 0xF7) << "the press is seen by the next sample";
  EXPECT_EQ(SampleKeyPort(), 0xFF) << "and the release by the one after";
  HostKeyDown(1);
  SampleKeyPort();
  HostKeyUp(1);
  EXPECT_EQ(SampleKeyPort(), 0xFF) << "a press already seen releases at once";
}

}  // namespace
}  // namespace kelva
