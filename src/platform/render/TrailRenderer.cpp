/*
 * Records where an object has been and turns those points into a ribbon that faces the camera.
 * simulate drops old points and adds new ones, worldBounds encloses them for culling, and geometry
 * lists them newest first and has buildStrip fill the mesh. points_ runs from oldest to newest in
 * world space, which both the expiry and the reversal depend on. buildStrip keeps no state of its
 * own and can also close a strip into a loop.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/render/RenderBackend.h"

namespace aero {

AERO_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("time", time);
    v.field("startWidth", startWidth);
    v.field("endWidth", endWidth);
    v.field("color", color);
    v.field("endColor", endColor);
    v.field("minVertexDistance", minVertexDistance);
    v.field("emitting", emitting);
    int n = positionCount();
    v.field("positionCount", n, Use::Derived);
}

void TrailRenderer::onEnable() {
    Renderer::onEnable();
    // Without this, a trail enabled again elsewhere would stretch from its old points to the new
    // place.
    points_.clear();
}

void TrailRenderer::simulate(float) {
    // Expiry runs even when not emitting, so a stopped trail still fades out from its oldest end.
    const double now = Time::time;
    while (!points_.empty() && now - points_.front().time > static_cast<double>(time)) points_.pop_front();
    if (!emitting || !hasObject()) return;
    const Vec3 p = transform().position();
    if (points_.empty() || glm::length(p - points_.back().position) >= minVertexDistance)
        points_.push_back({p, now});
}

bool TrailRenderer::worldBounds(Bounds& out) const {
    if (points_.empty()) return false;
    Vec3 lo = points_.front().position, hi = lo;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        lo = glm::min(lo, points_[i].position);
        hi = glm::max(hi, points_[i].position);
    }
    // geometry starts the strip at the object's current position, which may not be recorded yet,
    // so the box has to include it.
    if (emitting && hasObject()) {
        lo = glm::min(lo, transform().position());
        hi = glm::max(hi, transform().position());
    }
    out = Bounds::fromMinMax(lo, hi);
    out.expand(std::max(startWidth, endWidth));
    return true;
}

const Mesh* TrailRenderer::geometry(const CameraView& view, glm::mat4& model) {
    std::vector<Vec3>& pts = strip_;
    pts.clear();
    // Newest first: the strip starts at the object.
    if (emitting && hasObject()) pts.push_back(transform().position());
    // Points that nearly coincide with the last one are skipped, as they would give a segment with
    // no usable direction. The object's position often equals the newest point.
    for (std::size_t i = points_.size(); i-- > 0;)
        if (pts.empty() || glm::length(points_[i].position - pts.back()) > 1e-5f)
            pts.push_back(points_[i].position);
    if (pts.size() < 2) return nullptr;
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    // The points are already in world space, so the object's transform must not be applied again.
    model = glm::mat4(1.0f);
    // The same mesh is refilled on each call, so its contents hold for one view only.
    buildStrip(*mesh_, pts, view, startWidth, endWidth, color, endColor);
    return mesh_.get();
}

void buildStrip(Mesh& mesh, const std::vector<Vec3>& points, const CameraView& view, float w0, float w1,
                const Color& c0, const Color& c1, bool loop) {
    auto& v = mesh.editVertices();
    auto& c = mesh.editColors();
    auto& uv = mesh.editUv();
    auto& t = mesh.editTriangles();
    mesh.editNormals().clear();
    v.clear();
    c.clear();
    uv.clear();
    t.clear();
    const std::size_t n = points.size();
    if (n < 2) return;
    const Vec3 fwd = view.rotation * Vec3(0, 0, 1);
    // A loop repeats its first point to close the strip: 4 points give 5 steps, and k = 4 maps
    // back to point 0 with f = 1.
    const std::size_t count = loop ? n + 1 : n;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = k % n;
        const Vec3& p = points[i];
        Vec3 tangent;
        if (loop)
            tangent = points[(i + 1) % n] - points[(i + n - 1) % n];
        else if (i == 0)
            tangent = points[1] - points[0];
        else if (i == n - 1)
            tangent = points[n - 1] - points[n - 2];
        else
            tangent = points[i + 1] - points[i - 1];
        const Vec3 toEye = view.orthographic ? -fwd : view.position - p;
        Vec3 side = math::normalizedOrZero(glm::cross(tangent, toEye));
        // The cross product vanishes when the strip runs straight at the eye or its neighbours
        // coincide; the camera's right then stands in so the width doesn't collapse.
        if (side == Vec3(0.0f)) side = view.rotation * Vec3(1, 0, 0);
        // f goes by point count, not by length. With 5 steps, widths 2 to 0 and k = 1, f is 0.25,
        // the full width 1.5 and w 0.75.
        const float f = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
        const float w = (w0 + (w1 - w0) * f) * 0.5f;
        const Color col = c0 + (c1 - c0) * f;
        v.push_back(p - side * w);
        v.push_back(p + side * w);
        c.push_back(col);
        c.push_back(col);
        uv.push_back({f, 0.0f});
        uv.push_back({f, 1.0f});
        if (k > 0) {
            // b is the first vertex of the previous pair. At k = 2 there are 6 vertices, so b is 2
            // and the triangles are 2, 3, 5 and 2, 5, 4.
            const auto b = static_cast<std::uint32_t>(v.size() - 4);
            t.insert(t.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
}

// Points live up to a minute; the trail is up to 10 km wide.
AERO_CHECK_FIELDS(TrailRenderer, [](const TrailRenderer& t, const FieldCheck& k) {
    k.range("time", t.time, 0.0f, 60.0f);
    k.range("startWidth", t.startWidth, 0.0f, 1e4f);
    k.range("endWidth", t.endWidth, 0.0f, 1e4f);
    k.range("minVertexDistance", t.minVertexDistance, 0.0f, 1e5f);
})

}  // namespace aero
