/*
 * Turns a list of points into a strip mesh facing the camera. Bounds and geometry both take their
 * points from worldPoints(), which converts object-space points when needed, so culling and
 * drawing agree on where the line is.
 */
#include "platform/render/LineRenderer.h"

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/render/TrailRenderer.h"

namespace aero {

AERO_REGISTER_COMPONENT(LineRenderer)

void LineRenderer::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("positions", positions);
    v.field("startWidth", startWidth);
    v.field("endWidth", endWidth);
    v.field("color", color);
    v.field("endColor", endColor);
    v.field("useWorldSpace", useWorldSpace);
    v.field("loop", loop);
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    return worldPoints();
}

// Returns either `positions` itself or the `world_` buffer, which the next call overwrites;
// callers that keep the points should use worldPositions(), which copies. Without an object, the
// points are taken as world space.
const std::vector<Vec3>& LineRenderer::worldPoints() const {
    if (useWorldSpace || !hasObject()) return positions;
    world_.clear();
    for (auto& p : positions) world_.push_back(transform().TransformPoint(p));
    return world_;
}

bool LineRenderer::worldBounds(Bounds& out) const {
    if (positions.size() < 2) return false;
    const std::vector<Vec3>& pts = worldPoints();
    Vec3 lo = pts[0], hi = pts[0];
    for (auto& p : pts) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    out = Bounds::fromMinMax(lo, hi);
    // The box around the points has no thickness of its own, so the wider end's width is added as
    // a margin.
    out.expand(std::max(startWidth, endWidth));
    return true;
}

const Mesh* LineRenderer::geometry(const CameraView& view, glm::mat4& model) {
    if (positions.size() < 2) return nullptr;
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    // The points are already in world space, so the model matrix must be identity or the object's
    // transform would apply twice.
    model = glm::mat4(1.0f);
    // Rebuilt on each call because the strip depends on the view; the returned mesh stays owned by
    // this renderer and holds only the latest view's strip.
    buildStrip(*mesh_, worldPoints(), view, startWidth, endWidth, color, endColor, loop);
    return mesh_.get();
}

AERO_CHECK_FIELDS(LineRenderer, [](const LineRenderer& l, const FieldCheck& k) {
    k.range("startWidth", l.startWidth, 0.0f, 1e4f);
    k.range("endWidth", l.endWidth, 0.0f, 1e4f);
})

}  // namespace aero
