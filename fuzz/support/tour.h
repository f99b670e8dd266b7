// Script pieces of the switched-on fuzz runs.
#pragma once

#include <string>

namespace kelva::fuzz {

// A bezel key tapped: held 50 ms, then 150 ms before the next.
inline std::string Tap(const char* key) {
  return std::string("press ") + key + "\nwait 0.05\nrelease " + key + "\nwait 0.15\n";
}

// Switched on, the start-up screens through, then a walk over the pages and
// into the setup menus and back, as a user's first minute goes.
inline std::string SwitchedOnTour() {
  return "menu Button1Click\nwait 3\n" + Tap("next") + Tap("next") + Tap("prev") + Tap("plus") + Tap("minus") +
         Tap("menu") + Tap("prev") + Tap("select") + Tap("select") + Tap("next") + Tap("menu") + Tap("menu") +
         Tap("menu") + "wait 1\n";
}

}  // namespace kelva::fuzz
