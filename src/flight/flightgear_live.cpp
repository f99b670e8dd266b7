#include "flight/flightgear_live.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>

#include "hardware/host_port.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "instrument/core/settings.h"
#include "flight/flight_player.h"
#include "flight/sensor_inputs.h"

namespace kelva {

FlightGearLiveState Live;

namespace {

// The newest line so far, for the engine records of a second without one.
FlightSample g_last;

double Celsius(double fahrenheit) { return (fahrenheit - 32) * 5 / 9; }

constexpr double kLitresPerGallon = 3.785411784;

bool Number(std::string_view word, double& v) {
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t' || word.back() == '\r' || word.back() == '\n'))
    word.remove_suffix(1);
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return false;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // No value of a flight comes near 1e9; beyond it the conversions could
  // overflow.
  return ec == std::errc() && end == word.data() + word.size() && std::fabs(v) <= 1e9;
}

}  // namespace

bool ParseFlightGearLine(std::string_view line, FlightSample& sample) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  double v[kFlightGearValues];
  int n = 0;
  while (true) {
    const std::size_t end = line.find(',');
    if (n == kFlightGearValues || !Number(line.substr(0, end), v[n])) return false;
    ++n;
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  if (n != kFlightGearValues) return false;
  sample = FlightSample{};
  sample.seconds = v[0];
  sample.Set(kFieldAltitude, v[1]);
  sample.Set(kFieldAirspeed, v[2] * 1.150779);
  sample.Set(kFieldVertical, v[3]);
  sample.Set(kFieldHeading, v[4]);
  sample.Set(kFieldBank, v[5]);
  sample.Set(kFieldPitch, v[6]);
  // The ball's deflection (about -1..1 across the tube) onto the slip
  // sensor's range.
  sample.Set(kFieldSlip, v[7] * 28);
  // Standard-rate turns (3 degrees per second) into tenths of a degree.
  sample.Set(kFieldTurnRate, v[8] * 30);
  sample.Set(kFieldRpm, v[9]);
  // FlightGear's one EGT and one CHT on every channel the instrument is set
  // up for: the first E2EgtChannels thermocouples are EGTs, the next
  // E2ChtChannels CHTs (13: the Rotax 912's two CHT probes instead).
  const int egts = Cfg.E2EgtChannels < 12 ? Cfg.E2EgtChannels : 12;
  for (int k = 0; k < egts; ++k) sample.Set(kFieldTc1 + k, Celsius(v[10]));
  if (Cfg.E2ChtChannels == kChtRotax912) {
    sample.Set(kFieldRotaxCht, Celsius(v[11]));
  } else {
    for (int k = egts; k < egts + Cfg.E2ChtChannels && k < 12; ++k) sample.Set(kFieldTc1 + k, Celsius(v[11]));
  }
  sample.Set(kFieldOilTemp, Celsius(v[12]));
  // v[13], the oil pressure, has no sender model to go through yet.
  sample.Set(kFieldFuelFlow, v[14] * kLitresPerGallon);
  sample.Set(kFieldFuel1, v[15] * kLitresPerGallon);
  sample.Set(kFieldFuel2, v[16] * kLitresPerGallon);
  return true;
}

bool StartFlightGearLive(uint16_t port) {
  StopFlightGearLive();
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return false;
  }
  Live.Socket = fd;
  Live.Port = ntohs(address.sin_port);
  Live.Datagrams = 0;
  Live.Skipped = 0;
  Live.TicksSinceRecords = 0;
  Live.TicksSinceData = kLiveRecordTicks;
  return true;
}

void StopFlightGearLive() {
  if (Live.Socket >= 0) {
    ::close(Live.Socket);
    ReleaseClimbSignal();
  }
  Live.Socket = -1;
}

bool FlightGearLiveListening() { return Live.Socket >= 0; }

void FlightGearLiveTick() {
  if (Live.Socket < 0) return;
  // Only the newest line counts; a burst of older ones is passed over.
  FlightSample newest;
  bool have = false;
  uint32_t received = 0;
  char buffer[2048];
  for (int i = 0; i < 256; ++i) {
    const ssize_t got = ::recv(Live.Socket, buffer, sizeof buffer, MSG_TRUNC);
    if (got < 0) break;  // nothing more (or an error: tried again next tick)
    FlightSample sample;
    if (static_cast<std::size_t>(got) > sizeof buffer ||
        !ParseFlightGearLine(std::string_view(buffer, static_cast<std::size_t>(got)), sample)) {
      ++Live.Skipped;
      continue;
    }
    ++Live.Datagrams;
    ++received;
    newest = sample;
    have = true;
  }
  if (have) {
    // The first line switches the attitude sensor on, as a replay does, and
    // the instrument takes its values at once.
    if (Live.Datagrams == received) {
      if (!Air.AttitudeSensorOn && Mailbox.AttitudeSwitchPresses == 0) FlightInputs().PressAttitudeSwitch();
      RestartAirDataSmoothing();
    }
    Live.TicksSinceData = 0;
    g_last = newest;
  } else if (Live.TicksSinceData < kLiveRecordTicks && ++Live.TicksSinceData == kLiveSilenceTicks) {
    // The stream stopped: the climb signal follows the static pressure
    // again (which stands still).
    ReleaseClimbSignal();
  }
  // The engine unit's records once a second, as long as lines come.
  bool post = false;
  if (++Live.TicksSinceRecords >= 40 && Live.TicksSinceData < kLiveRecordTicks) {
    Live.TicksSinceRecords = 0;
    post = true;
  }
  if (have || post) ApplyFlightValues(g_last, post);
}

void ResetFlightGearLive() {
  StopFlightGearLive();
  Live = FlightGearLiveState{};
  g_last = FlightSample{};
}

}  // namespace kelva
