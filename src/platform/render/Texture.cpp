/*
 * Stores pixels as four bytes each in one row-by-row array and raises version_ on each resize or
 * setPixel, so a holder of a copy can tell that it is out of date. Coordinates outside the picture
 * are tolerated: reads give transparent black and writes do nothing. It also builds the shared
 * soft disc.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace aero {

namespace {
// Atomic, so textures created on different threads still get different ids; the first is 1.
std::uint64_t nextId() {
    static std::atomic<std::uint64_t> n{1};
    return n++;
}
}  // namespace

Texture::Texture(int width, int height, glm::u8vec4 fill) : id_(nextId()) {
    resize(width, height, fill);
}

void Texture::resize(int width, int height, glm::u8vec4 fill) {
    // Negative sizes become 0, which leaves an empty picture.
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
    ++version_;
}

glm::u8vec4 Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
    // Widened before multiplying so that large pictures don't overflow int. At width 4, pixel (1,
    // 2) starts at byte (2 * 4 + 1) * 4 = 36.
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

void Texture::setPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
    ++version_;
}

std::shared_ptr<Texture> Texture::softDisc() {
    // Built on the first call and then shared, so a change made through one returned pointer shows
    // for all callers.
    static const std::shared_ptr<Texture> disc = [] {
        constexpr int n = 64;
        auto t = std::make_shared<Texture>(n, n, glm::u8vec4(255, 255, 255, 0));
        t->wrap = Wrap::Clamp;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Sampling at pixel centres keeps the disc symmetric: x = 0 gives about -0.984 and
                // x = 63 about 0.984.
                float dx = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
                float dy = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                // Corners lie about 1.39 from the centre, so without the clamp their alpha would
                // be negative.
                float a = std::clamp(1.0f - r, 0.0f, 1.0f);
                a = a * a * (3.0f - 2.0f * a);  // smooth edge
                t->setPixel(x, y,
                            glm::u8vec4(255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255.0f))));
            }
        return t;
    }();
    return disc;
}

}  // namespace aero
