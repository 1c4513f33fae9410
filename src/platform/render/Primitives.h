#pragma once
// Simple meshes to build from: every face has its own vertices, so they come
// out flat-shaded, with normals and bounds computed.

#include <memory>

#include "platform/render/Mesh.h"

namespace aero::primitives {

// An axis-aligned box centred on the origin.
std::shared_ptr<Mesh> box(const Vec3& size = Vec3(1.0f), const Color& color = Color(1.0f));
// A rectangle in the x-y plane facing -z (toward a camera that looks along +z),
// centred on the origin, texture coordinates 0..1 from the bottom left.
std::shared_ptr<Mesh> quad(const Vec2& size = Vec2(1.0f), const Color& color = Color(1.0f));
// A ground grid in the x-z plane facing up, `cells` squares a side.
std::shared_ptr<Mesh> plane(const Vec2& size, int cells = 1, const Color& color = Color(1.0f));

}  // namespace aero::primitives
