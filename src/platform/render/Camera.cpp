/*
 * Lists the enabled cameras and converts points between world, viewport and screen pixels. View
 * space here has z pointing forward while the projection expects OpenGL's -z, so a z mirror sits
 * between the two. Screen conversions go through the viewport's 0..1 range, and rays are built
 * from the world position of a point on the near plane. Everything is computed from the current
 * fields, transform and screen size on each call, with no cached matrices to refresh.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/EnableOrder.h"
#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/RenderSystem.h"

namespace aero {

AERO_REGISTER_COMPONENT(Camera)

namespace {
// A function-local static is built on first use, so it doesn't depend on the order in which source
// files initialise their globals.
std::vector<Camera*>& registry() {
    static std::vector<Camera*> r;
    return r;
}
const bool resetRegistry = registerStaticReset([] { registry().clear(); });

// Its own inverse: a point at z = 5 goes to -5 and back.
const glm::mat4 kMirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}  // namespace

Camera::~Camera() {
    // Without this, a camera destroyed while still listed would leave a dangling pointer in the
    // registry.
    unregister();
}

void Camera::fields(FieldVisitor& v) {
    v.field("orthographic", orthographic);
    v.field("fieldOfView", fieldOfView);
    v.field("nearClipPlane", nearClipPlane);
    v.field("farClipPlane", farClipPlane);
    v.field("orthographicSize", orthographicSize);
    v.field("depth", depth);
    v.field("clearFlags", clearFlags);
    v.field("backgroundColor", backgroundColor);
    v.field("cullingMask", cullingMask);
    v.field("rect", rect);
}

void Camera::onEnable() {
    joinInOrder(registry(), this, &Camera::slot_);
    RenderSystem::ensure();
}

void Camera::onDisable() {
    unregister();
}

void Camera::unregister() {
    // Keep the enable order: Camera::main picks the first.
    leaveInOrder(registry(), this, &Camera::slot_);
}

Camera* Camera::main() {
    // The tag is read on each call, so retagging a camera takes effect at once.
    for (Camera* c : registry())
        if (c->gameObject().tag == "MainCamera") return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return registry();
}

Vec2 Camera::screenSize() {
    // At least one pixel each way, so a screen of size zero can't lead to a division by zero.
    return glm::max(Input::screenSize, Vec2(1.0f));
}

Vec4 Camera::pixelRect() const {
    Vec2 s = screenSize();
    // Both corners are clamped, not the size, so a rect hanging off the screen keeps just its
    // visible part: x = -0.25 with width 0.5 on an 800 pixel screen gives 0 to 200.
    Vec2 lo = glm::clamp(Vec2(rect.x, rect.y), Vec2(0.0f), Vec2(1.0f));
    Vec2 hi = glm::clamp(Vec2(rect.x + rect.z, rect.y + rect.w), Vec2(0.0f), Vec2(1.0f));
    return {lo.x * s.x, lo.y * s.y, std::max(0.0f, hi.x - lo.x) * s.x, std::max(0.0f, hi.y - lo.y) * s.y};
}

float Camera::aspect() const {
    Vec4 r = pixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::worldToViewMatrix() const {
    const Transform& t = transform();
    // Rigid: scale of the camera's object does not change what it sees.
    glm::mat4 r = glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation())));
    // Moves the camera to the origin first, then undoes its rotation; the conjugate is the inverse
    // only for a unit quaternion, hence the normalize.
    return r * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return kMirrorZ * worldToViewMatrix();
}

glm::mat4 Camera::projectionMatrix() const {
    // The perspective matrix divides by the depth range and needs a near plane above zero, so bad
    // settings are nudged apart here.
    const float n = std::max(nearClipPlane, 1e-5f);
    const float f = std::max(farClipPlane, n + 1e-4f);
    if (orthographic) {
        // The size is half the height: 5 with an aspect of 2 shows 20 by 10 units.
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoRH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveRH_NO(math::clamp(fieldOfView, 1e-3f, 179.0f) * math::kDeg2Rad, aspect(), n, f);
}

glm::mat4 Camera::viewToClipMatrix() const {
    // Applied after worldToViewMatrix() the two mirrors cancel, giving the same result as
    // worldToClipMatrix().
    return projectionMatrix() * kMirrorZ;
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
    glm::vec4 clip = worldToClipMatrix() * glm::vec4(p, 1.0f);
    Vec3 view(worldToViewMatrix() * glm::vec4(p, 1.0f));
    // Points behind a perspective camera divide by a negative w and come out mirrored.
    float w = std::abs(clip.w) > 1e-20f ? clip.w : 1e-20f;
    // Maps -1..1 to 0..1, but z is the distance in front of the camera, not the clip depth, so
    // viewportToWorldPoint() can take the result back.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::viewportToScreenPoint(const Vec3& p) const {
    Vec4 r = pixelRect();
    return {r.x + p.x * r.z, r.y + p.y * r.w, p.z};
}

Vec3 Camera::screenToViewportPoint(const Vec3& p) const {
    Vec4 r = pixelRect();
    // With a viewport starting at x = 400 and 800 wide, pixel 600 gives 0.25. An empty viewport
    // gives 0 instead of dividing by zero.
    return {r.z > 0.0f ? (p.x - r.x) / r.z : 0.0f, r.w > 0.0f ? (p.y - r.y) / r.w : 0.0f, p.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    return viewportToScreenPoint(worldToViewportPoint(p));
}

Vec3 Camera::viewportToWorldPoint(const Vec3& p) const {
    const float nx = p.x * 2.0f - 1.0f, ny = p.y * 2.0f - 1.0f;
    Vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, p.z};
    } else {
        // Half the view height at distance 1. With a 90 degree field of view t is 1, so at z = 10
        // a viewport y of 0.75 lies 5 units above the centre.
        const float t = std::tan(math::clamp(fieldOfView, 1e-3f, 179.0f) * math::kDeg2Rad * 0.5f);
        view = {nx * t * aspect() * p.z, ny * t * p.z, p.z};
    }
    return transform().position() + glm::normalize(transform().rotation()) * view;
}

Vec3 Camera::screenToWorldPoint(const Vec3& p) const {
    return viewportToWorldPoint(screenToViewportPoint(p));
}

Ray Camera::viewportPointToRay(const Vec3& p) const {
    // The caller's z is ignored; the ray starts on the near plane.
    Vec3 a = viewportToWorldPoint({p.x, p.y, nearClipPlane});
    Ray r;
    r.origin = a;
    if (orthographic) {
        // Orthographic rays are all parallel, whichever point they start from.
        r.direction = glm::normalize(transform().rotation() * Vec3(0, 0, 1));
    } else {
        Vec3 d = a - transform().position();
        float l = glm::length(d);
        // A near plane of 0 puts the start at the camera itself, leaving no direction to
        // normalise, so forward is used.
        r.direction = l > 0.0f ? d / l : transform().forward();
    }
    return r;
}

Ray Camera::screenPointToRay(const Vec3& p) const {
    return viewportPointToRay(screenToViewportPoint(p));
}

// A lens that sees something: a field of view below 180 degrees, the near plane before the far one.
AERO_CHECK_FIELDS(Camera, [](const Camera& c, const FieldCheck& k) {
    k.range("fieldOfView", c.fieldOfView, 0.01f, 179.0f);
    k.positive("nearClipPlane", c.nearClipPlane, 1e6f);
    k.positive("farClipPlane", c.farClipPlane, 1e8f);
    k.ordered("nearClipPlane", c.nearClipPlane, "farClipPlane", c.farClipPlane);
    k.positive("orthographicSize", c.orthographicSize, 1e7f);
    k.range("depth", c.depth, -1e4f, 1e4f);
    k.range("clearFlags", static_cast<int>(c.clearFlags), 0, 3);
    k.range("rect", c.rect, 0.0f, 1.0f);
})

}  // namespace aero
