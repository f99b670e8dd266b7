// A fixture that runs the instrument in virtual time: one host pump is one
// millisecond, Timer1 runs every 25 pumps, and actions scheduled at
// millisecond marks run in the pump of their mark. Bezel key taps are
// scheduled one after the other from `next`, so a test lists the keys of a
// run, then starts the menu, screen or main loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "hardware/key_port.h"
#include "instrument/app/firmware_main.h"
#include "instrument/core/firmware.h"
#include "shell/forms/main_form.h"
#include "test_host.h"

namespace kelva::testing {

class InstrumentTest : public ::testing::Test {
 protected:
  InstrumentTest() {
    host.onPump = [this] { Pump(); };
  }

  // Every key counts as released, so that the next key that goes down is
  // decoded as a new press (a menu or screen started directly by a test, or
  // the key decoder called on its own).
  static void AllKeysReleased() {
    for (int k = 0; k < 8; ++k) Core.KeyReleased[k] = 1;
  }

  // Something to do at a millisecond mark.
  void At(long mark, std::function<void()> action) { actions[mark] = std::move(action); }
  // A key held from `at` for `hold` milliseconds.
  void Press(long at, int key, long hold = 100) {
    actions[at] = [key] { HostKeyDown(key); };
    actions[at + hold] = [key] { HostKeyUp(key); };
  }
  // Taps a bezel key (held 30 ms) 100 ms after the previous key went down;
  // `then` runs 50 ms after the release.
  void Tap(int key, std::function<void()> then = nullptr) {
    next = std::max(next, ms) + 100;
    Press(next, key, 30);
    if (then) actions[next + 80] = std::move(then);
  }
  // Holds a bezel key for `duration` at the next free moment; the next key
  // follows 100 ms after the release, `then` runs 50 ms after it.
  void Hold(int key, long duration, std::function<void()> then = nullptr) {
    next = std::max(next, ms) + 100;
    Press(next, key, duration);
    next += duration;
    if (then) actions[next + 50] = std::move(then);
  }
  // Something to do at the next free moment.
  void Then(std::function<void()> action) {
    next = std::max(next, ms) + 100;
    actions[next] = std::move(action);
  }
  // Time passing before the next scheduled event.
  void Pause(long duration) { next = std::max(next, ms) + duration; }
  // Before another run: no pending events, every key up (a menu returns as
  // soon as Menu goes down, before its release).
  void StartOver() {
    actions.clear();
    for (int k = 0; k < 8; ++k) HostKeyUp(k);
    SampleKeyPort();
    next = ms;
  }

  // The whole instrument from power-on until the mark `untilMs`.
  void RunUntil(long untilMs) {
    stopAt = untilMs;
    FirmwareMain();
  }
  // Runs a menu or screen; returns the virtual milliseconds it took.
  long Run(void (*screen)()) {
    const long start = ms;
    screen();
    return ms - start;
  }

  // The settings file as the program last wrote it; empty when it never did.
  std::vector<uint8_t> E2File() const {
    std::ifstream in(host.Path("e2.rom"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  TestHost host;  // resets the program state and becomes the host
  long ms = 0;    // virtual milliseconds so far
  long next = 0;  // the mark the next tap is scheduled from
  // From this mark on every pump asks the program to stop, so a screen that
  // never returns still ends the test.
  long stopAt = LONG_MAX;
  // When not 0: a run still going this long after `next` is stopped and
  // `stuck` is set, so that the test fails instead of waiting for `stopAt`.
  long stuckAfter = 0;
  bool stuck = false;
  std::map<long, std::function<void()>> actions;

 private:
  void Pump() {
    ++ms;
    if (ms % 25 == 0) Timer1Timer();
    auto it = actions.find(ms);
    if (it != actions.end()) it->second();
    if (ms >= stopAt) Core.StopRequest = 1;
    if (stuckAfter > 0 && ms > next + stuckAfter && !Core.StopRequest) {
      Core.StopRequest = 1;
      stuck = true;
    }
  }
};

}  // namespace kelva::testing
