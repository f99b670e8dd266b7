// Live data from the FlightGear flight simulator: datagrams of its generic
// protocol (the protocol file tools/flightgear/kelvamqt.xml: one line of
// comma-separated values) received on a UDP port and played through the same
// sensor inputs as a recorded flight. When the stream stops, nothing more is
// sent (the engine records two seconds later), and the instrument loses its
// sensors after their own time-outs.
#pragma once

#include <cstdint>
#include <string_view>

#include "flight/flight_track.h"

namespace kelva {

constexpr uint16_t kFlightGearDefaultPort = 5505;
// Values in one line of the protocol.
constexpr int kFlightGearValues = 17;
// A second without a line: the stream counts as stopped.
constexpr int kLiveSilenceTicks = 40;
// The engine unit's records go on once a second for two seconds after the
// last line: a FlightGear that draws slowly (software rendering) sends fewer
// than one line a second, and the instrument works out the fuel flow from
// the records' own rhythm.
constexpr int kLiveRecordTicks = 80;

struct FlightGearLiveState {
  int Socket = -1;
  uint16_t Port = kFlightGearDefaultPort;
  uint32_t Datagrams = 0;  // lines taken over
  uint32_t Skipped = 0;    // datagrams that were not a line of the protocol
  int TicksSinceRecords = 0;
  int TicksSinceData = kLiveRecordTicks;  // Timer1 ticks since the last line taken (up to that)
};
extern FlightGearLiveState Live;

// One line of the protocol into the values of one moment. False for a line
// that is not one (too few or too many values, a value that is no number).
bool ParseFlightGearLine(std::string_view line, FlightSample& sample);

// Listens on 127.0.0.1:`port` (0: a free port, see Live.Port). False when
// the port cannot be opened.
bool StartFlightGearLive(uint16_t port);
void StopFlightGearLive();
// Program start: not listening, nothing received.
void ResetFlightGearLive();
bool FlightGearLiveListening();
// Every Timer1 tick: takes the datagrams that arrived; the newest line sets
// the inputs; the engine records go out once a second while lines arrive
// (see kLiveRecordTicks).
void FlightGearLiveTick();

}  // namespace kelva
