/*
 * Holds one power-on hook; a new registration replaces the old one, and with none registered
 * nothing runs.
 */
#include "hardware/link_hooks.h"

namespace kelva {
namespace {
LinkPowerOnHook g_hook = nullptr;
}  // namespace

void SetLinkPowerOnHook(LinkPowerOnHook hook) { g_hook = hook; }

void RunLinkPowerOnHook() {
  if (g_hook) g_hook();
}

}  // namespace kelva
