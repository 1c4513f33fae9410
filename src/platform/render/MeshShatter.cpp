// A mesh burst into fragments: see MeshShatter.h.

#include "platform/render/MeshShatter.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"

namespace aero {

AERO_REGISTER_COMPONENT(MeshShatter)

void MeshShatter::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("life", life);
    v.field("burstSpeed", burstSpeed);
    v.field("liftSpeed", liftSpeed);
    v.field("spin", spin);
    v.field("gravity", gravity);
    v.field("maxFragments", maxFragments);
}

// Can be called again on the same component: the old fragments and age are dropped first, while
// the arrays keep their memory.
void MeshShatter::explode(const Mesh& mesh, const glm::mat4& m) {
    Live& l = live_;
    l.fragments.clear();
    l.shape.clear();
    l.age = 0.0f;
    const auto& tris = mesh.triangles();
    const auto& verts = mesh.vertices();
    const auto& cols = mesh.colors();
    const std::size_t triCount = tris.size() / 3;
    // A mesh with released arrays ends here too, as its triangle list is empty. exploded() is then
    // false and update() does nothing.
    if (triCount == 0 || verts.empty()) return;
    const std::size_t groups =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(1, maxFragments)), 1, triCount);
    // Rounded up, so the group count may end below maxFragments: 100 triangles with a limit of 48
    // give 3 per group and 34 groups, the last holding 1 triangle.
    const std::size_t perGroup = (triCount + groups - 1) / groups;
    // Every triangle gets its own vertices, written into the drawn mesh's arrays.
    if (!l.drawn) l.drawn = std::make_shared<Mesh>();
    l.drawn->name = mesh.name;
    l.drawn->name += " fragments";
    std::vector<Vec3>& world = l.drawn->editVertices();
    std::vector<Color>& colors = l.drawn->editColors();
    world.clear();
    colors.clear();
    for (std::uint32_t i : tris) {
        world.push_back(Vec3(m * glm::vec4(verts[i], 1.0f)));
        // Vertices without a colour of their own become white.
        colors.push_back(i < cols.size() ? cols[i] : Color(1.0f));
    }
    Vec3 centre(0.0f);
    for (const Vec3& p : world) centre += p;
    centre /= static_cast<float>(world.size());
    l.shape.resize(world.size());
    for (std::size_t g = 0; g * perGroup < triCount; ++g) {
        Fragment f;
        f.first = g * perGroup * 3;
        // Counted in vertices, three per triangle; the last group takes whatever is left.
        f.count = std::min(perGroup, triCount - g * perGroup) * 3;
        Vec3 c(0.0f);
        for (std::size_t k = 0; k < f.count; ++k) c += world[f.first + k];
        c /= static_cast<float>(f.count);
        // Stored relative to the fragment's centre, so rebuild() can turn and shrink the piece
        // about that point.
        for (std::size_t k = 0; k < f.count; ++k) l.shape[f.first + k] = world[f.first + k] - c;
        f.position = c;
        const Vec3 out = c - centre;
        // A fragment at the mesh's centre, as when there is only one, has no outward direction and
        // gets a random one.
        const Vec3 dir = glm::length(out) > 1e-4f ? glm::normalize(out) : Random::onUnitSphere();
        // With a burstSpeed of 30 the outward part lies between 15 and 30, plus a random share of
        // liftSpeed upwards.
        f.velocity =
            dir * burstSpeed * Random::range(0.5f, 1.0f) + Vec3(0.0f, liftSpeed * Random::value(), 0.0f);
        f.axis = Random::onUnitSphere();
        f.angularSpeed = glm::radians(spin) * Random::range(0.3f, 1.0f);
        l.fragments.push_back(f);
    }
    std::vector<std::uint32_t>& idx = l.drawn->editTriangles();
    idx.resize(world.size());
    // No vertex is shared, so the indices just count up and rebuild() only has to rewrite
    // positions.
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
}

void MeshShatter::update() {
    if (live_.fragments.empty()) return;
    live_.age += Time::deltaTime;
    // Removes the whole game object, along with its other components.
    if (live_.age >= life) destroy(&gameObject());
}

void MeshShatter::simulate(float dt) {
    Live& l = live_;
    if (l.fragments.empty() || dt <= 0.0f) return;
    for (Fragment& f : l.fragments) {
        // Velocity is updated before position, so this step's gravity already counts in the move.
        f.velocity += Physics::gravity * gravity * dt;
        f.position += f.velocity * dt;
        f.angle += f.angularSpeed * dt;
    }
    rebuild();
}

void MeshShatter::rebuild() {
    Live& l = live_;
    if (!l.drawn) return;
    // Falls in a straight line from 1 to 0: at age 1 of a 2.5 second life the pieces are at 0.6 of
    // their size. A life of zero or less skips the division.
    const float shrink = life > 0.0f ? std::clamp(1.0f - l.age / life, 0.0f, 1.0f) : 0.0f;
    // editVertices() raises the version, which makes the drawn mesh's bounds() follow the moved
    // fragments.
    std::vector<Vec3>& out = l.drawn->editVertices();
    for (const Fragment& f : l.fragments) {
        const Quat q = glm::angleAxis(f.angle, f.axis);
        for (std::size_t k = 0; k < f.count; ++k)
            out[f.first + k] = f.position + q * (l.shape[f.first + k] * shrink);
    }
}

bool MeshShatter::worldBounds(Bounds& out) const {
    if (!live_.drawn || live_.fragments.empty()) return false;
    out = live_.drawn->bounds();
    return true;
}

const Mesh* MeshShatter::geometry(const CameraView&, glm::mat4& model) {
    if (!live_.drawn || live_.fragments.empty()) return nullptr;
    // The vertices are already in world space, so the object's own transform must not be applied
    // again.
    model = glm::mat4(1.0f);
    return live_.drawn.get();
}

}  // namespace aero
