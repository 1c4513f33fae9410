#pragma once
// A picture in memory (RGBA, 8 bits per channel, rows from the bottom up as
// texture coordinates read them). The GL backend uploads it again whenever its
// version changes.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace aero {

class Texture {
public:
    enum class Filter { Nearest, Linear };
    enum class Wrap { Repeat, Clamp };

    Texture(int width, int height, glm::u8vec4 fill = glm::u8vec4(255));

    int width() const { return width_; }
    int height() const { return height_; }
    // Row y = 0 is the bottom row (texture coordinate v = 0).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& mutablePixels() {
        ++version_;
        return pixels_;
    }
    glm::u8vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, glm::u8vec4 c);
    // Resizes and clears to `fill`.
    void resize(int width, int height, glm::u8vec4 fill = glm::u8vec4(0));

    Filter filter = Filter::Linear;
    Wrap wrap = Wrap::Repeat;
    bool mipmaps = false;

    // Identity for the GPU copy: never reused within a run.
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

    // A 64x64 soft round spot, white with a radial alpha fall-off: the default particle.
    static std::shared_ptr<Texture> softDisc();

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace aero
