#include "platform/toolkit/MaskedSprite.h"

#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"

namespace aero {

AERO_REGISTER_COMPONENT(MaskedSprite)

namespace {

// A corner of a polygon being clipped: where it lies in the mask's plane, and what it carries.
struct Corner {
    Vec3 p;  // in the mask's space
    Vec2 uv;
    Color color;
};
using Polygon = std::vector<Corner>;

// Twice the area of a polygon in the mask's plane.
float doubleArea(const Polygon& poly) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vec3& a = poly[i].p;
        const Vec3& b = poly[(i + 1) % poly.size()].p;
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum);
}

Corner between(const Corner& a, const Corner& b, float t) {
    return {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t, a.color + (b.color - a.color) * t};
}

// The part of a convex polygon on the side of the line through the origin along `dir` where
// `side` x cross(dir, p) >= 0.
Polygon clip(const Polygon& in, const Vec2& dir, float side) {
    Polygon out;
    auto dist = [&](const Corner& c) { return side * (dir.x * c.p.y - dir.y * c.p.x); };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % in.size()];
        const float da = dist(a), db = dist(b);
        if (da >= 0.0f) out.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(between(a, b, da / (da - db)));
    }
    return out;
}

}  // namespace

void MaskedSprite::fields(FieldVisitor& v) {
    Sprite::fields(v);
    v.field("mask", mask);
    v.field("maskAngle", maskAngle);
}

const Mesh& MaskedSprite::shownMesh() const {
    const Mesh& whole = mesh();
    // Into the mask's plane and back.
    const glm::mat4 toMask =
        mask ? mask->worldToLocalMatrix() * transform().localToWorldMatrix() : glm::mat4(1.0f);
    const Cut cut{whole.id(), whole.version(), toMask, maskAngle, static_cast<bool>(mask)};
    if (cut == cut_) return shown_;
    cut_ = cut;
    shown_.clear();
    if (!mask) {
        shown_.append(whole);
        return shown_;
    }
    const glm::mat4 back = glm::inverse(toMask);
    const float angle = math::clamp(maskAngle, 0.0f, 180.0f) * math::kDeg2Rad;
    const Vec2 from(1.0f, 0.0f), to(std::cos(angle), std::sin(angle));

    std::vector<Vec3> verts;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<std::uint32_t> tris;
    auto emit = [&](const Polygon& poly) {
        if (poly.size() < 3 || doubleArea(poly) < 1e-6f) return;  // nothing left, or a sliver
        const auto first = static_cast<std::uint32_t>(verts.size());
        for (const Corner& c : poly) {
            verts.push_back(Vec3(back * glm::vec4(c.p, 1.0f)));
            uvs.push_back(c.uv);
            colors.push_back(c.color);
        }
        for (std::uint32_t k = 1; k + 1 < poly.size(); ++k)
            tris.insert(tris.end(), {first, first + k, first + k + 1});
    };
    const auto& wv = whole.vertices();
    const auto& wuv = whole.uv();
    const auto& wc = whole.colors();
    const auto& wt = whole.triangles();
    for (std::size_t t = 0; t + 2 < wt.size(); t += 3) {
        Polygon tri;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t i = wt[t + k];
            tri.push_back({Vec3(toMask * glm::vec4(wv[i], 1.0f)), i < wuv.size() ? wuv[i] : Vec2(0.0f),
                           i < wc.size() ? wc[i] : Color(1.0f)});
        }
        // Outside the wedge: clockwise of its first edge, or else counter-clockwise of its second.
        emit(clip(tri, from, -1.0f));
        emit(clip(clip(tri, from, 1.0f), to, 1.0f));
    }
    shown_.setVertices(std::move(verts));
    shown_.setUv(std::move(uvs));
    shown_.setColors(std::move(colors));
    shown_.setNormals(std::vector<Vec3>(shown_.vertexCount(), Vec3(0.0f, 0.0f, -1.0f)));
    shown_.setTriangles(std::move(tris));
    return shown_;
}

const Mesh* MaskedSprite::geometry(const CameraView& view, glm::mat4& model) {
    if (!Sprite::geometry(view, model)) return nullptr;
    const Mesh& m = shownMesh();
    return m.triangles().empty() ? nullptr : &m;
}

}  // namespace aero
