// The set-up the wire-speed benchmarks share: a temporary folder, the
// simulated instrument paced at 19200 baud on a pseudo-terminal running in a
// thread of its own, and the headless host with Timer1 and the COM port open
// on it. Destroying it closes the port, stops the instrument and removes the
// folder. ReportWireRatio publishes the worst measured share of the wire time
// as the counter "wire_ratio" and makes a share above 1.1 an error.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdlib.h>
#include <string>
#include <thread>

#include "hardware/host_port.h"
#include "headless/headless_host.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "shell/forms/program_reset.h"
#include "tools/kelva-peer/peer.h"

namespace kelva::bench {

inline std::string MakeBenchFolder() {
  char pattern[] = "/tmp/kelva-bench-XXXXXX";
  return std::string(::mkdtemp(pattern)) + "/";
}

class PeerBench {
 public:
  // `options` gets the image path and pacing filled in; `folder` comes from
  // MakeBenchFolder. `beforeOpen` may register more timers or files on the
  // host before the port opens.
  template <typename BeforeOpen>
  PeerBench(const std::string& folder, const peer::PeerOptions& options, BeforeOpen beforeOpen)
      : folder_(folder), peer_(Paced(options, folder)) {
    if (!peer_.Open(error_)) return;
    ResetProgramState();
    host_.emplace(folder, LocalDateTime{});
    SetHost(&*host_);
    host_->UseSerialDevices(true);
    host_->AddTimer("Timer1", 25, &Timer1Timer, true);
    beforeOpen(*host_);
    host_->SerialOpen(SerialLine::Com, peer_.DevicePath(), &Comm1RxChar);
    thread_ = std::thread([this] { peer_.Run(stop_); });
    open_ = true;
  }
  PeerBench(const std::string& folder, const peer::PeerOptions& options)
      : PeerBench(folder, options, [](headless::HeadlessHost&) {}) {}
  ~PeerBench() {
    if (open_) {
      host_->SerialClose(SerialLine::Com);
      SetHost(nullptr);
      stop_ = true;
      thread_.join();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PeerBench(const PeerBench&) = delete;
  PeerBench& operator=(const PeerBench&) = delete;

  // False, with the reason in Error(), when the instrument could not start.
  bool Open() const { return open_; }
  const std::string& Error() const { return error_; }
  peer::Peer& Peer() { return peer_; }
  headless::HeadlessHost& Host() { return *host_; }

 private:
  static peer::PeerOptions Paced(peer::PeerOptions options, const std::string& folder) {
    options.imagePath = folder + "peer-e2.bin";
    options.paced = true;
    return options;
  }

  std::string folder_;
  peer::Peer peer_;
  std::optional<headless::HeadlessHost> host_;
  std::string error_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool open_ = false;
};

inline void ReportWireRatio(benchmark::State& state, double worst) {
  state.counters["wire_ratio"] = worst;
  if (worst > 1.1) {
    static char message[80];
    std::snprintf(message, sizeof message, "%.3f times the wire time, more than 1.1", worst);
    state.SkipWithError(message);
  }
}

}  // namespace kelva::bench
