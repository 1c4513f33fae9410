#include "CommandLine.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/ContentReader.h"

namespace aero::app {

namespace {

// A whole number from 0 to `most`, written in decimal digits and nothing else.
std::optional<unsigned long long> wholeNumber(std::string_view s, unsigned long long most) {
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A value beyond 64 bits sets ec, and "12x" stops at the x, so end falls short of the text.
    // std::from_chars skips no leading space and takes no sign for an unsigned type, so " 5" and
    // "-1" fail too.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v > most) return std::nullopt;
    return v;
}

// `count` finite numbers separated by `sep`, nothing else.
std::optional<std::vector<float>> numberList(std::string_view s, std::size_t count, char sep) {
    std::vector<float> out;
    const char* at = s.data();
    const char* end = s.data() + s.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The test for the end comes first, so a short list is never read past its last character:
        // "1,2" with a count of 3 stops here at i = 2.
        if (i > 0 && (at == end || *at++ != sep)) return std::nullopt;
        float v = 0.0f;
        const auto [next, ec] = std::from_chars(at, end, v);
        // std::from_chars also accepts "inf" and "nan", which only the isfinite test turns away.
        if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
        out.push_back(v);
        at = next;
    }
    // Text after the last number is a fault: "1,2,3" with a count of 2 still has ",3" left.
    if (at != end) return std::nullopt;
    return out;
}

ParseResult fault(std::string_view option, std::string_view expected, std::string_view got) {
    return {std::nullopt, 2, fmt::format("aerolumo: {}: expected {}, got {}", option, expected, quote(got))};
}

// Places and angles on the command line lie within a million units (degrees) of the origin: the
// world is some tens of thousands of units wide, and floats lose their precision far beyond it.
bool withinWorld(const std::vector<float>& v) {
    // The comparison is negated so that a NaN, which compares false with everything, would be
    // refused as well.
    for (float f : v)
        if (!(std::fabs(f) <= 1e6f)) return false;
    return true;
}

// The longest run the command line asks for: 10^9 frames, five months at 60 frames a second.
constexpr unsigned long long kMostFrames = 1000000000ull;

}  // namespace

