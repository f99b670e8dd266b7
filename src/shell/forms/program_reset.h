// Puts every global of the application, its emulated hardware and the host
// windows' behaviour back to its program-start state (each test starts clean).
#pragma once

namespace kelva {

void ResetProgramState();

}  // namespace kelva
