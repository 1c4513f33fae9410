/*
 * Captures the current scene as a PNG and names such files by local time; failures come back as
 * text.
 */
#include "platform/window/Screenshot.h"

#include <fmt/format.h>
#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"

namespace aero {

std::string saveScreenshot(const std::filesystem::path& file) {
    // Drawn anew because a buffer swap leaves the back buffer's content undefined.
    RenderSystem::ensure().draw();
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!RenderSystem::backend().readPixels(w, h, rgb))
        return fmt::format("{}: no frame to capture", file.string());
    std::string err;
    if (!writePng(file, w, h, rgb, err)) return err;
    log::info("screenshot {}", file.string());
    return {};
}

// The name counts whole seconds, so two calls within one second return the same name.
std::string timestampedScreenshotName() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "aerolumo-%Y%m%d-%H%M%S.png", &local);
    return buf;
}

}  // namespace aero