// A variable that is set but empty counts as unset. With neither variable, the data goes into a
// folder under the current directory.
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
    // Numbers are taken as text and read here: every one is checked whole, finite and in its range.
    std::string seed, dt, frames;
    auto* seedOpt =
        cli.add_option("--seed", seed, "Seed of the random generator, 0 to 2^64-1 (random when absent)");
    auto* dtOpt =
        cli.add_option("--dt", dt, "Frame time in seconds of a headless run, 0.0001 to 1 (default 1/60)");
    auto* framesOpt = cli.add_option("--frames", frames, "Number of frames to run, then exit (at most 10^9)");
    std::string dataDir;
    cli.add_option("--data-dir", dataDir, "Folder of the saved progress and the log (default: the XDG data folder)");
    std::string script;
    auto* scriptOpt = cli.add_option("--script", script, "JSON script of steps to play")->check(CLI::ExistingFile);
    std::string shot;
    auto* shotOpt = cli.add_option("--screenshot", shot, "Write the last frame to this PNG file (window runs)");
    std::string size;
    auto* sizeOpt = cli.add_option("--size", size, "Window size WxH (default 1280x720)");
    cli.add_option("--msaa", o.msaa,
                   "Multisampling of the window: 0 (none), 2, 4, 8 or 16 samples a pixel (default: none on a "
                   "software renderer, 4 otherwise)")
        ->check(CLI::IsMember({0, 2, 4, 8, 16}));
    std::string gl = "desktop";
    cli.add_option("--gl", gl, "OpenGL of the window: desktop (OpenGL 3.3, the default) or es (OpenGL ES 3.0, as on "
                               "a phone)")
        ->check(CLI::IsMember({"desktop", "es"}));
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
    cli.add_flag("--briefing", o.briefing, "With --mission: stop at the briefing (a script then sends \"playMission\")")
        ->needs(missionOpt);
    std::string camera;
    auto* cameraOpt = cli.add_option("--camera", camera,
                                     "Fix the game camera at X,Y,Z turned YAW,PITCH degrees (pitch > 0 looks down)");
    std::string skybox, timeOfDay;
    auto* skyboxOpt = cli.add_option("--skybox", skybox,
                                     "Write the six sky faces around the camera as PNG files into this folder, then exit");
    auto* timeOpt = cli.add_option("--time", timeOfDay, "Hold the sky at this time of day, 0 to 1 (0.3 noon, 0.8 night)");
    cli.add_option("--world", o.world, "World file in the content folder (default world.json)");
    std::string consent;
    cli.add_option("--consent", consent,
                   "The privacy question: ask (show the form until it is answered), accept or decline (answered "
                   "and kept as if on the form); default: ask in a window a person plays, not asked otherwise")
        ->check(CLI::IsMember({"ask", "accept", "decline"}));

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, cli.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2,
                fmt::format("aerolumo: {}\nRun with --help for the options.", clipped(e.what(), 300))};
    }

    if (*seedOpt) {
        o.seed = wholeNumber(seed, std::numeric_limits<unsigned long long>::max());
        if (!o.seed) return fault("--seed", "a whole number from 0 to 18446744073709551615", seed);
    }
    if (*dtOpt) {
        const auto v = numberList(dt, 1, ',');
        if (!v || !((*v)[0] >= 0.0001f && (*v)[0] <= 1.0f))
            return fault("--dt", "a frame time in seconds from 0.0001 to 1", dt);
        o.dt = (*v)[0];
    }
    if (!consent.empty()) o.consent = consent;
    if (*framesOpt) {
        const auto n = wholeNumber(frames, kMostFrames);
        if (!n) return fault("--frames", "a whole number of frames from 0 to 1000000000", frames);
        o.frames = static_cast<long>(*n);
    }
    o.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
    if (*scriptOpt) o.script = script;
    if (*shotOpt) o.screenshot = shot;
    if (*sizeOpt) {
        const std::size_t x = size.find_first_of("xX");
        const auto w = wholeNumber(std::string_view(size).substr(0, x), 16384);
        const auto h =
            x == std::string::npos ? std::nullopt : wholeNumber(std::string_view(size).substr(x + 1), 16384);
        if (!w || !h || *w < 64 || *h < 64)
            return fault("--size", "WxH such as 1280x720, each from 64 to 16384", size);
        o.width = static_cast<int>(*w);
        o.height = static_cast<int>(*h);
    }
    o.gl = parseGlApi(gl).value_or(GlApi::Desktop);  // the check above let only the two names through
    if (*flyOpt) o.fly = fly;
    if (*missionOpt) o.mission = mission;
    if (*onOpt) o.on = on;
    if (*airOpt) {
        const auto a = numberList(air, 4, ',');
        if (!a || !withinWorld(*a))
            return fault("--air", "X,Y,Z,YAW such as 0,300,-500,0, each within ±1e6", air);
        o.air = std::array<float, 4>{(*a)[0], (*a)[1], (*a)[2], (*a)[3]};
    }
    if (*cameraOpt) {
        const auto c = numberList(camera, 5, ',');
        if (!c || !withinWorld(*c))
            return fault("--camera", "X,Y,Z,YAW,PITCH such as 0,1000,-8000,0,20, each within ±1e6", camera);
        o.camera = std::array<float, 5>{(*c)[0], (*c)[1], (*c)[2], (*c)[3], (*c)[4]};
    }
    if (*skyboxOpt) {
        if (o.headless) return fault("--skybox", "a window run (without --headless)", skybox);
        if (!std::filesystem::is_directory(skybox)) return fault("--skybox", "an existing folder", skybox);
        o.skybox = skybox;
    }
    if (*timeOpt) {
        const auto v = numberList(timeOfDay, 1, ',');
        if (!v || !((*v)[0] >= 0.0f && (*v)[0] <= 1.0f)) return fault("--time", "a time of day from 0 to 1", timeOfDay);
        o.timeOfDay = (*v)[0];
    }
    if (o.world.empty() || o.world.find('/') != std::string::npos || o.world.find("..") != std::string::npos)
        return fault("--world", "a file name in the content folder", o.world);
    return {o, 0, {}};
}

}  // namespace aero::app
