/*
 * Layer names and the layer collision matrix live in one process-wide table, independent of any
 * physics world, so they can be set before a world exists. A change to the matrix is passed on to
 * the current world if there is one. Ray, sphere and overlap queries are forwarded to that world,
 * and without one they report no hit or an empty list.
 */
#include "platform/physics/Physics.h"

#include <array>

#include "platform/engine/Statics.h"
#include "platform/physics/PhysicsWorld.h"

namespace aero {

namespace {

struct LayerTable {
    std::array<std::string, Physics::kLayerCount> defined;  // the engine's names and the game's
    std::array<std::string, Physics::kLayerCount> names;    // as they are now
    std::array<std::uint32_t, Physics::kLayerCount> collides;  // per layer: the layers it touches

    LayerTable() {
        defined[0] = "Default";
        defined[1] = "TransparentFX";
        defined[2] = "Ignore Raycast";
        defined[4] = "Water";
        defined[5] = "UI";
        reset();
    }
    void reset() {
        names = defined;
        collides.fill(0xffffffffu);
    }
};

// Built on first use, so static initialisers may name layers or register resets in whatever order
// they run.
LayerTable& table() {
    static LayerTable t;
    return t;
}

bool validLayer(int l) { return l >= 0 && l < Physics::kLayerCount; }

// The constant exists for the side effect of its initialiser, which registers the reset of the
// table and of gravity.
const bool registered = registerStaticReset([] {
    table().reset();
    Physics::gravity = Vec3(0.0f, -9.81f, 0.0f);
});

}  // namespace

std::string Physics::layerName(int layer) { return validLayer(layer) ? table().names[layer] : std::string(); }

int Physics::nameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them. If two layers share a name, the lower index wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (table().names[i] == name) return i;
    return -1;
}

// Water (4) and UI (5) give 16 | 32 = 48. The work is done unsigned so that layer 31 can set the
// top bit.
int Physics::getMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names)
        if (int l = nameToLayer(n); l >= 0) mask |= 1u << l;
    return static_cast<int>(mask);
}

void Physics::defineLayer(int layer, std::string name) {
    if (!validLayer(layer)) return;
    // Copied here and moved below, so the name stands at once and also survives reset().
    table().defined[layer] = name;
    table().names[layer] = std::move(name);
}

void Physics::setLayerName(int layer, std::string name) {
    if (validLayer(layer)) table().names[layer] = std::move(name);
}

// Both rows are changed together, which keeps the matrix symmetric: bit b of row a equals bit a of
// row b. The two layers may be the same.
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!validLayer(a) || !validLayer(b)) return;
    auto& c = table().collides;
    std::uint32_t before = c[a];
    if (ignore) {
        c[a] &= ~(1u << b);
        c[b] &= ~(1u << a);
    } else {
        c[a] |= 1u << b;
        c[b] |= 1u << a;
    }
    // Because of that symmetry, comparing one row is enough to see a change. A call that changes
    // nothing spares the world the work of updating its objects.
    if (c[a] != before)
        if (auto* w = PhysicsWorld::current()) w->layerMatrixChanged();
}

bool Physics::getIgnoreLayerCollision(int a, int b) {
    if (!validLayer(a) || !validLayer(b)) return false;
    return (table().collides[a] & (1u << b)) == 0;
}

std::uint32_t Physics::collisionMask(int layer) { return validLayer(layer) ? table().collides[layer] : 0u; }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      RaycastHit* hit, bool hitTriggers, const Rigidbody* ignore) {
    auto* w = PhysicsWorld::current();
    return w && w->raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers, ignore);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, bool hitTriggers) {
    auto* w = PhysicsWorld::current();
    return w ? w->raycastAll(origin, direction, maxDistance, layerMask, hitTriggers) : std::vector<RaycastHit>{};
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                         int layerMask, bool hitTriggers) {
    auto* w = PhysicsWorld::current();
    return w && w->sphereCast(origin, radius, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, int layerMask, bool hitTriggers) {
    auto* w = PhysicsWorld::current();
    return w ? w->overlapSphere(center, radius, layerMask, hitTriggers) : std::vector<Collider*>{};
}

void Physics::syncTransforms() {
    if (auto* w = PhysicsWorld::current()) w->syncTransforms();
}

}  // namespace aero
