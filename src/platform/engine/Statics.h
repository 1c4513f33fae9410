#pragma once
// Process-wide instances register how to return to their initial state, so that
// each test (and each fresh game start) begins clean.

#include <functional>

namespace aero {

// Registers a reset function; returns true so it can initialise a static.
bool registerStaticReset(std::function<void()> reset);
// Runs every registered reset, then tears the engine down and resets its clock.
void resetStatics();

}  // namespace aero
