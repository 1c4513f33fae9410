#pragma once
// The window front end: an SDL window with the GL renderer, stepping the
// engine in real time.

#include <iosfwd>

#include "CommandLine.h"
#include "shell/ScriptTargets.h"

namespace aero::app {

// Opens the window and runs until it is closed, the script ends or --frames
// frames were drawn; returns the exit code (2 without a display).
int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out);

}  // namespace aero::app
