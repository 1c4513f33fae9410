#pragma once
// The game's front ends: a headless run (tests, scripts, benchmarks) or a window.

#include <chrono>
#include <iosfwd>
#include <memory>

#include "CommandLine.h"
#include "content/BootScene.h"
#include "core/ScriptTargets.h"

namespace aero::app {

// The whole program: parses the command line and runs; returns the exit code.
int runMain(int argc, const char* const* argv);
// When runMain began (the program's start, for the boot's timings).
std::chrono::steady_clock::time_point startTime();

// Prepares the data folder, the log file and the preference store.
void openDataDir(const Options& o);

// Prepares the data folder, the log file, the preference store and the platform's services (the
// consent question as the run puts it).
// Starts the boot: the loading screen, whose start-up and staged loader bring the game on over the
// next frames; then the main menu, a mission or a flight as the options say. A fault in the
// loading screen's file throws ContentError; a fault met while loading is the boot's error().
std::unique_ptr<content::BootScene> startBoot(const Options& o);

// The whole boot at once, stepped at the run's frame time until the game is on (for a test that
// runs the game in its own process); returns what scripts can reach. A content fault throws
// ContentError naming the file, the entry and the field.
std::unique_ptr<ScriptTargets> bootGame(const Options& o);

// Runs the headless loop; returns the exit code. With a boot, the script and the frame count begin
// once someone can play (the consent form or the game is on screen).
int runHeadless(const Options& o, ScriptTargets& targets, std::ostream& out,
                const content::BootScene* boot = nullptr);

}  // namespace aero::app
