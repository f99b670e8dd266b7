#include "instrument/display/readouts.h"

namespace kelva {

void DrawQnh() {}

}  // namespace kelva
