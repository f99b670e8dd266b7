// Cost of composing a page: the full redraw of the factory pages and one
// half-second refresh of the items on page 1.
#include <benchmark/benchmark.h>

#include <cstring>

#include "hardware/e2_store.h"
#include "hardware/windowless_host.h"
#include "instrument/app/firmware_main.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/program_reset.h"
#include "instrument/display/layout.h"

namespace kelva {
namespace {

// A host that does nothing: the drawing under test never pumps or asks, and
// nothing is written.
class QuietHost : public WindowlessHost {
 public:
  LocalDateTime LocalTime() override { return {2026, 12, 14, 10, 30, 0}; }
  std::string ProgramFolder() override { return "/nonexistent/"; }
  bool WriteFile(const std::string&, const uint8_t*, std::size_t) override { return true; }
};

// Program state with the factory settings loaded, on the given page.
void FactoryState(QuietHost& host, uint8_t page) {
  ResetProgramState();
  SetHost(&host);
  BuildDefaultE2(true);
  std::memcpy(E2Store.E2Image, SettingsStore.BuiltImage, kE2Size);
  E2LoadAll();
  Core.CurrentPage = page;
}

void BM_FullRedraw(benchmark::State& state) {
  QuietHost host;
  FactoryState(host, static_cast<uint8_t>(state.range(0)));
  for (auto _ : state) {
    FullRedraw();
    benchmark::DoNotOptimize(Layout.UpdateCount);
  }
  SetHost(nullptr);
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->ArgName("page")->Unit(benchmark::kMicrosecond);

void BM_HalfSecondRefreshPage1(benchmark::State& state) {
  QuietHost host;
  FactoryState(host, 0);
  FullRedraw();
  PeriodicItemRefresh();  // the first refresh draws every item in full
  for (auto _ : state) {
    PeriodicItemRefresh();
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(BM_HalfSecondRefreshPage1)->Unit(benchmark::kMicrosecond);

// A page change as the pilot sees it: the redraw and the first refresh, in
// which every item draws in full.
void BM_RedrawAndFirstRefreshPage1(benchmark::State& state) {
  QuietHost host;
  FactoryState(host, 0);
  for (auto _ : state) {
    FullRedraw();
    PeriodicItemRefresh();
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(BM_RedrawAndFirstRefreshPage1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelva
