// The skybox capture: see SkyBoxBuilder.h.

#include "world/SkyBoxBuilder.h"

#include <fmt/format.h>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"

namespace aero {

AERO_REGISTER_COMPONENT(SkyBoxBuilder)

void SkyBoxBuilder::fields(FieldVisitor& v) {
    v.field("takeSkybox", takeSkybox);
    v.field("skyBoxName", skyBoxName);
    v.field("skyBoxSize", skyBoxSize);
    v.field("state", state, Use::State);
    v.field("originalRotation", originalRotation, Use::State);
    v.field("folder", folder);
    v.field("error", error, Use::State);
}

std::string SkyBoxBuilder::ScreenShotName(const std::string& fileName) const {
    return (std::filesystem::path(folder) / (fileName + ".png")).string();
}

Quat SkyBoxBuilder::faceRotation(const Quat& start, skyBoxStep face) {
    switch (face) {
        case skyBoxStep::Up: return start * math::euler(-90.0f, 0.0f, 0.0f);
        case skyBoxStep::Down: return start * math::euler(90.0f, 0.0f, 0.0f);
        case skyBoxStep::Right: return start * math::euler(0.0f, -90.0f, 0.0f);
        case skyBoxStep::Back: return start * math::euler(0.0f, 180.0f, 0.0f);
        case skyBoxStep::Left: return start * math::euler(0.0f, 90.0f, 0.0f);
        default: return start;
    }
}

const char* SkyBoxBuilder::faceSuffix(skyBoxStep face) {
    switch (face) {
        case skyBoxStep::Up: return " up";
        case skyBoxStep::Down: return " down";
        case skyBoxStep::Front: return " front";
        case skyBoxStep::Right: return " right";
        case skyBoxStep::Back: return " back";
        case skyBoxStep::Left: return " left";
        default: return "";
    }
}

void SkyBoxBuilder::startCapture() {
    takeSkybox = true;
    state = skyBoxStep::init;
    error.clear();
}

void SkyBoxBuilder::lateUpdate() {
    if (!takeSkybox) return;
    Camera* cam = GetComponent<Camera>();
    if (!cam) {
        error = "the skybox capture has no camera on its object";
        takeSkybox = false;
        return;
    }
    // The face set up last frame has been drawn: read it before this frame turns the camera.
    if (state >= skyBoxStep::Down && state <= skyBoxStep::end)
        capture(static_cast<skyBoxStep>(static_cast<int>(state) - 1));
    if (!takeSkybox) return;  // the capture failed
    switch (state) {
        case skyBoxStep::init: {
            if (!std::filesystem::is_directory(folder)) {
                error = fmt::format("the skybox folder {} does not exist", folder);
                takeSkybox = false;
                return;
            }
            const Vec2 screen = Camera::screenSize();
            if (screen.x < static_cast<float>(skyBoxSize) || screen.y < static_cast<float>(skyBoxSize)) {
                error = fmt::format("the screen ({}x{}) is smaller than a skybox face of {} pixels", screen.x,
                                    screen.y, skyBoxSize);
                takeSkybox = false;
                return;
            }
            fieldOfView_ = cam->fieldOfView;
            rect_ = cam->rect;
            cam->fieldOfView = 90.0f;
            cam->rect = {0.0f, 0.0f, static_cast<float>(skyBoxSize) / screen.x,
                         static_cast<float>(skyBoxSize) / screen.y};
            if (CurvedWorld* cw = CurvedWorld::active()) {
                bendWasOff_ = cw->disable;
                cw->disable = true;
            }
            originalRotation = transform().rotation();
            state = skyBoxStep::Up;
            return;
        }
        case skyBoxStep::end: finish(); return;
        default:
            transform().setRotation(faceRotation(originalRotation, state));
            state = static_cast<skyBoxStep>(static_cast<int>(state) + 1);
            return;
    }
}

void SkyBoxBuilder::capture(skyBoxStep face) {
    RenderSystem::ensure().draw();
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!RenderSystem::backend().readPixels(w, h, rgb) || w < skyBoxSize || h < skyBoxSize) {
        error = "there is no drawn frame to read a skybox face from";
        finish();
        return;
    }
    // The face is the bottom-left square; the rows read come from the top.
    const auto n = static_cast<std::size_t>(skyBoxSize);
    std::vector<std::uint8_t> square(n * n * 3);
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t from = (static_cast<std::size_t>(h) - n + r) * static_cast<std::size_t>(w) * 3;
        std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(from), n * 3,
                    square.begin() + static_cast<std::ptrdiff_t>(r * n * 3));
    }
    const std::string file = ScreenShotName(skyBoxName + faceSuffix(face));
    std::string err;
    if (!writePng(file, skyBoxSize, skyBoxSize, square, err)) {
        error = err;
        finish();
        return;
    }
    log::info("skybox face {}", file);
}

void SkyBoxBuilder::finish() {
    if (Camera* cam = GetComponent<Camera>()) {
        cam->fieldOfView = fieldOfView_;
        cam->rect = rect_;
    }
    if (state != skyBoxStep::init) {
        transform().setRotation(originalRotation);
        if (CurvedWorld* cw = CurvedWorld::active()) cw->disable = bendWasOff_;
    }
    state = skyBoxStep::end;
    takeSkybox = false;
}

}  // namespace aero
