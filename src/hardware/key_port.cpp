/*
 * Holds the active-low key port that host key events change. A release that arrives before its
 * press was sampled waits in DeferredRelease until SampleKeyPort has reported the press once.
 */
#include "hardware/key_port.h"

namespace kelva {

KeyPortState Keys;

void ResetKeyPort() { Keys = KeyPortState{}; }

void HostKeyDown(int key) {
  if (key < 0 || key > 7) return;
  uint8_t bit = static_cast<uint8_t>(1u << key);
  Keys.KeyPort = static_cast<uint8_t>(Keys.KeyPort & ~bit);
  Keys.PressNotSampled |= bit;
  Keys.DeferredRelease = static_cast<uint8_t>(Keys.DeferredRelease & ~bit);
}

void HostKeyUp(int key) {
  if (key < 0 || key > 7) return;
  uint8_t bit = static_cast<uint8_t>(1u << key);
  // Key 3 down then up with no sample between: bit 0x08 stays clear, so the next sample reads the
  // key as pressed.
  if (Keys.PressNotSampled & bit)
    Keys.DeferredRelease |= bit;
  else
    Keys.KeyPort |= bit;
}

void SetKeyPortIdle() {
  Keys.KeyPort = 0xFF;
  Keys.PressNotSampled = 0;
  Keys.DeferredRelease = 0;
}

uint8_t SampleKeyPort() {
  Keys.Sampled = Keys.KeyPort;
  Keys.KeyPort |= Keys.DeferredRelease;
  Keys.DeferredRelease = 0;
  Keys.PressNotSampled = 0;
  return Keys.Sampled;
}

}  // namespace kelva
