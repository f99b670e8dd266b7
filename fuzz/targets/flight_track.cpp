// A flight file of any content, read as the replay reads it (IGC or CSV):
// what comes out is a track a replay can play. Times start at 0 and rise,
// the flight lasts no longer than a week, every value is a finite number,
// and the values between the samples are finite too.
#include <cmath>
#include <string_view>

#include "flight/flight_track.h"
#include "fuzz/support/fuzz_host.h"

using namespace kelva;

namespace {

bool AllFinite(const FlightSample& s) {
  if (!std::isfinite(s.seconds)) return false;
  for (int k = 0; k < kFlightFieldCount; ++k)
    if (s.Has(k) && !std::isfinite(s.value[k])) return false;
  return true;
}

}  // namespace

KELVA_FUZZ_TARGET(flight_track) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FlightTrack track;
  const bool playable = ReadFlight(text, track);
  KELVA_FUZZ_CHECK(playable == (track.Count() > 0 || track.tooLong));
  KELVA_FUZZ_CHECK(track.Count() <= kMostFlightSamples);
  if (track.Count() == 0) return;
  KELVA_FUZZ_CHECK(track.Seconds(0) == 0);
  for (std::size_t i = 0; i < track.Count(); ++i) {
    KELVA_FUZZ_CHECK(AllFinite(track.Sample(i)));
    if (i > 0) KELVA_FUZZ_CHECK(track.Seconds(i) > track.Seconds(i - 1));
  }
  KELVA_FUZZ_CHECK(track.Duration() <= 7 * 24 * 3600.0);
  std::size_t cursor = 0;
  for (double f : {0.0, 0.3, 0.5, 0.97, 1.0, 1.5}) {
    const FlightSample s = SampleAt(track, track.Duration() * f, cursor);
    KELVA_FUZZ_CHECK(AllFinite(s));
  }
}
