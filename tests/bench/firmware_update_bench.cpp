// A full firmware update of the demo firmware against the simulated
// bootloader paced at 19200 baud must take at most 1.1 times the wire time of
// the bytes exchanged. The bootloader echoes each command byte as it arrives
// and sends its result after the last one, so a command needs the line for
// its reply bytes plus the one byte the echo lags behind. The counter
// "wire_ratio" shows the measured share; a run above 1.1 is an error.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "peer_bench.h"
#include "headless/headless_host.h"
#include "link/firmware_container.h"
#include "link/firmware_update.h"
#include "link/link.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "shell/forms/program_reset.h"
#include "tools/kelva-peer/peer.h"

namespace {

std::vector<uint8_t> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_DemoFirmwareUpdateAtWireSpeed(benchmark::State& state) {
  const std::string folder = kelva::bench::MakeBenchFolder();
  const std::vector<uint8_t> firmware = ReadAll(KELVA_DEMO_FIRMWARE);
  std::vector<uint8_t> program(4096, 0);
  const std::vector<uint8_t> container = kelva::BuildContainer(firmware, std::vector<uint8_t>(4096, 0xFF));
  program.insert(program.end(), container.begin(), container.end());
  kelva::WriteFileAtomically(folder + "program", program.data(), program.size());

  kelva::peer::PeerOptions options;
  options.flashPath = folder + "flash.bin";
  options.e2Path = folder + "eeprom.bin";
  options.bootloader = true;
  kelva::bench::PeerBench bench(folder, options, [&folder](kelva::headless::HeadlessHost& host) {
    host.SetProgramFile(folder + "program");
    host.AddTimer("Timer2", kelva::kTimer2IntervalMs, &kelva::Timer2Timer, false);
    host.AddTimer("Timer3", kelva::kTimer3IntervalMs, &kelva::Timer3Timer, false);
  });
  if (firmware.empty() || !bench.Open()) {
    state.SkipWithError(firmware.empty() ? "no demo firmware" : bench.Error().c_str());
    return;
  }
  kelva::headless::HeadlessHost& host = bench.Host();
  kelva::FindContainer(true);

  double worst = 0;
  for (auto _ : state) {
    kelva::UpgradechangeKelvafirmware1Click();
    for (int i = 0; i < 5000 && !kelva::Updater.Button1Enabled; ++i) host.PumpMessages();
    if (!kelva::Updater.Button1Enabled) {
      state.SkipWithError("no identity read");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    kelva::Form7Button1Click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // The pages sent: those of the image not blank once the logo is in.
    int pages = 0;
    for (uint32_t p = 0; p < kelva::kUpdatePages; ++p) {
      bool blank = true;
      for (uint32_t k = 0; k < kelva::kPageSize && blank; ++k)
        blank = kelva::Updater.FirmwareImage[p * kelva::kPageSize + k] == 0xFF;
      pages += blank ? 0 : 1;
    }
    const double lineBytes = (5 + 1) + (2 + 1) + pages * (260 + 1);
    const double wire = lineBytes * 10.0 / kelva::peer::kBaud;
    if (kelva::Updater.Memo.empty() || kelva::Updater.Memo.back() != "Repeat programming if required.") {
      state.SkipWithError("the update failed");
      break;
    }
    if (seconds / wire > worst) worst = seconds / wire;
  }
  kelva::bench::ReportWireRatio(state, worst);
}
BENCHMARK(BM_DemoFirmwareUpdateAtWireSpeed)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
