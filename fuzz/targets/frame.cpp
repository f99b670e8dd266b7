// Bytes from the link of any content: the frame receiver on its own (a frame
// built from the input comes out whole), then the same bytes arriving on the
// serial line of a switched-on instrument, whose received packets
// (DispatchPacket) reach its pages.
#include <algorithm>

#include "fuzz/support/fuzz_host.h"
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

  // On the line of the running instrument.
  MemoryHost host;
  host.incoming.assign(data, data + size);
  host.bytesPerMs = 4;
  const headless::RunResult result = RunInMemory(host, SwitchedOnTour() + "close\n");
  KELVA_FUZZ_CHECK(result.status == 0);
}
