#include "platform/render/GlSurface.h"

#include <SDL2/SDL.h>

#include <fmt/format.h>
#include <cstdlib>
#include <string_view>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

// The GL driver keeps a few allocations until the process ends. The leak
// checker can only name them (and these suppressions match) while the driver
// is still loaded, so sanitizer builds keep it loaded; see pinGlDriver().
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libdbus-1.so\n";
}
#endif

namespace aero {

namespace {
SDL_Window* win(void* w) {
    return static_cast<SDL_Window*>(w);
}

// Sanitizer builds only: keeps every module loaded by the time the context is made (the GL
// driver, and on OpenGL ES the EGL and GLES libraries that SDL opens) mapped until exit. A
// library that SDL unloads when the window closes would leave the leak checker's exit-time scan
// reading the thread-local storage of an unmapped module, and the checker dies with it.
void pinGlDriver() {
#if defined(__SANITIZE_ADDRESS__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (!name.empty() && name.find(".so") != std::string_view::npos)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

bool haveDisplayVariable() {
    const char* d = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const char* drv = std::getenv("SDL_VIDEODRIVER");
    return (d && *d) || (wl && *wl) || (drv && *drv);
}
}  // namespace

std::unique_ptr<GlSurface> GlSurface::open(const Options& o, std::string& error) {
    // Without a display SDL may still find a console driver; a game window
    // there is never what was meant.
    if (!haveDisplayVariable()) {
        error = "no display (DISPLAY is not set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = fmt::format("cannot open a display: {}", SDL_GetError());
        return nullptr;
    }
    const bool es = o.api == GlApi::Es;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    // No samples in the window's own framebuffer: the renderer multisamples offscreen when the GL
    // suits it (see GlBackend).
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (w && !ctx) {
        SDL_DestroyWindow(w);
        w = nullptr;
    }
    if (!w || !ctx) {
        error = fmt::format("cannot create an {} window: {}", es ? "OpenGL ES 3.0" : "OpenGL 3.3", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_MakeCurrent(w, ctx);
    pinGlDriver();
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    auto s = std::unique_ptr<GlSurface>(new GlSurface());
    s->window_ = w;
    s->context_ = ctx;
    return s;
}

GlSurface::~GlSurface() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(win(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlSurface::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win(window_), &w, &h);
    return {w, h};
}

void GlSurface::swap() {
    SDL_GL_SwapWindow(win(window_));
}

void GlSurface::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

std::uint32_t GlSurface::windowId() const {
    return SDL_GetWindowID(win(window_));
}

}  // namespace aero
