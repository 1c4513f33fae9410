#pragma once
// Runs the game binary as a separate process, for scenario tests of the command line.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace aero::testing {

struct GameRun {
    int exitCode = -1;
    std::string out, err;

    // Every standard-output line that parses as a JSON object.
    std::vector<nlohmann::json> jsonLines() const {
        std::vector<nlohmann::json> lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) {
            auto j = nlohmann::json::parse(l, nullptr, false);
            if (!j.is_discarded() && j.is_object()) lines.push_back(j);
        }
        return lines;
    }
    // The items of every dump of `what`, in the order printed.
    std::vector<nlohmann::json> dumps(const std::string& what) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& l : jsonLines())
            if (l.value("what", "") == what) found.push_back(l["items"]);
        return found;
    }
    // The items of the nth dump of `what`; null without it.
    nlohmann::json dump(const std::string& what, std::size_t nth = 0) const {
        std::vector<nlohmann::json> found = dumps(what);
        return nth < found.size() ? found[nth] : nlohmann::json();
    }
    // The items of the last dump of `what`; null without one.
    nlohmann::json lastDump(const std::string& what) const {
        std::vector<nlohmann::json> found = dumps(what);
        return found.empty() ? nlohmann::json() : found.back();
    }
};

// The source tree's content folder, and one of its files read.
inline std::filesystem::path sourceContentDir() {
    return std::filesystem::path(AEROLUMO_SOURCE_DIR) / "content";
}
inline nlohmann::json readContent(const std::string& name) {
    std::ifstream in(sourceContentDir() / name);
    return nlohmann::json::parse(in);
}

// Copies every content file into `to`, for a test to edit some of them; with `devMissions` the
// development world flies the development missions. A run reads the copy when the environment
// variable AEROLUMO_CONTENT_DIR names it.
inline void copyContent(const std::filesystem::path& to, bool devMissions = false) {
    std::filesystem::create_directories(to);
    for (const auto& f : std::filesystem::directory_iterator(sourceContentDir()))
        if (f.path().extension() == ".json") std::filesystem::copy_file(f.path(), to / f.path().filename());
    if (!devMissions) return;
    nlohmann::json world = readContent("devworld.json");
    world["missions"] = "devmissions.json";
    std::ofstream(to / "devworld.json", std::ios::binary) << world.dump(1);
}

// A scratch folder removed when the test ends.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("aerolumo-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        auto p = path_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};

inline std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `PREFIX aerolumo ARGS` with its data folder inside `dir`; the prefix is
// shell text put before the binary, e.g. "env -u DISPLAY" or an xvfb-run call. `binary` is the
// build's own unless a test runs a copy of it.
inline GameRun runGameWith(const std::string& prefix, const std::vector<std::string>& args, const TempDir& dir,
                           const std::filesystem::path& binary = AEROLUMO_BINARY) {
    std::string cmd = (prefix.empty() ? std::string() : prefix + " ") + shellQuote(binary.string());
    bool hasDataDir = false;
    for (auto& a : args) {
        cmd += " " + shellQuote(a);
        hasDataDir |= a == "--data-dir";
    }
    if (!hasDataDir) cmd += " --data-dir " + shellQuote((dir.path() / "data").string());
    auto outFile = dir.path() / "stdout.txt", errFile = dir.path() / "stderr.txt";
    cmd += " >" + shellQuote(outFile.string()) + " 2>" + shellQuote(errFile.string());
    GameRun r;
    int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(outFile);
    r.err = slurp(errFile);
    return r;
}

// Runs `aerolumo ARGS` with its data folder inside `dir`.
inline GameRun runGame(const std::vector<std::string>& args, const TempDir& dir) { return runGameWith("", args, dir); }

}  // namespace aero::testing
