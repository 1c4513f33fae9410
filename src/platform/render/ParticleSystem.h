#pragma once
// Camera-facing particles: emitted in bursts (emit) or at a rate while playing,
// each living its lifetime under gravity. The simulation advances at the end of
// every frame by Time::deltaTime times the playback speed, headless too, and
// draws its randomness from the engine's generator, so runs repeat exactly.

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

// A value picked uniformly between min and max for each new particle.
struct MinMax {
    float min = 0.0f, max = 0.0f;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
    float pick() const;
};

struct Particle {
    Vec3 position{0.0f};  // world space, or the system's local space (see worldSpace)
    Vec3 velocity{0.0f};
    Color startColor{1.0f};
    float startSize = 1.0f;
    float rotation = 0.0f;  // degrees about the view axis
    float lifetime = 1.0f;
    float age = 0.0f;
};

class ParticleSystem : public Renderer {
    AERO_COMPONENT(ParticleSystem)
public:
    enum class Shape { Sphere, Hemisphere, Cone };

    // Main settings.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;  // seconds of emission per loop
    MinMax startLifetime{5.0f};
    MinMax startSpeed{5.0f};
    MinMax startSize{1.0f};
    MinMax startRotation{0.0f};  // degrees
    Color startColor{1.0f};
    float gravityModifier = 0.0f;  // times gravity (0, -9.81, 0)
    float playbackSpeed = 1.0f;
    int maxParticles = 1000;
    bool worldSpace = false;  // particles stay where emitted instead of moving with the object
    // Over lifetime: colour and size go from the start values to start times these.
    Color endColor{1.0f};
    float endSize = 1.0f;
    // Emission.
    float emissionRate = 10.0f;  // particles per second while playing
    int burstCount = 0;          // emitted at once when playing starts
    // Shape, about the object's forward (+z).
    Shape shape = Shape::Cone;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;  // cone half angle, degrees

    static inline Vec3 gravity{0.0f, -9.81f, 0.0f};

    void emit(int count);
    void setEmission(bool on) { emission_ = on; }
    bool emissionEnabled() const { return emission_; }
    void play();
    void stop();   // emission ends; living particles fade out
    void clear();  // removes every particle
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !live_.particles.empty(); }
    int particleCount() const { return static_cast<int>(live_.particles.size()); }
    const std::vector<Particle>& particles() const { return live_.particles; }
    float time() const { return live_.time; }  // seconds into the current loop
    // Advances the simulation by `dt` game seconds (before the playback speed).
    void simulate(float dt) override;

    bool worldBounds(Bounds& out) const override;
    void fields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

protected:
    std::shared_ptr<const Material> defaultMaterial() const override { return Material::defaultParticle(); }
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;

private:
    void spawn();
    float lifeFraction(const Particle& p) const { return p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f; }

    bool playing_ = false;
    bool emission_ = true;
    // The simulation, which a copy starts afresh.
    struct Live {
        std::vector<Particle> particles;
        bool burstPending = false;
        float time = 0.0f;
        float emitAccumulator = 0.0f;
        std::shared_ptr<Mesh> mesh;
        // Back to front for the mesh, kept between frames.
        std::vector<std::pair<float, std::size_t>> order;
        std::vector<Vec3> world;
        // New again for a reused copy, keeping the memory (the mesh is rewritten whenever drawn).
        void renew() {
            particles.clear();
            burstPending = false;
            time = emitAccumulator = 0.0f;
            order.clear();
            world.clear();
        }
    };
    Fresh<Live> live_;
};

}  // namespace aero
