// The phone build's start (Android only): the content travels inside the package as assets, which
// the game reads as files, so the first start of each version unpacks them into the app's own
// storage; then the game runs as `aerolumo --gl es --data-dir <storage>`.

#if defined(__ANDROID__)

#include "AndroidStart.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace aero::app {

namespace {

// The content files packed as assets, "aircraft.json,audio.json,...,fonts/DejaVuSans.ttf" (the build
// lists them).
std::vector<std::string> packedFiles() {
    std::vector<std::string> out;
    std::stringstream list(AEROLUMO_CONTENT_FILES);
    for (std::string f; std::getline(list, f, ',');)
        if (!f.empty()) out.push_back(f);
    return out;
}

// Copies one asset ("content/<name>") to `to`.
void unpack(const std::string& name, const std::filesystem::path& to) {
    SDL_RWops* in = SDL_RWFromFile(("content/" + name).c_str(), "rb");
    if (!in) throw std::runtime_error("the package has no content/" + name + ": " + SDL_GetError());
    std::filesystem::create_directories(to.parent_path());
    const std::filesystem::path part = to.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        char buf[65536];
        for (std::size_t n; (n = SDL_RWread(in, buf, 1, sizeof buf)) > 0;)
            out.write(buf, static_cast<std::streamsize>(n));
        if (!out) {
            SDL_RWclose(in);
            throw std::runtime_error("cannot write " + part.string());
        }
    }
    SDL_RWclose(in);
    std::filesystem::rename(part, to);  // whole or not at all
}

}  // namespace

std::vector<std::string> androidArguments() {
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (!internal) throw std::runtime_error(std::string("no app storage: ") + SDL_GetError());
    const std::filesystem::path root(internal);
    const std::filesystem::path content = root / "content";
    // Unpacked again whenever the package's version differs from the one unpacked last.
    const std::filesystem::path stamp = content / ".version";
    std::string unpacked;
    std::ifstream(stamp) >> unpacked;
    if (unpacked != AEROLUMO_VERSION) {
        for (const std::string& f : packedFiles()) unpack(f, content / f);
        std::ofstream(stamp, std::ios::trunc) << AEROLUMO_VERSION;
    }
    ::setenv("AEROLUMO_CONTENT_DIR", content.c_str(), 1);
    return {"aerolumo", "--gl", "es", "--data-dir", (root / "data").string()};
}

}  // namespace aero::app

#endif
