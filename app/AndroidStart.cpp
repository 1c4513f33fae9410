// The phone build's start (Android only): the content travels inside the package as assets, which
// the game reads as files, so the first start of each version unpacks them into the app's own
// storage; then the game runs as `aerolumo --gl es --data-dir <storage>/data`.

#if defined(__ANDROID__)

#include "AndroidStart.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/window/AndroidStorage.h"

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

}  // namespace

std::vector<std::string> androidArguments() {
    const std::filesystem::path root = android::appStorage();
    const std::filesystem::path content = root / "content";
    // Unpacked again whenever the package's version differs from the one unpacked last.
    const std::filesystem::path stamp = content / ".version";
    std::string unpacked;
    std::ifstream(stamp) >> unpacked;
    if (unpacked != AEROLUMO_VERSION) {
        for (const std::string& f : packedFiles()) android::unpackAsset("content/" + f, content / f);
        std::ofstream(stamp, std::ios::trunc) << AEROLUMO_VERSION;
    }
    ::setenv("AEROLUMO_CONTENT_DIR", content.c_str(), 1);
    return {"aerolumo", "--gl", "es", "--data-dir", (root / "data").string()};
}

}  // namespace aero::app

#endif
