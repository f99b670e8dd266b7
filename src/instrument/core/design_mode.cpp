#include "instrument/core/firmware.h"

namespace kelva {

void DesignStep() {}

void ShowItemMarker(uint8_t /*item*/) {}

}  // namespace kelva
