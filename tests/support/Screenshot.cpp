// The screenshot reader of the window tests: see Screenshot.h.

#include "support/Screenshot.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>

namespace aero::testing {

// Decodes a PNG into packed three-byte pixels and looks them up by screen point. load() must
// succeed before atScreen(), which indexes the buffer by the size read there.
bool Image::load(const std::filesystem::path& file) {
    int n = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &width, &height, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return true;
}

glm::ivec3 Image::atScreen(float x, float y) const {
    const int px = std::clamp(static_cast<int>(x), 0, width - 1);
    // Flips y to match the stored rows: at height 720, y 0 reads row 719.
    const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
    const std::size_t i =
        (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

ImageDifference difference(const Image& a, const Image& b, int near, int far) {
    ImageDifference d;
    d.pixels = std::min(a.rgb.size(), b.rgb.size()) / 3;
    for (std::size_t p = 0; p < d.pixels * 3; p += 3) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(static_cast<int>(a.rgb[p + c]) - static_cast<int>(b.rgb[p + c])));
        d.beyondNear += most > near;
        d.beyondFar += most > far;
    }
    return d;
}

}  // namespace aero::testing
