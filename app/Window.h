#pragma once
// The window front end: the game in a desktop window (platform/window) with
// the key table of the content and a script's screenshots.

#include <iosfwd>

#include "CommandLine.h"
#include "content/BootScene.h"
#include "core/ScriptTargets.h"

namespace aero::app {

// Opens the window and runs until it is closed, the script ends or --frames
// frames were drawn; returns the exit code (2 without a display). A broken key
// table throws ContentError.
// With a boot, the script and the frame count begin once someone can play (the consent form or
// the game is on screen); the loading screen draws before.
int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out,
              const content::BootScene* boot = nullptr);

}  // namespace aero::app
