// The key input port: bit n is 0 while bezel key n is held. Host key clicks
// write it; the application samples it once per pass. A key whose press and
// release both arrive between two samples still shows as pressed in the next
// sample, so a quick click is never lost.
#pragma once

#include <cstdint>

namespace kelva {

struct KeyPortState {
  uint8_t KeyPort = 0xFF;
  uint8_t Sampled = 0xFF;          // the value of the last sample
  uint8_t PressNotSampled = 0;     // keys pressed since the last sample
  uint8_t DeferredRelease = 0;     // releases held back until sampled
};
extern KeyPortState Keys;

void ResetKeyPort();
void HostKeyDown(int key);  // key 0..7
void HostKeyUp(int key);
// Power-on: all keys up.
void SetKeyPortIdle();
// The application's read of the port (once per fast pass).
uint8_t SampleKeyPort();

}  // namespace kelva
