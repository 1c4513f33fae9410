// The layers, as the includes show them: no file of the engine layer (src/platform) includes a game
// header, and no file outside it includes the libraries the engine layer wraps (SDL, epoxy and GL,
// Bullet, SQLite). The engine layer's own tests (tests/platform) may include those libraries: they
// build SDL events by hand and look into the preference database.
//
// The game folders stand on floors, each on the ones before it: core, world, ui, flight, combat,
// missions, hangar, shell, content, and app on top. A file includes headers of its own floor and
// of floors below it, never of one above: a line of the flight folder may use the HUD toolkit and
// the core, and asks the missions or the main controller for anything through core/Shared.h.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/RunGame.h"

namespace aero::test {
namespace {

namespace fs = std::filesystem;

// The floors from the bottom; "app" is the command line's folder beside src/.
const std::vector<std::string> kFloors = {"core",   "world", "ui",      "flight", "combat",
                                          "missions", "hangar", "shell", "content", "app"};
// The wrapped libraries, and how their include paths start.
struct Library {
    const char* name;
    std::vector<std::string> prefixes;
};
const std::vector<Library> kLibraries = {
    {"SDL", {"SDL2/", "SDL.h", "SDL_"}},
    {"OpenGL", {"epoxy/", "GL/"}},
    {"Bullet", {"bullet/", "btBullet", "BulletCollision/", "BulletDynamics/", "LinearMath/"}},
    {"SQLite", {"sqlite3"}},
};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool isSource(const fs::path& p) {
    const std::string e = p.extension().string();
    return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".cc";
}

// `file` relative to `root`, with forward slashes.
std::string pathFrom(const fs::path& file, const fs::path& root) {
    return file.lexically_normal().lexically_relative(root.lexically_normal()).generic_string();
}

// Where a quoted include lands, relative to `root`: beside the including file when it is there,
// else from src/ (the include root of every layer).
std::string quotedTarget(const fs::path& root, const fs::path& file, const std::string& include) {
    const fs::path beside = file.parent_path() / include;
    if (fs::exists(beside)) return pathFrom(beside, root);
    if (startsWith(include, "app/")) return include;
    return pathFrom(root / "src" / include, root);
}

// The floor a file lies on, as its index in kFloors, or -1 outside the game folders.
int floorOf(const std::string& path) {
    for (std::size_t i = 0; i < kFloors.size(); ++i) {
        const std::string folder = kFloors[i] == "app" ? "app/" : "src/" + kFloors[i] + "/";
        if (startsWith(path, folder)) return static_cast<int>(i);
    }
    return -1;
}

bool inGameFolder(const std::string& path) {
    return floorOf(path) >= 0 && !startsWith(path, "app/");
}

// The library an include belongs to, or null for none of them.
const char* libraryOf(const std::string& include) {
    for (const Library& l : kLibraries)
        for (const std::string& p : l.prefixes)
            if (startsWith(include, p)) return l.name;
    return nullptr;
}

// Every include that crosses a layer the wrong way, as "file:line: includes <header> (why)".
std::vector<std::string> layerViolations(const fs::path& root) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> found;
    for (const char* top : {"src", "app", "bench", "tests"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !isSource(entry.path())) continue;
            const std::string file = pathFrom(entry.path(), root);
            const bool platform = startsWith(file, "src/platform/");
            const bool platformTest = startsWith(file, "tests/platform/");
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, includeLine)) continue;
                const std::string include = m[2];
                const bool quoted = m[1] == "\"";
                const std::string where = file + ":" + std::to_string(n) + ": includes " + include;
                const std::string target = quoted ? quotedTarget(root, entry.path(), include) : "";
                if (platform && quoted && inGameFolder(target))
                    found.push_back(where + " (the engine layer includes a game header)");
                if (const int from = floorOf(file), to = quoted ? floorOf(target) : -1; from >= 0 && to > from)
                    found.push_back(where + " (" + kFloors[static_cast<std::size_t>(from)] + " is below " +
                                    kFloors[static_cast<std::size_t>(to)] + ")");
                if (const char* library = libraryOf(include); library && !platform && !platformTest)
                    found.push_back(where + " (only the engine layer includes " + library + ")");
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(IncludeLayers, EveryIncludePointsDownTheLayers) {
    const std::vector<std::string> violations = layerViolations(AEROLUMO_SOURCE_DIR);
    EXPECT_THAT(violations, ::testing::IsEmpty());
}

// The scanner itself, on a small tree with one file of each kind.
TEST(IncludeLayers, TheScanFindsEachKindOfWrongInclude) {
    testing::TempDir dir;
    const fs::path root = dir.path();
    const std::vector<std::pair<std::string, std::string>> files = {
        // Wrong: the engine layer reaches up into the game, directly or by a relative path.
        {"src/platform/render/Up.cpp", "#include \"shell/Main.h\"\n"},
        {"src/platform/render/Relative.h", "#pragma once\n  #  include \"../../ui/Widget.h\"\n"},
        // Wrong: a library header outside the engine layer.
        {"src/flight/Sdl.cpp", "#include <cmath>\n#include <SDL2/SDL.h>\n"},
        {"app/Store.cpp", "#include <sqlite3.h>\n"},
        {"src/content/Physics.cpp", "#include <btBulletDynamicsCommon.h>\n"},
        {"bench/Gl.cpp", "#include <epoxy/gl.h>\n"},
        // Wrong: a game folder reaches up a floor, by its path from src/ or beside itself.
        {"src/flight/Up.cpp", "#include \"core/Shared.h\"\n#include \"shell/GameHandler.h\"\n"},
        {"src/core/Up.h", "#pragma once\n#include \"../ui/Widget.h\"\n"},
        {"src/content/App.cpp", "#include \"app/TestPilot.h\"\n"},
        // Fine: includes that point down, the engine's own libraries, its own tests, comments.
        {"src/ui/Widget.h", "#pragma once\n#include \"platform/engine/Component.h\"\n"},
        {"src/missions/Down.cpp", "#include \"missions/Down.h\"\n#include \"combat/Weapon.h\"\n#include \"core/Shared.h\"\n"},
        {"app/Top.cpp", "#include \"content/FlightScene.h\"\n#include \"shell/Main.h\"\n"},
        {"tests/flight/test_up.cpp", "#include \"shell/Main.h\"\n"},
        {"src/platform/input/Sdl.cpp", "#include <SDL.h>\n#include \"platform/input/Input.h\"\n"},
        {"tests/platform/test_sdl.cpp", "#include <SDL2/SDL.h>\n#include \"content/KeyTable.h\"\n"},
        {"src/shell/Main.h", "// #include <SDL.h> was here\n#include \"platform/engine/Engine.h\"\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    }
    EXPECT_THAT(
        layerViolations(root),
        ::testing::ElementsAre(
            "app/Store.cpp:1: includes sqlite3.h (only the engine layer includes SQLite)",
            "bench/Gl.cpp:1: includes epoxy/gl.h (only the engine layer includes OpenGL)",
            "src/content/App.cpp:1: includes app/TestPilot.h (content is below app)",
            "src/content/Physics.cpp:1: includes btBulletDynamicsCommon.h (only the engine layer includes "
            "Bullet)",
            "src/core/Up.h:2: includes ../ui/Widget.h (core is below ui)",
            "src/flight/Sdl.cpp:2: includes SDL2/SDL.h (only the engine layer includes SDL)",
            "src/flight/Up.cpp:2: includes shell/GameHandler.h (flight is below shell)",
            "src/platform/render/Relative.h:2: includes ../../ui/Widget.h (the engine layer includes a game "
            "header)",
            "src/platform/render/Up.cpp:1: includes shell/Main.h (the engine layer includes a game header)"));
}

}  // namespace
}  // namespace aero::test
