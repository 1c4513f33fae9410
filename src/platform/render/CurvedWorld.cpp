/*
 * Keeps a list of the enabled controllers and bends points by the newest one. onEnable() appends,
 * unregister() takes out, and currentBend() and bentPosition() go through active(), the back of
 * the list, so a second controller overrides the first until it is disabled or destroyed.
 */
#include "platform/render/CurvedWorld.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"

namespace aero {

AERO_REGISTER_COMPONENT(CurvedWorld)

namespace {
// A function-local static is built on first use, whatever order static initialisers run in.
std::vector<CurvedWorld*>& controllers() {
    static std::vector<CurvedWorld*> c;
    return c;
}
const bool resetControllers = registerStaticReset([] { controllers().clear(); });
}  // namespace

CurvedWorld::~CurvedWorld() {
    unregister();
}

void CurvedWorld::fields(FieldVisitor& v) {
    v.field("bendSize", bendSize);
    v.field("disable", disable);
    v.field("fogStart", fogStart);
    v.field("fogEnd", fogEnd);
    v.field("fogColor", fogColor);
}

void CurvedWorld::onEnable() {
    if (!registered_) {
        controllers().push_back(this);
        registered_ = true;
    }
    RenderSystem::ensure();
}

void CurvedWorld::onDisable() {
    unregister();
}

void CurvedWorld::unregister() {
    // Both onDisable() and the destructor come here; the flag makes the second call harmless.
    if (!registered_) return;
    auto& c = controllers();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    registered_ = false;
}

CurvedWorld* CurvedWorld::active() {
    return controllers().empty() ? nullptr : controllers().back();
}

Vec3 CurvedWorld::currentBend() {
    CurvedWorld* c = active();
    return c && !c->disable ? c->bendSize : Vec3(0.0f);
}

Vec3 CurvedWorld::bend(const Vec3& p, const Vec3& camPos, const Quat& camRot, const Vec3& b) {
    // The conjugate undoes a rotation only for a unit quaternion.
    const Quat r = glm::normalize(camRot);
    Vec3 rel = glm::conjugate(r) * (p - camPos);
    // With b.z = -0.5, a point at z = 100 moves by -0.5 * 10000 * 1e-4 = -0.5.
    rel.y += (b.x * rel.x * rel.x + b.z * rel.z * rel.z) * kBendUnit;
    return camPos + r * rel;
}

Vec3 CurvedWorld::bentPosition(const Vec3& p) {
    Camera* cam = Camera::main();
    return cam ? bentPosition(p, *cam) : p;
}

Vec3 CurvedWorld::bentPosition(const Vec3& p, const Camera& cam) {
    const Vec3 b = currentBend();
    if (cam.orthographic || b == Vec3(0.0f)) return p;
    return bend(p, cam.transform().position(), cam.transform().rotation(), b);
}

}  // namespace aero
