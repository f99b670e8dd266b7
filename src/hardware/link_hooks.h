// The power-on sequence of the instrument application clears the receive
// state of the link to a real instrument, which lives in a layer above it;
// the link registers here what that clearing does.
#pragma once

namespace kelva {

using LinkPowerOnHook = void (*)();
void SetLinkPowerOnHook(LinkPowerOnHook hook);
// Runs the registered hook, if any.
void RunLinkPowerOnHook();

}  // namespace kelva
