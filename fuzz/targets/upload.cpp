// An upload of the panel from an instrument whose settings image is the
// input (any content; a shorter input leaves the blocks past its end
// unanswered): the blocks read, written to the upload file, read back and
// applied to the running instrument, whose pages and menus are walked then.
#include <algorithm>
#include <cstring>

#include "fuzz/support/fuzz_host.h"
#include "shell/forms/main_form.h"
#include "fuzz/support/tour.h"
#include "instrument/core/firmware.h"
#include "link/frame.h"
#include "link/panel_transfer.h"

using namespace kelva;
using namespace kelva::fuzz;

namespace {

// The instrument's end of the link: answers the identity request and the
// block reads from `image`.
class Instrument {
 public:
  Instrument(MemoryHost& host, const uint8_t* image, std::size_t size) : host_(host), image_(image), size_(size) {}

  void Receive(const uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
      if (FeedFrameByte(rx_, data[i]) == FrameEvent::Complete && rx_.RxType == kTypeRequest) Answer();
  }

 private:
  void Answer() {
    uint8_t payload[kMaxPayload] = {};
    std::size_t length = 0;
    switch (rx_.RxData[0]) {
      case kRequestIdentity: {
        const std::string id = IdentityText();
        payload[0] = kTypeReply;
        payload[1] = kRequestIdentity;
        payload[2] = 11;
        std::memcpy(payload + 3, id.data(), std::min<std::size_t>(id.size(), 11));
        payload[14] = 7;
        std::memcpy(payload + 15, kCompatibleVersions[0].data(), 7);
        length = 22;
        break;
      }
      case kRequestBlockRead: {
        const std::size_t address = rx_.RxData[1] | (rx_.RxData[2] << 8);
        if (address + kTransferBlockSize > size_) return;  // silence
        payload[0] = kTypeReply;
        payload[1] = kRequestBlockRead;
        uint8_t sum = 0;
        for (std::size_t k = 0; k < kTransferBlockSize; ++k) sum = static_cast<uint8_t>(sum + image_[address + k]);
        std::memcpy(payload + 2, image_ + address, kTransferBlockSize);
        payload[2 + kTransferBlockSize] = sum;
        length = 3 + kTransferBlockSize;
        break;
      }
      default:
        payload[0] = kTypeAcknowledge;
        length = 1;
        break;
    }
    uint8_t frame[kMaxFrame];
    const std::size_t n = BuildFrame(kLowestLinkAddress, payload, length, frame);
    host_.incoming.insert(host_.incoming.end(), frame, frame + n);
  }

  MemoryHost& host_;
  const uint8_t* image_;
  std::size_t size_;
  FrameReceiver rx_;
};

}  // namespace

KELVA_FUZZ_TARGET(upload) {
  MemoryHost host;
  host.bytesPerMs = 64;
  Instrument instrument(host, data, size);
  host.onSend = [&instrument](const uint8_t* bytes, std::size_t n) { instrument.Receive(bytes, n); };
  const std::string script = "menu Button1Click\nwait 3\nmenu UploadpanelfromKelva1Click\nwait 0.5\n" + Tap("next") +
                             Tap("next") + Tap("menu") + Tap("select") + Tap("menu") + Tap("menu") + "wait 0.5\nclose\n";
  const headless::RunResult result = RunInMemory(host, script);
  KELVA_FUZZ_CHECK(result.status == 0);
  KELVA_FUZZ_CHECK(MainForm.SimulationRunning == 1 && MainForm.Closed);
  // The upload file holds the blocks read, in order; all of them when the
  // instrument answered every request.
  const std::vector<uint8_t>* file = host.Get(kUploadFileName);
  if (size >= kInstrumentImageSize) KELVA_FUZZ_CHECK(file && file->size() == kInstrumentImageSize);
  if (file) {
    KELVA_FUZZ_CHECK(file->size() % kTransferBlockSize == 0 && file->size() <= kInstrumentImageSize);
    KELVA_FUZZ_CHECK(file->size() <= size && std::equal(file->begin(), file->end(), data));
  }
}
