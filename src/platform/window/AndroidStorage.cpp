#include "platform/window/AndroidStorage.h"

#if defined(__ANDROID__)

#include <SDL.h>

#include <fstream>
#include <stdexcept>

namespace aero::android {

std::filesystem::path appStorage() {
    const char* internal = SDL_AndroidGetInternalStoragePath();
    if (!internal) throw std::runtime_error(std::string("no app storage: ") + SDL_GetError());
    return internal;
}

void unpackAsset(const std::string& asset, const std::filesystem::path& to) {
    SDL_RWops* in = SDL_RWFromFile(asset.c_str(), "rb");
    if (!in) throw std::runtime_error("the package has no " + asset + ": " + SDL_GetError());
    std::filesystem::create_directories(to.parent_path());
    const std::filesystem::path part = to.string() + ".part";
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        char buf[65536];
        for (std::size_t n; (n = SDL_RWread(in, buf, 1, sizeof buf)) > 0;)
            out.write(buf, static_cast<std::streamsize>(n));
        written = static_cast<bool>(out);
    }
    SDL_RWclose(in);
    if (!written) throw std::runtime_error("cannot write " + part.string());
    std::filesystem::rename(part, to);
}

void showFatalMessage(const std::string& text) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Aerolumo", text.c_str(), nullptr);
}

}  // namespace aero::android

#endif
