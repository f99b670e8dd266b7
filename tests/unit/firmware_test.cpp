// Power-on sequence, timer tick, key decoding and the flight-page keys.
#include <gtest/gtest.h>

#include <map>

#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/key_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/flight_items.h"
#include "instrument_run.h"
#include "shell/forms/main_form.h"

namespace kelva {
namespace {

// Tests run the whole firmware through InstrumentTest, whose RunUntil advances ms and runs the
// actions and key presses scheduled for given times.
class Firmware : public testing::InstrumentTest {
 protected:
  // Builds the factory settings image and copies its 4096 bytes into the E2 store before power-on,
  // so later keys act on real settings.
  void UseFactorySettings() {
    BuildDefaultE2(true);
    std::memcpy(E2Store.E2Image, SettingsStore.BuiltImage, 4096);
  }
  // QNH is kept little-endian in clock RAM bytes 32 and 33.
  uint16_t StoredQnh() const { return static_cast<uint16_t>(Clock.ClockRam[32] | (Clock.ClockRam[33] << 8)); }
  void StoreQnh(uint16_t qnh) {
    Clock.ClockRam[32] = static_cast<uint8_t>(qnh);
    Clock.ClockRam[33] = static_cast<uint8_t>(qnh >> 8);
  }
};

TEST_F(Firmware, StoredQnhIsCheckedAtPowerOn) {
  // Power-on accepts only 7688..8472. The values 7687, 8473 and 0 are replaced by 8104, which is
  // written back, and the in-flight flag survives only when the stored value was kept.
  const std::pair<uint16_t, uint16_t> cases[] = {{7687, 8104}, {7688, 7688}, {8472, 8472}, {8473, 8104}, {0, 8104}};
  for (auto [stored, expected] : cases) {
    ResetProgramState();
    // ResetProgramState and ms = 0 make each case a fresh power-on.
    ms = 0;
    StoreQnh(stored);
    Clock.ClockRam[34] = 1;  // in flight
    RunUntil(100);
    EXPECT_EQ(Core.Qnh, expected) << stored;
    EXPECT_EQ(StoredQnh(), expected) << stored;
    EXPECT_EQ(Core.InFlight, stored == expected ? 1 : 0) << stored;
  }
}

TEST_F(Firmware, ContrastIsClampedWhenApplied) {
  // A stored contrast of 0 is raised to the lower bound 44 before it reaches the LCD register.
  Clock.ClockRam[42] = 0;
  RunUntil(100);
  EXPECT_EQ(Core.LcdContrast, 44);
  EXPECT_EQ(Lcd.ContrastRegister, 44);
}

TEST_F(Firmware, StartupWaitKeepsTheLampLitForTwoSeconds) {
  std::map<long, bool> lampAt;
  // Each action samples the lamp at its own time. The lamp stays lit through 1950 ms and is off by
  // 2600.
  for (long t : {300L, 600L, 1100L, 1600L, 1950L, 2600L}) actions[t] = [&lampAt, t, this] { lampAt[t] = host.lamp; };
  RunUntil(3000);
  EXPECT_TRUE(lampAt[300] && lampAt[600] && lampAt[1100] && lampAt[1600] && lampAt[1950]);
  EXPECT_FALSE(lampAt[2600]);
  EXPECT_EQ(Core.ColdStartMarker, 0x55AA);
  EXPECT_EQ(Core.StartupKeysHeld, 0);
}

TEST_F(Firmware, PlusAndMinusHeldDuringTheStartupWaitAreNoted) {
  // Keys 4 and 5 are plus and minus. Holding both during the wait sets StartupKeysHeld.
  actions[500] = [] { HostKeyDown(4); HostKeyDown(5); };
  actions[900] = [] { HostKeyUp(4); HostKeyUp(5); };
  RunUntil(3000);
  EXPECT_EQ(Core.StartupKeysHeld, 1);
}

TEST_F(Firmware, QnhKeysInMillibarStopAtTheKeyBounds) {
  // Bit 1 selects millibar. Each key press moves QNH by 8 and stops at 7680 and 8480, just outside
  // the power-on range of 7688..8472.
  Cfg.E2OptionBits = 1u << 1;
  struct Case { uint16_t start; uint8_t key; uint16_t expected; };
  const Case cases[] = {{8472, kKeyPlus, 8480}, {8480, kKeyPlus, 8480}, {7688, kKeyMinus, 7680},
                        {7680, kKeyMinus, 7680}, {8104, kKeyPlus, 8112}};
  for (const Case& c : cases) {
    Core.Qnh = c.start;
    Core.KeyCode = c.key;
    // The port is active low, so 0xFF means no key is held.
    Keys.Sampled = 0xFF;
    QnhKeys();
    EXPECT_EQ(Core.Qnh, c.expected) << c.start;
    EXPECT_EQ(StoredQnh(), c.expected);
  }
}

TEST_F(Firmware, QnhKeysInInchesStepByOneHundredth) {
  Cfg.E2OptionBits = 0;
  // In inches, plus takes 8104 to 8106 and minus takes 8104 to 8100.
  const std::pair<uint8_t, uint16_t> cases[] = {{kKeyPlus, 8106}, {kKeyMinus, 8100}};
  for (auto [key, expected] : cases) {
    Core.Qnh = 8104;
    Core.KeyCode = key;
    Keys.Sampled = 0xFF;
    QnhKeys();
    EXPECT_EQ(Core.Qnh, expected);
  }
  Core.Qnh = 7777;
  // 0xCF clears bits 4 and 5. Holding both keys together resets QNH to 8104 from any value.
  Keys.Sampled = 0xCF;  // + and - held together
  QnhKeys();
  EXPECT_EQ(Core.Qnh, 8104);
}

TEST_F(Firmware, HeldKeyRepeatsWithGrowingSteps) {
  // Marks key 4 as released beforehand, so the press counts as new and gives kKeyPlus at once.
  Core.KeyReleased[4] = 1;
  HostKeyDown(4);
  DecodeKeys();
  ASSERT_EQ(Core.KeyCode, kKeyPlus);
  int repeats = 0;
  long firstRepeatTick = -1;
  // Each tick is 25 ms: 40 ticks make the first second, followed by 400 more.
  for (long tick = 1; tick <= 40 + 10 * 40; ++tick) {
    TimerTick();
    DecodeKeys();
    if (Core.KeyCode == kKeyPlus) {
      ++repeats;
      if (firstRepeatTick < 0) firstRepeatTick = tick;
      // The repeat step grows with the count: 1 through the ninth repeat, 10 from the tenth to the
      // twenty-ninth, and 100 from the thirtieth.
      if (repeats == 9) {
        EXPECT_EQ(Core.KeyStep, 1);
      } else if (repeats == 10 || repeats == 29) {
        EXPECT_EQ(Core.KeyStep, 10);
      } else if (repeats == 30) {
        EXPECT_EQ(Core.KeyStep, 100);
      }
    }
  }
  EXPECT_EQ(firstRepeatTick, 40) << "repeats start after one second";
  // Repeats come at ticks 40, 50, … 440, 41 in all.
  EXPECT_EQ(repeats, 1 + 400 / 10) << "and follow every 250 ms";
}

TEST_F(Firmware, QuietTimeSwallowsAPressWhileAnotherKeyIsHeld) {
  AllKeysReleased();
  HostKeyDown(1);
  DecodeKeys();
  EXPECT_EQ(Core.KeyCode, kKeySelect);
  HostKeyDown(0);
  DecodeKeys();
  // A second key pressed while one is held yields no code.
  EXPECT_EQ(Core.KeyCode, kKeyNone) << "Menu while Select is held";
  HostKeyUp(0);
  HostKeyUp(1);
  // With both keys released, five passes with no key held end the quiet time.
  for (int pass = 0; pass < 5; ++pass) DecodeKeys();
  HostKeyDown(0);
  DecodeKeys();
  EXPECT_EQ(Core.KeyCode, kKeyMenu) << "after five quiet passes";
}

TEST_F(Firmware, ContrastKeysStayWithinRange) {
  struct Case { uint8_t start; int key; uint8_t expected; };
  // Key 7 raises and key 6 lowers the contrast within 44..85. Each change is stored in clock RAM
  // byte 42.
  const Case cases[] = {{85, 7, 85}, {44, 6, 44}, {60, 7, 61}, {60, 6, 59}};
  for (const Case& c : cases) {
    AllKeysReleased();
    // KeyQuiet is cleared so the press is decoded at once instead of being swallowed.
    Core.KeyQuiet = 0;
    Core.LcdContrast = c.start;
    HostKeyDown(c.key);
    DecodeKeys();
    HostKeyUp(c.key);
    SampleKeyPort();
    EXPECT_EQ(Core.LcdContrast, c.expected);
    EXPECT_EQ(Clock.ClockRam[42], c.expected);
    EXPECT_EQ(Core.KeyCode, kKeyNone) << "the contrast keys are consumed";
  }
}

TEST_F(Firmware, PitchOffsetKeyTakesSmallPitchesOnly) {
  UseFactorySettings();
  Air.AttitudePitch = 12;
  // Presses are scheduled after the two-second startup wait. Key 3 at pitch 12 leaves the offset
  // alone, at -8 it takes -8 as the offset, and a third press at the same pitch returns it to 0.
  Press(2600, 3);
  actions[2800] = [] { Air.AttitudePitch = -8; };
  Press(3000, 3);
  long offsetAfterSecond = 0;
  actions[3300] = [&] { offsetAfterSecond = Core.PitchOffset; };
  Press(3500, 3);
  RunUntil(4000);
  EXPECT_EQ(offsetAfterSecond, -8);
  EXPECT_EQ(Core.PitchOffset, 0);
}

TEST_F(Firmware, PageKeyFlipsThePage) {
  UseFactorySettings();
  // Key 1 on the flight page switches to page 1.
  Press(2600, 1);
  RunUntil(3000);
  EXPECT_EQ(Core.CurrentPage, 1);
}

TEST_F(Firmware, SplashShowsVersionAndIdentity) {
  UseFactorySettings();
  RunUntil(500);
  std::string identity = std::string(IdentityText());
  // The identity is eleven characters starting with "QT", and the splash text is single height.
  EXPECT_EQ(identity.size(), 11u);
  EXPECT_EQ(identity.substr(0, 2), "QT");
  EXPECT_EQ(Lcd.DoubleHeight, 0);
}

}  // namespace
}  // namespace kelva
