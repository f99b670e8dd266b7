// The link against the simulated instrument paced at 19200 baud: an identity
// round trip and 36 block reads (as an upload reads the settings) must take at
// most 1.1 times the wire time of the bytes exchanged. The counter
// "wire_ratio" shows the measured share; a run above 1.1 is reported as an
// error.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "peer_bench.h"
#include "hardware/host_port.h"
#include "headless/headless_host.h"
#include "shell/forms/program_reset.h"
#include "link/link.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "tools/kelva-peer/peer.h"

namespace {

// Request and reply frames: identity 7 + 27 bytes, a block read 9 + 24.
constexpr int kIdentityBytes = 7 + 27;
constexpr int kBlockReadBytes = 9 + 24;
constexpr int kBlocks = 36;
constexpr double kWireSeconds = (kIdentityBytes + kBlocks * kBlockReadBytes) * 10.0 / kelva::peer::kBaud;

bool Request(std::initializer_list<uint8_t> payload) {
  std::size_t n = 0;
  for (uint8_t b : payload) kelva::Link.TxPayload[n++] = b;
  kelva::SendPacket(static_cast<uint8_t>(n), kelva::kLinkAddress, true, 50);
  return kelva::Link.ReplyReceived != 0;
}

void BM_IdentityAndBlockReadsAtWireSpeed(benchmark::State& state) {
  kelva::bench::PeerBench bench(kelva::bench::MakeBenchFolder(), kelva::peer::PeerOptions{});
  if (!bench.Open()) {
    state.SkipWithError(bench.Error().c_str());
    return;
  }

  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = Request({8, 4});
    for (int block = 0; block < kBlocks && ok; ++block) {
      const int address = block * 16;
      ok = Request({8, 0, static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)});
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (!ok) {
      state.SkipWithError("a request got no reply");
      break;
    }
    if (seconds / kWireSeconds > worst) worst = seconds / kWireSeconds;
  }
  kelva::bench::ReportWireRatio(state, worst);
}
BENCHMARK(BM_IdentityAndBlockReadsAtWireSpeed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
