// Bytes from the link of any content: the frame receiver on its own (a frame
// built from the input comes out whole), then the same bytes arriving on the
// serial line of a switched-on instrument, whose received packets
// (DispatchPacket) reach its pages.
#include <algorithm>

#include "fuzz/support/fuzz_host.h"
#include "shell/forms/main_form.h"
#include "fuzz/support/tour.h"
#include "link/frame.h"

using namespace kelva;
using namespace kelva::fuzz;

KELVA_FUZZ_TARGET(frame) {
  // The receiver alone.
  FrameReceiver rx;
  for (std::size_t i = 0; i < size; ++i) {
    if (FeedFrameByte(rx, data[i]) == FrameEvent::Complete) KELVA_FUZZ_CHECK(rx.RxAddress >= kLowestLinkAddress);
    KELVA_FUZZ_CHECK(rx.RxIndex <= kRxDataSize);
  }
  if (size > 0) {
    const std::size_t length = std::min(size, kMaxPayload);
    uint8_t frame[kMaxFrame];
    const std::size_t n = BuildFrame(0xE5, data, length, frame);
    FrameReceiver fresh;
    for (std::size_t i = 0; i + 1 < n; ++i) KELVA_FUZZ_CHECK(FeedFrameByte(fresh, frame[i]) == FrameEvent::None);
    KELVA_FUZZ_CHECK(FeedFrameByte(fresh, frame[n - 1]) == FrameEvent::Complete);
    KELVA_FUZZ_CHECK(fresh.RxAddress == 0xE5 && fresh.RxType == data[0]);
    KELVA_FUZZ_CHECK(std::equal(data + 1, data + length, fresh.RxData));
  }

  // On the line of the running instrument: the bytes as they are, or (first
  // byte 0xF0) after it packets of a length byte and that many payload
  // bytes, framed with the right check byte, so that mutations reach the
  // packets' contents.
  MemoryHost host;
  if (size > 0 && data[0] == 0xF0) {
    std::size_t at = 1;
    while (at < size) {
      const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
      ++at;
      if (length == 0) continue;
      uint8_t frame[kMaxFrame];
      const std::size_t n = BuildFrame(kLowestLinkAddress, data + at, length, frame);
      host.incoming.insert(host.incoming.end(), frame, frame + n);
      at += length;
    }
  } else {
    host.incoming.assign(data, data + size);
  }
  host.bytesPerMs = 4;
  const headless::RunResult result = RunInMemory(host, SwitchedOnTour() + "close\n");
  KELVA_FUZZ_CHECK(result.status == 0);
  KELVA_FUZZ_CHECK(MainForm.SimulationRunning == 1 && MainForm.Closed);
}
