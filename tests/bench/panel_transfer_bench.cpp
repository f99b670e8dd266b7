// Whole panel transfers against the simulated instrument paced at 19200 baud:
// an upload (identity check, 37 block reads, read-back and redraw) and a
// download (identity check, 36 acknowledged block writes, end of download)
// must each take at most 1.1 times the wire time of the bytes exchanged. The
// counter "wire_ratio" shows the worst measured share; a run above 1.1 is
// reported as an error.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "peer_bench.h"
#include "hardware/host_port.h"
#include "headless/headless_host.h"
#include "link/link.h"
#include "link/panel_transfer.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "shell/forms/program_reset.h"
#include "tools/kelva-peer/peer.h"

namespace {

// Frames on the wire: identity request 7 + reply 27; block read 9 + 24;
// block write 27 + acknowledge 6; end of download 7.
constexpr int kIdentityBytes = 7 + 27;
constexpr int kUploadBytes = kIdentityBytes + 37 * (9 + 24);
constexpr int kDownloadBytes = kIdentityBytes + 36 * (27 + 6) + 7;

double WireSeconds(int bytes) { return bytes * 10.0 / kelva::peer::kBaud; }

void RunTransfer(benchmark::State& state, void (*transfer)(), int bytes) {
  kelva::bench::PeerBench bench(kelva::bench::MakeBenchFolder(), kelva::peer::PeerOptions{});
  if (!bench.Open()) {
    state.SkipWithError(bench.Error().c_str());
    return;
  }
  kelva::peer::Peer& peer = bench.Peer();

  double worst = 0;
  for (auto _ : state) {
    const int before = peer.Counters().requests.load();
    const auto start = std::chrono::steady_clock::now();
    transfer();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // Upload and download alike: the identity request and 36 or 37 more
    // (the end of a download may still be on its way).
    if (peer.Counters().requests.load() - before < 37) {
      state.SkipWithError("the transfer did not finish");
      break;
    }
    if (seconds / WireSeconds(bytes) > worst) worst = seconds / WireSeconds(bytes);
  }
  kelva::bench::ReportWireRatio(state, worst);
}

void BM_UploadAtWireSpeed(benchmark::State& state) { RunTransfer(state, &kelva::GetE2FromKelva, kUploadBytes); }
void BM_DownloadAtWireSpeed(benchmark::State& state) {
  RunTransfer(state, &kelva::DownloadPanelToKelva, kDownloadBytes);
}
BENCHMARK(BM_UploadAtWireSpeed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadAtWireSpeed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
