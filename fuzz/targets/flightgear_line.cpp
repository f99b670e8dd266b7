// A datagram of any content, as the FlightGear live feed receives it: a
// line it takes has every value finite and exactly the fields the protocol
// gives, and the same line read twice gives the same values.
#include <cmath>
#include <cstring>
#include <string_view>

#include "flight/flightgear_live.h"
#include "fuzz/support/fuzz_host.h"
#include "instrument/core/settings.h"

using namespace kelva;

KELVA_FUZZ_TARGET(flightgear_line) {
  Cfg = kFactorySettings;
  // The first byte chooses the panel's EGT and CHT channels.
  if (size > 0) {
    Cfg.E2EgtChannels = static_cast<uint8_t>(data[0] % 13);
    Cfg.E2ChtChannels = static_cast<uint8_t>((data[0] >> 4) % 14);
  }
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  FlightSample sample;
  if (!ParseFlightGearLine(line, sample)) return;
  KELVA_FUZZ_CHECK(std::isfinite(sample.seconds));
  for (int k = 0; k < kFlightFieldCount; ++k)
    if (sample.Has(k)) KELVA_FUZZ_CHECK(std::isfinite(sample.value[k]));
  KELVA_FUZZ_CHECK(sample.Has(kFieldAltitude) && sample.Has(kFieldAirspeed) && sample.Has(kFieldBank));
  KELVA_FUZZ_CHECK(!sample.Has(kFieldLatitude) && !sample.Has(kFieldLongitude));
  FlightSample again;
  KELVA_FUZZ_CHECK(ParseFlightGearLine(line, again));
  KELVA_FUZZ_CHECK(std::memcmp(sample.value, again.value, sizeof sample.value) == 0);
  Cfg = kFactorySettings;
}
