// The day-night sky of a world: see SkyBuild.h.

#include "content/SkyBuild.h"

#include <fmt/format.h>
#include <cmath>
#include <memory>
#include <vector>

#include "core/GameLayers.h"
#include "flight/GameCamera.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "world/SunHandler.h"

namespace aero::content {

namespace {

constexpr float kPi = 3.14159265359f;
constexpr float kDomeRadius = 50.0f;

struct MeshArrays {
    std::vector<Vec3> v;
    std::vector<Color> c;
    std::vector<std::uint32_t> t;

    std::uint32_t add(const Vec3& p, const Color& col) {
        v.push_back(p);
        c.push_back(col);
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    std::shared_ptr<Mesh> take(const char* name) {
        auto m = std::make_shared<Mesh>();
        m->name = name;
        m->setVertices(std::move(v));
        m->setColors(std::move(c));
        m->setTriangles(std::move(t));
        m->recalculateBounds();
        return m;
    }
};

// The dome: white at and below the horizon (the tint alone, which is the fog's colour there, so
// that the far sea and the sky meet without a seam), deepening toward the zenith.
std::shared_ptr<Mesh> domeMesh() {
    MeshArrays m;
    const int sides = 32, rings = 12;
    const Vec3 zenith(0.55f, 0.68f, 0.95f);
    for (int r = 0; r <= rings; ++r) {
        // From 30 degrees below the horizon to the zenith.
        const float e = (-30.0f + 120.0f * static_cast<float>(r) / static_cast<float>(rings)) * kPi / 180.0f;
        const float up = std::max(0.0f, std::sin(e));
        const Vec3 col = glm::mix(Vec3(1.0f), zenith, std::pow(up, 0.6f));
        for (int s = 0; s <= sides; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
            m.add(kDomeRadius * Vec3(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a)),
                  Color(col, 1.0f));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const auto i = static_cast<std::uint32_t>(r * (sides + 1) + s), j = i + static_cast<std::uint32_t>(sides + 1);
            m.t.insert(m.t.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    // A floor far below, so that no gap under the lowest ring shows.
    const std::uint32_t base = m.add(Vec3(0.0f, -kDomeRadius, 0.0f), Color(1.0f));
    for (int s = 0; s < sides; ++s)
        m.t.insert(m.t.end(), {base, static_cast<std::uint32_t>(s + 1), static_cast<std::uint32_t>(s)});
    return m.take("SkyDome");
}

// Stars: small four-pointed sparkles over the upper sky, brighter and denser overhead, placed by a
// fixed sequence so that every run has the same sky.
std::shared_ptr<Mesh> starMesh(int count) {
    MeshArrays m;
    std::uint32_t h = 0x9e3779b9u;
    auto next = [&h] {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        return static_cast<float>(h & 0xffffff) / 16777216.0f;
    };
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * kPi * next();
        const float up = 0.06f + 0.94f * std::sqrt(next());  // sine of the elevation
        const float across = std::sqrt(1.0f - up * up);
        const Vec3 dir(across * std::cos(a), up, across * std::sin(a));
        const float bright = 0.35f + 0.65f * next() * next();
        const float size = (0.08f + 0.14f * next()) * (0.6f + bright);
        const Vec3 side = glm::normalize(glm::cross(dir, std::fabs(dir.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
        const Vec3 up2 = glm::cross(side, dir);
        const Vec3 p = dir * (kDomeRadius * 0.9f);
        const Color col(0.85f + 0.15f * next(), 0.9f, 1.0f, bright);
        const Color clear(col.r, col.g, col.b, 0.0f);
        const std::uint32_t c = m.add(p, col);
        const std::uint32_t e0 = m.add(p + side * size, clear), e1 = m.add(p + up2 * size, clear);
        const std::uint32_t e2 = m.add(p - side * size, clear), e3 = m.add(p - up2 * size, clear);
        m.t.insert(m.t.end(), {c, e0, e1, c, e1, e2, c, e2, e3, c, e3, e0});
    }
    return m.take("Stars");
}

// A disc facing its own forward, bright in the middle and soft at the rim.
std::shared_ptr<Mesh> discMesh(float radius, const Color& core, float rimAlpha, const char* name) {
    MeshArrays m;
    const int sides = 24;
    const std::uint32_t c = m.add(Vec3(0.0f), core);
    for (int s = 0; s <= sides; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
        m.add(Vec3(std::cos(a) * radius, std::sin(a) * radius, 0.0f), Color(Vec3(core), core.a * rimAlpha));
    }
    for (int s = 0; s < sides; ++s)
        m.t.insert(m.t.end(), {c, c + static_cast<std::uint32_t>(s) + 1, c + static_cast<std::uint32_t>(s) + 2});
    return m.take(name);
}

// The lens flare: a wide warm glow that fades to nothing.
std::shared_ptr<Mesh> flareMesh(float radius) {
    return discMesh(radius, Color(1.0f, 0.85f, 0.6f, 0.55f), 0.0f, "Flare");
}

// A shooting star: a thin bright sparkle.
std::shared_ptr<Mesh> shootingStarMesh() {
    MeshArrays m;
    const Color head(1.0f, 0.97f, 0.85f, 1.0f), tail(1.0f, 0.97f, 0.85f, 0.0f);
    const std::uint32_t c = m.add(Vec3(0.0f), head);
    const std::uint32_t a = m.add(Vec3(0.0f, 2.4f, 0.0f), tail), b = m.add(Vec3(0.25f, 0.0f, 0.0f), tail);
    const std::uint32_t d = m.add(Vec3(0.0f, -0.6f, 0.0f), tail), e = m.add(Vec3(-0.25f, 0.0f, 0.0f), tail);
    m.t.insert(m.t.end(), {c, a, b, c, b, d, c, d, e, c, e, a});
    return m.take("ShootingStar");
}

std::shared_ptr<Material> skyMaterial(const char* name, bool transparent) {
    auto mat = transparent ? Material::unlitTransparent(name) : std::make_shared<Material>();
    mat->name = name;
    mat->lit = false;
    mat->vertexColors = true;
    mat->doubleSided = true;
    mat->fog = false;
    mat->depthTest = false;
    return mat;
}

MeshRenderer* drawn(GameObject& obj, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, int order) {
    auto* r = obj.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    r->sortingOrder = order;
    obj.layer = GameLayers::kSky;
    return r;
}

std::vector<Vec3> palette(const ContentReader& r, const char* key, std::size_t n) {
    const nlohmann::json& p = r.member(key);
    if (!p.is_array() || p.empty()) r.fail(key, "expected a list of colours [r, g, b]");
    if (n && p.size() != n)
        r.fail(key, fmt::format("expected {} colours, as many as \"lights\" has, found {}", n, p.size()));
    std::vector<Vec3> out;
    for (const auto& c : p) {
        if (!c.is_array() || c.size() != 3) r.fail(key, "expected a list of colours [r, g, b]");
        Vec3 v;
        for (int i = 0; i < 3; ++i) {
            if (!c[i].is_number() || !(c[i].get<float>() >= 0.0f && c[i].get<float>() <= 1.0f))
                r.fail(key, "expected a list of colours [r, g, b], each within 0..1");
            v[i] = c[i].get<float>();
        }
        out.push_back(v);
    }
    return out;
}

std::vector<float> samples(const ContentReader& r, const char* key) {
    const nlohmann::json& p = r.member(key);
    if (!p.is_array() || p.size() < 2) r.fail(key, "expected a list of at least 2 elevations");
    std::vector<float> out;
    for (const auto& x : p) {
        if (!x.is_number() || !(std::fabs(x.get<float>()) <= 4.0f))
            r.fail(key, "expected a list of elevations (half turns), each within ±4");
        out.push_back(x.get<float>());
    }
    return out;
}

}  // namespace

void buildDayNight(const nlohmann::json& dayNight, const std::string& where, SunHandler& sun, Camera& lens,
                   GameCamera* gameCamera, Transform* world) {
    const ContentReader r(dayNight, where, FieldNaming::Plain);
    r.onlyKeys({"skies", "lights", "ambients", "daySkyColor", "nightSkyColor", "sunPosition", "moonPosition",
                "stars"});
    sun.lights = palette(r, "lights", 0);
    const std::size_t n = sun.lights.size();
    sun.skies = palette(r, "skies", n);
    sun.ambients = palette(r, "ambients", n);
    sun.daySkyColor = palette(r, "daySkyColor", n);
    sun.nightSkyColor = palette(r, "nightSkyColor", n);
    sun.sunPosition = samples(r, "sunPosition");
    sun.moonPosition = samples(r, "moonPosition");
    const int stars = r.whole("stars", 0, 5000, 600);

    Engine& e = Engine::get();
    GameObject* dome = e.createObject("SkyDome", world);
    sun.sky = &dome->transform();
    sun.daySky = drawn(*dome, domeMesh(), skyMaterial("DaySky", false), -10);
    GameObject* starObj = e.createObject("Stars", &dome->transform());
    auto starMat = skyMaterial("NightSky", true);
    starMat->blend = Material::Blend::Additive;
    sun.nightSky = drawn(*starObj, starMesh(stars), starMat, 0);
    // The two tinted renderers take their own materials now, not in the first frame of a flight.
    sun.daySky->material();
    sun.nightSky->material();

    GameObject* star = e.createTemplate("ShootingStar");
    star->AddComponent<ShootingStarScript>();
    auto streak = skyMaterial("ShootingStar", true);
    streak->blend = Material::Blend::Additive;
    drawn(*star, shootingStarMesh(), streak, 0);
    sun.shootingStar = star;

    GameObject* sunDisc = e.createObject("SunDisc", world);
    drawn(*sunDisc, discMesh(0.16f, Color(1.0f, 0.96f, 0.78f, 1.0f), 0.9f, "SunDisc"), skyMaterial("Sun", true), 2);
    GameObject* moonDisc = e.createObject("MoonDisc", world);
    drawn(*moonDisc, discMesh(0.11f, Color(0.92f, 0.94f, 1.0f, 1.0f), 0.8f, "MoonDisc"), skyMaterial("Moon", true),
          1);
    // The flare is seen in the world: behind a mountain it is hidden.
    GameObject* flare = e.createObject("Flare", world);
    auto flareMat = Material::unlitTransparent("Flare");
    flareMat->blend = Material::Blend::Additive;
    flareMat->fog = false;
    flare->AddComponent<MeshRenderer>(flareMesh(1200.0f), flareMat);
    sun.sun = &sunDisc->transform();
    sun.moon = &moonDisc->transform();
    sun.flare = &flare->transform();
    if (gameCamera) {
        gameCamera->sun = sun.sun;
        gameCamera->moon = sun.moon;
        gameCamera->flare = sun.flare;
    }

    // The dome's own camera draws first; the world's camera then keeps what it drew.
    GameObject* skyCamObj = e.createObject("SkyCamera", &dome->transform());
    auto* skyCam = skyCamObj->AddComponent<Camera>();
    skyCam->depth = lens.depth - 1.0f;
    skyCam->nearClipPlane = 0.1f;
    skyCam->farClipPlane = 200.0f;
    skyCam->cullingMask = 1 << GameLayers::kSky;
    skyCam->backgroundColor = lens.backgroundColor;
    sun.skyCamera = skyCam;
    lens.cullingMask &= ~(1 << GameLayers::kSky);
}

}  // namespace aero::content
