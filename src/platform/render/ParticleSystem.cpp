/*
 * Emits, moves and draws particles, kept either in world space or in the object's space as
 * worldSpace says. play() resets the clock and marks a burst as pending; simulate() then ages and
 * moves what is alive before it emits, so a new particle first moves in the following step.
 * Emission by burst, by rate or by a direct emit() goes through the same limit and spawn().
 * geometry() turns the living particles into one mesh of quads facing the camera, sorted by depth
 * and rebuilt at each call in buffers that keep their memory.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/math/Math.h"
#include "platform/render/RenderBackend.h"

namespace aero {

AERO_REGISTER_COMPONENT(ParticleSystem)

float MinMax::pick() const {
    // Equal ends draw no random number, so a fixed setting doesn't shift the sequence that later
    // picks see.
    return max == min ? min : Random::range(min, max);
}

namespace {
// Passes the range to the visitor as a two-part vector and stores back whatever the visitor leaves
// in it, so one function serves reading and writing.
void rangeField(FieldVisitor& v, std::string_view name, MinMax& r) {
    Vec2 p(r.min, r.max);
    v.field(name, p);
    r = {p.x, p.y};
}
}  // namespace

void ParticleSystem::fields(FieldVisitor& v) {
    Renderer::fields(v);
    v.field("playOnAwake", playOnAwake);
    v.field("looping", looping);
    v.field("duration", duration);
    rangeField(v, "startLifetime", startLifetime);
    rangeField(v, "startSpeed", startSpeed);
    rangeField(v, "startSize", startSize);
    rangeField(v, "startRotation", startRotation);
    v.field("startColor", startColor);
    v.field("gravityModifier", gravityModifier);
    v.field("playbackSpeed", playbackSpeed);
    v.field("maxParticles", maxParticles);
    v.field("worldSpace", worldSpace);
    v.field("endColor", endColor);
    v.field("endSize", endSize);
    v.field("emissionRate", emissionRate);
    v.field("emission", emission_);
    v.field("burstCount", burstCount);
    v.field("shape", shape);
    v.field("shapeRadius", shapeRadius);
    v.field("shapeAngle", shapeAngle);
    v.field("playing", playing_, Use::State);
    // The visitor gets a local copy, so writing to this field can't change the particles.
    int count = particleCount();
    v.field("particleCount", count, Use::Derived);
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    Renderer::onDisable();
    // Particles don't survive disabling, and with playing_ off, a later onEnable() can start the
    // system afresh through play().
    live_.particles.clear();
    playing_ = false;
}

void ParticleSystem::play() {
    // Calling play() on a running system neither restarts its clock nor repeats the burst.
    if (playing_) return;
    playing_ = true;
    live_.time = 0.0f;
    live_.emitAccumulator = 0.0f;
    // Read at the first step, so settings made right after the system woke up count.
    live_.burstPending = true;
}

void ParticleSystem::stop() {
    playing_ = false;
    // A burst that hasn't reached its first step yet is cancelled as well.
    live_.burstPending = false;
}

void ParticleSystem::clear() {
    live_.particles.clear();
}

void ParticleSystem::emit(int count) {
    // Whatever exceeds the limit is dropped, not postponed: with 990 alive and a maximum of 1000,
    // emit(50) adds 10. It works whether or not the system is playing.
    for (int i = 0; i < count && static_cast<int>(live_.particles.size()) < maxParticles; ++i) spawn();
}

// Picks a position and a unit direction in the object's space, +z being forward, then converts
// both if particles live in world space. The order of the random picks affects repeatable runs.
void ParticleSystem::spawn() {
    Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    switch (shape) {
        case Shape::Sphere:
        case Shape::Hemisphere: {
            pos = Random::insideUnitSphere() * shapeRadius;
            // Mirrors the back half to the front, so every point of the sphere still gives a
            // usable one.
            if (shape == Shape::Hemisphere) pos.z = std::abs(pos.z);
            float l = glm::length(pos);
            // Particles fly straight away from the centre; one that starts almost on it goes
            // forward instead.
            dir = l > 1e-6f ? pos / l : Vec3(0, 0, 1);
            break;
        }
        case Shape::Cone: {
            Vec2 u = Random::insideUnitCircle();
            // The tangent grows without limit towards 90 degrees, so the angle stops at 89.
            float t = std::tan(math::clamp(shapeAngle, 0.0f, 89.0f) * math::kDeg2Rad);
            pos = Vec3(u * shapeRadius, 0.0f);
            // The tilt grows with the distance from the axis: at 25 degrees a particle on the rim
            // leaves at the full 25, and one in the middle goes straight ahead.
            dir = glm::normalize(Vec3(u * t, 1.0f));
            break;
        }
    }
    Particle p;
    p.lifetime = startLifetime.pick();
    float speed = startSpeed.pick();
    p.startSize = startSize.pick();
    p.rotation = startRotation.pick();
    p.startColor = startColor;
    if (worldSpace && hasObject()) {
        p.position = transform().TransformPoint(pos);
        // Normalised again after the transform, so that the picked speed alone sets how fast the
        // particle goes.
        p.velocity = math::normalizedOrZero(transform().TransformDirection(dir)) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    live_.particles.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    // A negative product counts as zero, so the simulation never runs backwards.
    const float step = std::max(0.0f, dt * playbackSpeed);
    // Living particles age and move.
    if (step > 0.0f) {
        for (auto& p : live_.particles) p.age += step;
        // Removed before the move, so particles that have reached their lifetime take no further
        // step.
        std::erase_if(live_.particles, [](const Particle& p) { return p.age >= p.lifetime; });
        Vec3 g = gravity * gravityModifier;
        // Local particles need gravity in the object's axes, or it would turn along with the
        // object.
        if (!worldSpace && hasObject()) g = transform().InverseTransformDirection(g);
        for (auto& p : live_.particles) {
            p.velocity += g * step;
            p.position += p.velocity * step;
        }
    }
    // After stop() the living particles above still age and move; only emission ends.
    if (!playing_) return;
    if (live_.burstPending) {
        live_.burstPending = false;
        if (burstCount > 0) emit(burstCount);
    }
    const float before = live_.time;
    live_.time += step;
    if (emission_ && emissionRate > 0.0f) {
        // Only the part of this step that lies inside the emission time counts.
        float span =
            looping || duration <= 0.0f ? step : std::max(0.0f, std::min(live_.time, duration) - before);
        // A single run without a duration emits nothing by rate; its burst still happens.
        if (!looping && duration <= 0.0f) span = 0.0f;
        live_.emitAccumulator += emissionRate * span;
        int n = static_cast<int>(std::floor(live_.emitAccumulator));
        // The fraction is carried over: at 10 per second and steps of 0.016 the sum reaches about
        // 1.12 on the seventh step, which emits one and keeps about 0.12.
        live_.emitAccumulator -= static_cast<float>(n);
        emit(n);
    }
    if (live_.time >= duration) {
        if (looping && duration > 0.0f) {
            // Keeps the overshoot, so a time of 5.1 in a 5 second loop continues at 0.1 and the
            // loop doesn't drift. The burst then repeats for the new loop.
            live_.time = std::fmod(live_.time, duration);
            if (burstCount > 0) emit(burstCount);
        } else if (!looping && live_.particles.empty()) {
            // A single run counts as playing until its last particle has died, not just until
            // emission ends.
            playing_ = false;
        }
    }
}

bool ParticleSystem::worldBounds(Bounds& out) const {
    if (live_.particles.empty()) return false;
    const bool local = !worldSpace && hasObject();
    const glm::mat4 m = local ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    float biggest = 0.0f;
    Vec3 lo(0.0f), hi(0.0f);
    bool first = true;
    for (auto& p : live_.particles) {
        Vec3 w = local ? Vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
        lo = first ? w : glm::min(lo, w);
        hi = first ? w : glm::max(hi, w);
        first = false;
        // Size runs between startSize and startSize times endSize, so the larger of the two covers
        // the whole life: size 2 with endSize 3 counts as 6, with endSize 0.5 as 2.
        biggest = std::max(biggest, p.startSize * std::max(1.0f, endSize));
    }
    out = Bounds::fromMinMax(lo, hi);
    out.expand(biggest);
    return true;
}

const Mesh* ParticleSystem::geometry(const CameraView& view, glm::mat4& model) {
    if (live_.particles.empty()) return nullptr;
    if (!live_.mesh) live_.mesh = std::make_shared<Mesh>();
    // Centres are moved to world space below, so the object's scale spreads the particles but
    // doesn't enlarge their quads.
    model = glm::mat4(1.0f);
    const bool local = !worldSpace && hasObject();
    const glm::mat4 m = local ? transform().localToWorldMatrix() : glm::mat4(1.0f);

    // Back to front, so that the blend of overlapping particles is right.
    auto& order = live_.order;
    auto& world = live_.world;
    order.resize(live_.particles.size());
    world.resize(live_.particles.size());
    const Vec3 fwd = view.rotation * Vec3(0, 0, 1);
    for (std::size_t i = 0; i < live_.particles.size(); ++i) {
        world[i] =
            local ? Vec3(m * glm::vec4(live_.particles[i].position, 1.0f)) : live_.particles[i].position;
        // Depth is measured along the view direction, not as the distance to the camera. The index
        // finds the particle again after sorting and settles ties.
        order[i] = {glm::dot(world[i] - view.position, fwd), i};
    }
    // Equal depths keep their order (std::stable_sort would take a buffer from the heap).
    std::sort(order.begin(), order.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });

    const Vec3 right = view.rotation * Vec3(1, 0, 0), up = view.rotation * Vec3(0, 1, 0);
    auto& v = live_.mesh->editVertices();
    auto& c = live_.mesh->editColors();
    auto& uv = live_.mesh->editUv();
    auto& t = live_.mesh->editTriangles();
    // The quads carry no normals; the clears below keep capacity for the refill.
    live_.mesh->editNormals().clear();
    v.clear();
    c.clear();
    uv.clear();
    t.clear();
    for (auto& [d, i] : order) {
        const Particle& p = live_.particles[i];
        const float f = math::clamp01(lifeFraction(p));
        // Starts at startSize and moves evenly to its multiple: size 2 with endSize 0.5 is 1.5
        // halfway through life.
        const float size = p.startSize * (1.0f + (endSize - 1.0f) * f);
        const Color col = p.startColor * (Color(1.0f) + (endColor - Color(1.0f)) * f);
        const float a = p.rotation * math::kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
        // Half the quad's width and, below, half its height, both rolled about the view axis: at
        // 90 degrees r points up and u points left.
        const Vec3 r = (right * cs + up * sn) * (size * 0.5f);
        const Vec3 u = (up * cs - right * sn) * (size * 0.5f);
        const auto base = static_cast<std::uint32_t>(v.size());
        const Vec3& w = world[i];
        // The corners run bottom left, top left, top right, bottom right, and the texture
        // coordinates below must keep that order.
        v.insert(v.end(), {w - r - u, w - r + u, w + r + u, w + r - u});
        c.insert(c.end(), {col, col, col, col});
        uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
        // Two clockwise triangles per quad; the second particle, with base 4, gets 4, 5, 6 and 4,
        // 6, 7.
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return live_.mesh.get();
}

// Up to 100000 particles alive (each one a quad of the system's mesh), emitted at most 100000 a second.
AERO_CHECK_FIELDS(ParticleSystem, [](const ParticleSystem& p, const FieldCheck& k) {
    k.positive("duration", p.duration, 1e4f);
    for (const auto& [name, r] :
         {std::pair{"startLifetime", p.startLifetime}, std::pair{"startSize", p.startSize}})
        k.range(name, Vec2(r.min, r.max), 0.0f, 1e4f);
    k.range("startSpeed", Vec2(p.startSpeed.min, p.startSpeed.max), -1e5f, 1e5f);
    k.range("startRotation", Vec2(p.startRotation.min, p.startRotation.max), -1e4f, 1e4f);
    k.range("gravityModifier", p.gravityModifier, -1e3f, 1e3f);
    k.range("playbackSpeed", p.playbackSpeed, 0.0f, 100.0f);
    k.range("maxParticles", p.maxParticles, 0, 100000);
    k.range("endSize", p.endSize, 0.0f, 1e4f);
    k.range("emissionRate", p.emissionRate, 0.0f, 1e5f);
    // Bounded by this system's own maxParticles, as emit() would drop the rest.
    k.range("burstCount", p.burstCount, 0, p.maxParticles);
    // Covers the three values of Shape; spawn() has no case for any other number.
    k.range("shape", static_cast<int>(p.shape), 0, 2);
    k.range("shapeRadius", p.shapeRadius, 0.0f, 1e5f);
    k.range("shapeAngle", p.shapeAngle, 0.0f, 90.0f);
})

}  // namespace aero
