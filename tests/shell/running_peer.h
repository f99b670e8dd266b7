// A simulated instrument answering on its pseudo-terminal from a thread of
// its own, for window tests that talk to it over the link.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tools/kelva-peer/peer.h"

namespace kelva::testing {

struct RunningPeer {
  explicit RunningPeer(peer::PeerOptions options) : instrument(std::move(options)) {}
  ~RunningPeer() {
    stop = true;
    if (thread.joinable()) thread.join();
  }

  // Opens the peer's link and starts answering; false (with `error`) when
  // the link cannot be made.
  bool Start(std::string& error) {
    if (!instrument.Open(error)) return false;
    thread = std::thread([this] { instrument.Run(stop); });
    return true;
  }

  peer::Peer instrument;
  std::atomic<bool> stop{false};
  std::thread thread;
};

}  // namespace kelva::testing
