#pragma once
// A window with an OpenGL 3.3 core or an OpenGL ES 3.0 context (SDL underneath). GameWindow reads
// the window's events; this class only owns the window and the context.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/render/GlApi.h"

namespace aero {

class GlSurface {
public:
    struct Options {
        std::string title = "Aerolumo";
        int width = 1280, height = 720;
        bool resizable = true;
        bool hidden = false;  // for benchmarks
        bool vsync = true;
        GlApi api = GlApi::Desktop;
    };
    // Null with `error` set when there is no display or no suitable context.
    static std::unique_ptr<GlSurface> open(const Options& o, std::string& error);
    ~GlSurface();
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    // The size of the drawable in pixels.
    glm::ivec2 drawableSize() const;
    void swap();
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // SDL's id of the window, to match window events.
    std::uint32_t windowId() const;

private:
    GlSurface() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace aero
