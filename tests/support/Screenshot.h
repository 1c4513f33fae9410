#pragma once
// A screenshot of a window test read back from its PNG: RGB rows from the top, and the colour at a
// screen point counted from the bottom left, as the cameras count them.

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <vector>

namespace aero::testing {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top
    // False when the file is missing or not a PNG.
    bool load(const std::filesystem::path& file);
    // x, y in screen pixels with the origin at the bottom left; clamped to the picture.
    glm::ivec3 atScreen(float x, float y) const;
    // How many pixels of the square of half-size `r` around `c` pass `test`.
    template <class Test>
    int count(glm::vec2 c, int r, Test test) const {
        int n = 0;
        for (int y = static_cast<int>(c.y) - r; y <= static_cast<int>(c.y) + r; ++y)
            for (int x = static_cast<int>(c.x) - r; x <= static_cast<int>(c.x) + r; ++x)
                n += test(atScreen(static_cast<float>(x), static_cast<float>(y)));
        return n;
    }
};

// How two pictures of one size differ: the pixels where some channel differs by more than
// `near`, and those where one differs by more than `far`.
struct ImageDifference {
    std::size_t pixels = 0, beyondNear = 0, beyondFar = 0;
};
ImageDifference difference(const Image& a, const Image& b, int near, int far);

}  // namespace aero::testing
