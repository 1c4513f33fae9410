// The hangar backdrop's hall: see HangarBuild.h. A round hall, so that the orbiting camera finds
// it the same from every side: panelled walls with pillars, a ribbed roof with lamp strips, a wide
// door open to the evening sky, a glossy floor with painted markings, tool carts and crates by the
// walls. Everything but the floor is mirrored below it, so that the floor reflects the hall as it
// reflects the aircraft.

#include <cmath>

#include "content/HangarBuild.h"
#include "content/LowPoly.h"
#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

namespace {

constexpr int kSides = 24;
constexpr int kDoorSides = 3;  // wall segments left open for the door
constexpr float kPi = 3.14159265f;

Vec3 ring(float radius, float angle, float y) {
    return {radius * std::sin(angle), y, radius * std::cos(angle)};
}

std::shared_ptr<Material> material(const char* name, bool lit, bool transparent = false) {
    auto m = std::make_shared<Material>(Color(1.0f));
    m->name = name;
    m->vertexColors = true;
    m->lit = lit;
    m->transparent = transparent;
    m->fog = false;
    m->doubleSided = true;
    return m;
}

// The inside of the walls, seen from the middle: panels, a stripe, pillars, the door opening.
void walls(LowPoly& lp, float r, float h) {
    const Color panelA{0.96f, 0.95f, 0.92f, 1.0f}, panelB{0.88f, 0.89f, 0.90f, 1.0f};
    const Color stripe{0.12f, 0.36f, 0.66f, 1.0f}, skirting{0.22f, 0.24f, 0.27f, 1.0f};
    const float step = 2.0f * kPi / kSides;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = i * step, a1 = (i + 1) * step;
        const bool door = i < kDoorSides;
        const float bottom = door ? h * 0.78f : 0.0f;
        auto band = [&](float y0, float y1, const Color& c) {
            lp.quad(ring(r, a0, y0), ring(r, a0, y1), ring(r, a1, y1), ring(r, a1, y0), c);
        };
        if (!door) {
            band(0.0f, 0.8f, skirting);
            band(0.8f, 3.0f, i % 2 ? panelA : panelB);
            band(3.0f, 3.8f, stripe);
            band(3.8f, h, i % 2 ? panelB : panelA);
        } else {
            band(bottom, h, panelA);
        }
        // A pillar at each corner of the walls.
        const glm::mat4 pillar = placeAt(ring(r - 0.6f, a0, h * 0.5f), glm::degrees(a0));
        lp.box(pillar, {1.2f, h, 1.2f}, Color(0.30f, 0.33f, 0.37f, 1.0f));
    }
}

// A low dome of ribs and panels over the walls, lamps hanging in rings below it.
void roof(LowPoly& lp, float r, float h) {
    const float step = 2.0f * kPi / kSides;
    const float rise = r * 0.28f;
    const int rings = 4;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = i * step, a1 = (i + 1) * step;
        for (int k = 0; k < rings; ++k) {
            const float t0 = static_cast<float>(k) / rings, t1 = static_cast<float>(k + 1) / rings;
            const float r0 = r * (1.0f - t0), r1 = r * (1.0f - t1);
            const float y0 = h + rise * std::sin(t0 * kPi * 0.5f), y1 = h + rise * std::sin(t1 * kPi * 0.5f);
            const Color c = (i + k) % 2 ? Color(0.80f, 0.82f, 0.86f, 1.0f) : Color(0.72f, 0.75f, 0.80f, 1.0f);
            lp.quad(ring(r0, a1, y0), ring(r1, a1, y1), ring(r1, a0, y1), ring(r0, a0, y0), c);
        }
    }
}

void lamps(LowPoly& lp, float r, float h) {
    const Color glow{1.0f, 0.97f, 0.86f, 1.0f};
    for (float rr : {r * 0.35f, r * 0.7f}) {
        const int n = rr < r * 0.5f ? 6 : 12;
        for (int i = 0; i < n; ++i) {
            const float a = (i + 0.5f) * 2.0f * kPi / n;
            lp.box(placeAt(ring(rr, a, h + 1.0f), glm::degrees(a)), {0.8f, 0.3f, 5.0f}, glow);
        }
    }
}

// The view through the door: the evening sky over a strip of apron.
void outside(LowPoly& lp, float r, float h) {
    const float step = 2.0f * kPi / kSides;
    const float far = r + 30.0f;
    const Color sky{0.98f, 0.72f, 0.46f, 1.0f}, high{0.42f, 0.58f, 0.86f, 1.0f},
        ground{0.36f, 0.40f, 0.36f, 1.0f};
    const float a0 = -0.2f, a1 = kDoorSides * step + 0.2f;
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        const float b0 = a0 + (a1 - a0) * i / n, b1 = a0 + (a1 - a0) * (i + 1) / n;
        lp.quad(ring(far, b0, 0.0f), ring(far, b0, h * 0.45f), ring(far, b1, h * 0.45f), ring(far, b1, 0.0f),
                sky);
        lp.quad(ring(far, b0, h * 0.45f), ring(far, b0, h * 1.6f), ring(far, b1, h * 1.6f),
                ring(far, b1, h * 0.45f), high);
        lp.quad(ring(r, b0, 0.0f), ring(far, b0, 0.0f), ring(far, b1, 0.0f), ring(r, b1, 0.0f), ground);
    }
}

