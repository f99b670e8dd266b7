// The simulated instrument (kelva-peer) at the far end of a real
// pseudo-terminal, for the headless runs that talk over the link: as a
// process of its own, or as its core in a thread of the test, and the run of
// the whole program with the machine's serial devices.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "headless_test_support.h"
#include "tools/kelva-peer/peer.h"

extern char** environ;

namespace kelva::headless::test {

// kelva-peer as its own process; its device is reached through the link
// dir/peer-tty, its settings image is dir/peer-e2.bin. `args` are further
// options (a stream, the bootloader, ...).
class PeerProcess {
 public:
  PeerProcess(const TempDir& dir, std::vector<std::string> args) : link_(dir / "peer-tty") {
    args.insert(args.begin(), {KELVA_PEER_EXE, "--link", link_, "--image", dir / "peer-e2.bin"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&pid_, KELVA_PEER_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The first line is the device path; the link exists once it is printed.
    std::FILE* in = ::fdopen(out[0], "r");
    char line[256] = {};
    if (in && std::fgets(line, sizeof line, in)) device_ = std::string(line, std::strcspn(line, "\n"));
    if (in) std::fclose(in);
  }
  ~PeerProcess() { Stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Ends the peer as a user would (it keeps its images on the way out).
  void Stop() { End(SIGTERM); }
  // Kills it: its pseudo-terminal goes away in the middle of whatever was
  // under way, as a pulled cable or a crashed peer does.
  void Kill() { End(SIGKILL); }

  const std::string& link() const { return link_; }
  bool running() const { return pid_ > 0 && device_.rfind("/dev/", 0) == 0; }

 private:
  void End(int signalNumber) {
    if (pid_ <= 0) return;
    ::kill(pid_, signalNumber);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::string link_;
  std::string device_;
  pid_t pid_ = -1;
};

// The simulated instrument's core in a thread of the test, so that the test
// can look at its counters; its settings image starts as given.
class PeerThread {
 public:
  // Without an image the peer starts from its own default settings.
  PeerThread(const TempDir& dir, peer::PeerOptions options, const std::vector<uint8_t>& image = {}) {
    options.imagePath = dir / "peer-e2.bin";
    if (!image.empty()) WriteText(options.imagePath, std::string(image.begin(), image.end()));
    peer_ = std::make_unique<peer::Peer>(options);
    std::string error;
    opened_ = peer_->Open(error);
    EXPECT_TRUE(opened_) << error;
    if (opened_) thread_ = std::thread([this] { peer_->Run(stop_); });
  }
  ~PeerThread() { Stop(); }
  PeerThread(const PeerThread&) = delete;
  PeerThread& operator=(const PeerThread&) = delete;
  // Ends the peer; its image and counters are then stable.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Closes the pseudo-terminal at once (both ends the peer holds), as a
  // simulated instrument that went away in the middle of a transfer.
  void Vanish() {
    Stop();
    peer_.reset();
  }
  bool opened() const { return opened_; }
  // The peer; not after Vanish.
  const peer::Peer& peer() const { return *peer_; }

 private:
  std::unique_ptr<peer::Peer> peer_;
  bool opened_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs `script` from program start with the data folder dir/data, the clock
// starting at 2026-06-01 10:00:00, the trace in dir/trace.txt and the
// machine's serial devices (the ports of dir/data/sm.ini). `programFile` is
// the file searched for the firmware container ("": the test program).
inline RunResult RunWithDevices(const TempDir& dir, const std::string& script, bool devices = true,
                                const std::string& programFile = std::string()) {
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.tracePath = dir / "trace.txt";
  options.serialDevices = devices;
  options.programFile = programFile;
  return RunInProcess(script, options);
}

}  // namespace kelva::headless::test
