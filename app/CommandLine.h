#pragma once
// The game's command line.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/GlApi.h"

namespace aero::app {

struct Options {
    bool headless = false;
    std::optional<unsigned long long> seed;
    float dt = 1.0f / 60.0f;  // frame time of headless runs
    std::optional<long> frames;
    std::filesystem::path dataDir;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;
    int width = 1280, height = 720;
    // Multisampling of window runs: samples per pixel (0: none), or -1 for what suits the GL.
    int msaa = -1;
    // The OpenGL of window runs: desktop OpenGL 3.3, or OpenGL ES 3.0 as the phone build draws.
    GlApi gl = GlApi::Desktop;
    bool listContent = false;
    // A flight started without the menus: the catalogue aircraft, on a landing area or in the air
    // at x, y, z with a heading in degrees.
    std::optional<std::string> fly;
    std::optional<std::string> on;
    std::optional<std::array<float, 4>> air;
    // A mission started as the hangar's start would; `fly` then names its aircraft.
    std::optional<int> mission;
    // With `mission`: the run stops at the briefing instead of starting the flight.
    bool briefing = false;
    // The game camera fixed at x, y, z, turned by yaw and pitch degrees (positive pitch looks down).
    std::optional<std::array<float, 5>> camera;
    // The six faces of the sky around the camera written as PNG files into this folder (window runs).
    std::optional<std::filesystem::path> skybox;
    // The time of day (0 to 1) the sky stands still at, in place of the mission's.
    std::optional<float> timeOfDay;
    // The world file in the content folder (default world.json, the island world).
    std::string world = "world.json";
    // The privacy question: "ask", "accept" or "decline"; unset: asked only in a window run that a
    // person plays (no script, no frame count).
    std::optional<std::string> consent;
};

// The outcome of parsing: options to run with, or an exit code and a message
// (help text on standard output with code 0; errors on standard error with code 2).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
    std::string message;
};

ParseResult parseCommandLine(int argc, const char* const* argv);

// $XDG_DATA_HOME/aerolumo, or ~/.local/share/aerolumo.
std::filesystem::path defaultDataDir();

}  // namespace aero::app
