#include "CommandLine.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace aero::app {

std::filesystem::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "aerolumo";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/aerolumo";
    return std::filesystem::current_path() / "aerolumo-data";
}

ParseResult parseCommandLine(int argc, const char* const* argv) {
    Options o;
    CLI::App cli{"Aerolumo: a 3D arcade flight game over an island world.", "aerolumo"};
    cli.set_help_flag("-h,--help", "Print this help and exit");
    cli.add_flag("--headless", o.headless, "Run without a window, audio device or GL (tests, scripts)");
    unsigned long long seed = 0;
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator (random when absent)");
    float dt = o.dt;
    cli.add_option("--dt", dt, "Frame time in seconds of a headless run (default 1/60)")
        ->check(CLI::Range(0.0001f, 1.0f));
    long frames = 0;
    auto* framesOpt =
        cli.add_option("--frames", frames, "Number of frames to run, then exit")->check(CLI::NonNegativeNumber);
    std::string dataDir;
    cli.add_option("--data-dir", dataDir, "Folder of the saved progress and the log (default: the XDG data folder)");
    std::string script;
    auto* scriptOpt = cli.add_option("--script", script, "JSON script of steps to play")->check(CLI::ExistingFile);
    std::string shot;
    auto* shotOpt = cli.add_option("--screenshot", shot, "Write the last frame to this PNG file (window runs)");
    std::string size;
    auto* sizeOpt = cli.add_option("--size", size, "Window size WxH (default 1280x720)");
    cli.add_flag("--list-content", o.listContent, "Print the catalogue and the world's areas as JSON, then exit");
    std::string fly, on, air;
    auto* flyOpt = cli.add_option("--fly", fly, "Start a flight of this catalogue aircraft (see --list-content)");
    auto* onOpt = cli.add_option("--on", on, "Start the flight on this landing area (default: the first)")
                      ->needs(flyOpt);
    auto* airOpt = cli.add_option("--air", air, "Start the flight in the air at X,Y,Z heading YAW degrees")
                       ->needs(flyOpt)
                       ->excludes(onOpt);
    int mission = 0;
    auto* missionOpt = cli.add_option("--mission", mission, "Start this mission (id 0 to 99; --fly picks the aircraft)")
                           ->check(CLI::Range(0, 99))
                           ->excludes(onOpt)
                           ->excludes(airOpt);
    std::string camera;
    auto* cameraOpt = cli.add_option("--camera", camera,
                                     "Fix the game camera at X,Y,Z turned YAW,PITCH degrees (pitch > 0 looks down)");
    cli.add_option("--world", o.world, "World file in the content folder (default world.json)");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, fmt::format("aerolumo: {}\nRun with --help for the options.", e.what())};
    }

    if (*seedOpt) o.seed = seed;
    o.dt = dt;
    if (*framesOpt) o.frames = frames;
    o.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    if (*scriptOpt) o.script = script;
    if (*shotOpt) o.screenshot = shot;
    if (*sizeOpt) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 16384 || h > 16384)
            return {std::nullopt, 2, fmt::format("aerolumo: --size: expected WxH such as 1280x720, got \"{}\"", size)};
        o.width = w;
        o.height = h;
    }
    if (*flyOpt) o.fly = fly;
    if (*missionOpt) o.mission = mission;
    if (*onOpt) o.on = on;
    if (*airOpt) {
        std::array<float, 4> a{};
        char rest = 0;
        if (std::sscanf(air.c_str(), "%f,%f,%f,%f%c", &a[0], &a[1], &a[2], &a[3], &rest) != 4 ||
            !std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2]) || !std::isfinite(a[3]))
            return {std::nullopt, 2,
                    fmt::format("aerolumo: --air: expected X,Y,Z,YAW such as 0,300,-500,0, got \"{}\"", air)};
        o.air = a;
    }
    if (*cameraOpt) {
        std::array<float, 5> c{};
        char rest = 0;
        bool ok = std::sscanf(camera.c_str(), "%f,%f,%f,%f,%f%c", &c[0], &c[1], &c[2], &c[3], &c[4], &rest) == 5;
        for (float v : c) ok = ok && std::isfinite(v);
        if (!ok)
            return {std::nullopt, 2,
                    fmt::format("aerolumo: --camera: expected X,Y,Z,YAW,PITCH such as 0,1000,-8000,0,20, got \"{}\"",
                                camera)};
        o.camera = c;
    }
    if (o.world.empty() || o.world.find('/') != std::string::npos || o.world.find("..") != std::string::npos)
        return {std::nullopt, 2,
                fmt::format("aerolumo: --world: expected a file name in the content folder, got \"{}\"", o.world)};
    return {o, 0, {}};
}

}  // namespace aero::app