// Tool carts, crates and barrels standing by the walls, away from the orbiting camera.
void props(LowPoly& lp, float r) {
    const Color crate{0.62f, 0.46f, 0.26f, 1.0f}, cart{0.78f, 0.16f, 0.14f, 1.0f},
        barrel{0.20f, 0.45f, 0.30f, 1.0f};
    const float step = 2.0f * kPi / kSides;
    for (int i = kDoorSides + 1; i < kSides - 1; i += 3) {
        const float a = (i + 0.5f) * step;
        const Vec3 at = ring(r - 5.0f, a, 0.0f);
        const float yaw = glm::degrees(a);
        switch (i % 3 == 0 ? (i / 3) % 3 : i % 3) {
            case 0:
                lp.box(placeAt(at + Vec3(0, 1.0f, 0), yaw), {2.0f, 2.0f, 2.0f}, crate);
                lp.box(placeAt(at + Vec3(0.5f, 2.6f, 0.3f), yaw + 20.0f), {1.2f, 1.2f, 1.2f}, crate);
                break;
            case 1:
                lp.box(placeAt(at + Vec3(0, 0.9f, 0), yaw), {1.4f, 1.2f, 2.4f}, cart);
                lp.box(placeAt(at + Vec3(0, 1.6f, 0), yaw), {1.5f, 0.15f, 2.5f},
                       Color(0.2f, 0.2f, 0.22f, 1.0f));
                break;
            default:
                for (int k = 0; k < 3; ++k)
                    lp.tube(placeAt(at + Vec3(k * 1.1f - 1.1f, 0.0f, 0.0f)) *
                                glm::rotate(glm::mat4(1.0f), -kPi * 0.5f, Vec3(1, 0, 0)),
                            0.0f, 0.5f, 1.4f, 0.5f, 10, barrel);
                break;
        }
    }
}

// The floor: glossy dark concrete, seen through to its reflection, with a painted turntable ring
// and a centre line.
void floor(LowPoly& lp, float r, const Color& c) {
    const float step = 2.0f * kPi / kSides;
    for (int i = 0; i < kSides; ++i)
        lp.triangle(Vec3(0.0f), ring(r + 1.0f, i * step, 0.0f), ring(r + 1.0f, (i + 1) * step, 0.0f), c);
    const Color paint{0.96f, 0.78f, 0.16f, 0.85f};
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const float a0 = i * 2.0f * kPi / n, a1 = (i + 1) * 2.0f * kPi / n;
        lp.quad(ring(11.5f, a0, 0.02f), ring(12.0f, a0, 0.02f), ring(12.0f, a1, 0.02f),
                ring(11.5f, a1, 0.02f), paint);
    }
    for (int k = 0; k < 6; ++k) {
        const float z0 = 14.0f + k * 5.0f;
        lp.quad({-0.25f, 0.02f, z0}, {-0.25f, 0.02f, z0 + 3.0f}, {0.25f, 0.02f, z0 + 3.0f},
                {0.25f, 0.02f, z0}, paint);
    }
}

GameObject* part(const char* name, Transform& root, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                 bool mirrored) {
    GameObject* g = Engine::get().createObject(name, &root);
    if (mirrored) g->transform().localScale = Vec3(1.0f, -1.0f, 1.0f);
    g->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
    return g;
}

}  // namespace

void buildHangarHall(Transform& root, float radius, float wallHeight, const Color& floorColor) {
    LowPoly lp;
    walls(lp, radius, wallHeight);
    roof(lp, radius, wallHeight);
    props(lp, radius);
    std::shared_ptr<Mesh> hall = lp.take("HangarHall");
    lamps(lp, radius, wallHeight);
    outside(lp, radius, wallHeight);
    std::shared_ptr<Mesh> glow = lp.take("HangarLamps");
    floor(lp, radius, floorColor);
    std::shared_ptr<Mesh> ground = lp.take("HangarFloor");

    auto lit = material("HangarHall", true);
    auto unlit = material("HangarLamps", false);
    part("Hall", root, hall, lit, false);
    part("Lamps", root, glow, unlit, false);
    part("HallReflection", root, hall, lit, true);
    part("LampsReflection", root, glow, unlit, true);
    auto floorMat = material("HangarFloor", true, true);
    part("Floor", root, ground, floorMat, false);
}

}  // namespace aero::content
