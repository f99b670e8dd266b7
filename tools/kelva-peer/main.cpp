// kelva-peer: a simulated instrument on a pseudo-terminal; see --help.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "tools/kelva-peer/peer.h"

namespace {

// Set from the signal handler and polled by Peer::Run on each pass. Being atomic, the handler's
// store is seen by the loop.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop.store(true); }

}  // namespace

int main(int argc, char** argv) {
  kelva::peer::PeerOptions options;
  std::string error;
  bool help = false;
  if (!kelva::peer::ParseOptions(argc, argv, options, error, help)) {
    std::fprintf(stderr, "kelva-peer: %s\n%s", error.c_str(), kelva::peer::kHelpText);
    return 2;
  }
  if (help) {
    std::fputs(kelva::peer::kHelpText, stdout);
    return 0;
  }
  kelva::peer::Peer peer(options);
  if (!peer.Open(error)) {
    std::fprintf(stderr, "kelva-peer: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // Printed and flushed before Run starts, so a script reading the first line learns the device
  // path while the peer is already answering.
  std::printf("%s\n", peer.DevicePath().c_str());
  std::fflush(stdout);
  peer.Run(g_stop);
  // The link is removed only on a stop by signal.
  if (!options.linkPath.empty()) std::remove(options.linkPath.c_str());
  return 0;
}
