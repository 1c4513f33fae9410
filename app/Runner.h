#pragma once
// The game's front ends: a headless run (tests, scripts, benchmarks) or a window.

#include <iosfwd>
#include <memory>

#include "CommandLine.h"
#include "core/ScriptTargets.h"

namespace aero::app {

// The whole program: parses the command line and runs; returns the exit code.
int runMain(int argc, const char* const* argv);

// Prepares the data folder, the log file and the preference store.
void openDataDir(const Options& o);

// Builds the game's scene and returns what scripts can reach in it; a content
// fault throws ContentError naming the file, the entry and the field.
std::unique_ptr<ScriptTargets> bootGame(const Options& o);

// Runs the headless loop; returns the exit code.
int runHeadless(const Options& o, ScriptTargets& targets, std::ostream& out);

}  // namespace aero::app
