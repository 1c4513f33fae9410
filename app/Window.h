#pragma once
// The window front end: the game in a desktop window (platform/window) with
// the key table of the content and a script's screenshots.

#include <iosfwd>

#include "CommandLine.h"
#include "core/ScriptTargets.h"

namespace aero::app {

// Opens the window and runs until it is closed, the script ends or --frames
// frames were drawn; returns the exit code (2 without a display). A broken key
// table throws ContentError.
int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out);

}  // namespace aero::app
