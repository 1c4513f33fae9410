#pragma once
// The renderer's part of the frame. Created by the first render component that
// wakes up. At the end of each frame it advances particles and trails, culls
// every renderer against every enabled camera (so isVisible holds in headless
// runs too) and, when a drawing backend is attached, draws each camera in order
// of depth: opaque items, then transparent ones back to front.

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/RenderBackend.h"

namespace aero {

class Renderer;

// Something placed by the cameras as they stand when the frame is drawn (a sky dome that follows
// the camera): after every frame hook has run, before culling and drawing. While joined, it is
// called once a frame, in order of joining, also in headless runs.
class CameraFollower {
public:
    virtual ~CameraFollower() = default;
    virtual void followCameras() = 0;
    static void join(CameraFollower* f);
    static void leave(CameraFollower* f);  // safe for one that never joined
};

class RenderSystem : public EngineSystem {
public:
    // The engine's render system, created on first use.
    static RenderSystem& ensure();

    // The backend every render system draws with (the window's GL backend);
    // null: the null backend. Kept across engine resets.
    static void setBackend(std::shared_ptr<RenderBackend> backend);
    static RenderBackend& backend();

    void frameEnd() override;

    // Culls every renderer against the cameras and sets isVisible.
    void updateVisibility();
    // Draws the current state with the backend, without advancing anything
    // (a screenshot of the frame as it stands).
    void draw();

    // The view a camera draws with, lighting and world effects included.
    static CameraView viewOf(const Camera& camera);
    // Cameras in the order they draw, into `cameras`.
    static void camerasInDrawOrder(std::vector<Camera*>& cameras);
    // The box to cull: the world bounds, widened by the curved-world bend the
    // camera applies to them.
    static Bounds cullingBounds(const Bounds& world, const CameraView& view);

private:
    void drawPasses();
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> opaque_, transparent_, scratch_;
    std::vector<std::uint32_t> order_;
    std::vector<std::pair<bool, Bounds>> boxes_;  // per renderer, in Renderer::all() order
};

}  // namespace aero
