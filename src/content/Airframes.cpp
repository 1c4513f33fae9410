// The procedural meshes of the flying templates: see Airframes.h.

#include "content/Airframes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "content/LowPoly.h"
#include "platform/math/Math.h"

namespace aero::content {

float wingY(const Style& st, const Dims& d) {
    switch (st.wing) {
        case Style::Wing::High: return d.height * 0.42f;
        case Style::Wing::Mid: return 0.0f;
        case Style::Wing::Low:
        default: return -d.height * 0.32f;
    }
}

// The engine positions (x on the wing, or 0 for the nose and the tail).
std::vector<float> engineXs(const Style& st, const Dims& d) {
    switch (st.engines) {
        case Style::Engines::Twin: return {-d.span * 0.2f, d.span * 0.2f};
        case Style::Engines::Quad: return {-d.span * 0.34f, -d.span * 0.17f, d.span * 0.17f, d.span * 0.34f};
        case Style::Engines::TwinJet: return {-d.width * 0.3f, d.width * 0.3f};
        default: return {0.0f};
    }
}

bool isJet(const Style& st) { return st.engines == Style::Engines::Jet || st.engines == Style::Engines::TwinJet; }

// The body, wings, tail and cockpit, drawn on the bank transform.
std::shared_ptr<Mesh> airframeMesh(const Style& st, const Dims& d) {
    LowPoly lp;
    const float L = d.length, r = d.width * 0.5f;
    const glm::mat4 body = glm::scale(glm::mat4(1.0f), Vec3(1.0f, d.height / d.width, 1.0f));
    const int sides = 8;
    const float noseZ = L * 0.5f, tailEnd = -L * 0.5f;
    if (isJet(st)) {
        lp.tube(body, noseZ - L * 0.28f, r, noseZ, 0.0f, sides, st.body);  // the pointed nose
    } else {
        lp.tube(body, noseZ - L * 0.12f, r, noseZ, r * 0.7f, sides, st.body);
    }
    lp.tube(body, -L * 0.15f, r, noseZ - (isJet(st) ? L * 0.28f : L * 0.12f), r, sides, st.body);
    lp.tube(body, tailEnd, r * (isJet(st) ? 0.7f : 0.25f), -L * 0.15f, r, sides, st.body);
    // A stripe down the side and the cockpit glass.
    lp.box(placeAt({0.0f, 0.0f, 0.0f}), {d.width * 1.02f, d.height * 0.16f, L * 0.55f}, st.trim);
    const Color glass{0.20f, 0.32f, 0.45f, 1.0f};
    const float cockpitZ = isJet(st) ? noseZ - L * 0.33f : noseZ - L * 0.2f;
    lp.box(placeAt({0.0f, d.height * 0.38f, cockpitZ}), {d.width * 0.8f, d.height * 0.4f, L * 0.16f}, glass);
    // Wings, a little darker below the trim tips.
    const float wy = wingY(st, d);
    lp.box(placeAt({0.0f, wy, d.wingZ}), {d.span, d.thick, d.chord}, st.wingColor);
    for (float side : {-1.0f, 1.0f})
        lp.box(placeAt({side * (d.span * 0.5f - d.span * 0.04f), wy + 0.01f, d.wingZ}),
               {d.span * 0.08f, d.thick * 1.1f, d.chord * 1.01f}, st.trim);
    // Tail.
    const float finBase = d.height * 0.4f;
    lp.box(placeAt({0.0f, finBase + d.fin * 0.5f, d.tailZ}), {d.thick, d.fin, d.tailChord}, st.trim);
    const float tailY = st.tTail ? finBase + d.fin : 0.0f;
    lp.box(placeAt({0.0f, tailY, d.tailZ}), {d.tailSpan, d.thick, d.tailChord * 0.9f}, st.wingColor);
    // Engines on the wings: nacelles.
    if (st.engines == Style::Engines::Twin || st.engines == Style::Engines::Quad)
        for (float x : engineXs(st, d))
            lp.tube(placeAt({x, wy - d.thick, d.wingZ}), -d.chord * 0.6f, r * 0.35f, d.chord * 0.9f, r * 0.45f, 6,
                    st.body);
    if (isJet(st))  // the intakes either side of the cockpit
        for (float side : {-1.0f, 1.0f})
            lp.box(placeAt({side * r * 1.05f, -d.height * 0.1f, d.wingZ + d.chord * 0.4f}),
                   {d.width * 0.35f, d.height * 0.5f, L * 0.25f}, Color(Vec3(st.body) * 0.8f, 1.0f));
    return lp.take("Airframe");
}

// The visible gear: wheels on struts, or floats.
std::shared_ptr<Mesh> gearMesh(const Style& st, const Dims& d) {
    LowPoly lp;
    const Color strut{0.25f, 0.25f, 0.27f, 1.0f}, tyre{0.12f, 0.12f, 0.12f, 1.0f};
    const float up = d.gearHeight;  // from the ground to the body's centre
    if (st.floats) {
        for (float side : {-0.5f, 0.5f}) {
            const float x = side * d.track;
            lp.tube(placeAt({x, d.wheel, 0.0f}), -d.length * 0.35f, d.wheel * 0.6f, d.length * 0.3f, d.wheel * 0.9f,
                    6, st.trim);
            lp.tube(placeAt({x, d.wheel, 0.0f}), d.length * 0.3f, d.wheel * 0.9f, d.length * 0.42f, 0.0f, 6, st.trim);
            for (float z : {d.length * 0.15f, -d.length * 0.12f})
                lp.box(placeAt({x * 0.6f, (up + d.wheel) * 0.5f, z}), {std::fabs(x) * 0.9f, 0.12f, 0.3f}, strut);
        }
        return lp.take("Floats");
    }
    auto wheel = [&](float x, float z) {
        lp.box(placeAt({x, d.wheel, z}), {d.wheel * 0.7f, d.wheel * 2.0f, d.wheel * 2.0f}, tyre);
        lp.box(placeAt({x, (up - d.height * 0.3f + d.wheel) * 0.5f + d.wheel * 0.5f, z}),
               {0.12f, up - d.height * 0.3f - d.wheel, 0.12f}, strut);
    };
    wheel(0.0f, d.noseWheelZ);
    wheel(-d.track * 0.5f, d.mainWheelZ);
    wheel(d.track * 0.5f, d.mainWheelZ);
    return lp.take("Wheels");
}

std::shared_ptr<Mesh> propellerMesh(const Style& st, float radius) {
    LowPoly lp;
    const Color blade{0.18f, 0.18f, 0.18f, 1.0f};
    lp.box(placeAt({0.0f, 0.0f, 0.0f}), {radius * 0.16f, radius * 2.0f, 0.06f}, blade);
    lp.box(placeAt({0.0f, 0.0f, 0.0f}), {radius * 2.0f, radius * 0.16f, 0.06f}, blade);
    lp.tube(glm::mat4(1.0f), -0.1f, radius * 0.22f, radius * 0.35f, 0.0f, 6, st.trim);  // the spinner
    return lp.take("Propeller");
}

std::shared_ptr<Mesh> flameMesh(float radius) {
    LowPoly lp;
    lp.tube(glm::mat4(1.0f), -radius * 5.0f, 0.0f, 0.0f, radius, 6, {1.0f, 0.62f, 0.20f, 0.85f});
    lp.tube(glm::mat4(1.0f), -radius * 2.5f, 0.0f, 0.02f, radius * 0.55f, 6, {1.0f, 0.95f, 0.7f, 0.9f});
    return lp.take("JetFlame");
}

namespace {

// A box-shaped limb from `a` to `b`, `t` thick.
void limb(LowPoly& lp, const Vec3& a, const Vec3& b, float t, const Color& c) {
    const Vec3 d = b - a;
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), (a + b) * 0.5f) *
                        glm::mat4_cast(math::fromToRotation(Vec3(0, 0, 1), d));
    lp.box(m, {t, t, glm::length(d)}, c);
}

// Both sides of a limb chain through `points` (given for the right side; x is mirrored).
void limbPair(LowPoly& lp, std::initializer_list<Vec3> points, float t, const Color& c) {
    for (float side : {1.0f, -1.0f}) {
        const Vec3* prev = nullptr;
        for (const Vec3& p : points) {
            if (prev) limb(lp, Vec3(prev->x * side, prev->y, prev->z), Vec3(p.x * side, p.y, p.z), t, c);
            prev = &p;
        }
    }
}

}  // namespace

// A person in the free-fall arch, drawn upright facing +z: in the dive the flight model pitches
// the figure nose down, so its front faces the ground, its head leads, and the bent arms and legs
// reach back up toward the sky.
std::shared_ptr<Mesh> skyDiverMesh(float h, const Color& suit, const Color& skin) {
    LowPoly lp;
    const Color gear{0.2f, 0.2f, 0.22f, 1.0f};
    lp.box(placeAt({0.0f, h * 0.1f, 0.0f}), {h * 0.26f, h * 0.36f, h * 0.14f}, suit);        // torso
    lp.box(placeAt({0.0f, h * 0.12f, -h * 0.1f}), {h * 0.22f, h * 0.28f, h * 0.07f}, gear);  // the pack
    lp.box(placeAt({0.0f, -h * 0.12f, 0.0f}), {h * 0.24f, h * 0.1f, h * 0.13f}, suit);       // hips
    lp.box(placeAt({0.0f, h * 0.37f, 0.0f}), {h * 0.13f, h * 0.14f, h * 0.13f}, skin);       // head
    lp.box(placeAt({0.0f, h * 0.41f, 0.0f}), {h * 0.145f, h * 0.07f, h * 0.145f}, gear);     // helmet
    // Arms out to the sides, forearms bent up beside the head.
    limbPair(
        lp,
        {{h * 0.13f, h * 0.24f, 0.0f}, {h * 0.34f, h * 0.27f, -h * 0.06f}, {h * 0.37f, h * 0.44f, -h * 0.1f}},
        h * 0.07f, suit);
    limbPair(lp, {{h * 0.37f, h * 0.44f, -h * 0.1f}, {h * 0.38f, h * 0.5f, -h * 0.11f}}, h * 0.06f, skin);
    // Legs spread, shins bent back.
    limbPair(lp,
             {{h * 0.07f, -h * 0.15f, 0.0f},
              {h * 0.18f, -h * 0.4f, -h * 0.06f},
              {h * 0.22f, -h * 0.55f, -h * 0.26f}},
             h * 0.09f, suit);
    limbPair(lp, {{h * 0.22f, -h * 0.55f, -h * 0.26f}, {h * 0.23f, -h * 0.57f, -h * 0.33f}}, h * 0.08f, gear);
    return lp.take("SkyDiver");
}

// The open canopy, `canopy` across: a dome of twelve panels, coloured and white in turn; its
// cords run `hang` down to the diver's shoulders.
std::shared_ptr<Mesh> parachuteMesh(float canopy, float hang, const Color& chute) {
    LowPoly lp;
    const float r = canopy * 0.5f;
    // The dome's profile from the rim up: height and radius of each ring.
    const Vec2 rings[] = {
        {0.0f, r}, {canopy * 0.12f, r * 0.86f}, {canopy * 0.22f, r * 0.55f}, {canopy * 0.27f, 0.0f}};
    const Color white{0.96f, 0.96f, 0.96f, 1.0f};
    constexpr int kPanels = 12;
    auto at = [&](const Vec2& ring, int i) {
        const float a = static_cast<float>(i) * 6.2831853f / kPanels;
        return Vec3(std::cos(a) * ring.y, ring.x, std::sin(a) * ring.y);
    };
    for (int i = 0; i < kPanels; ++i) {
        const Color& c = i % 2 == 0 ? chute : white;
        for (int k = 0; k + 1 < 4; ++k) {
            const Vec3 a = at(rings[k], i), b = at(rings[k], i + 1);
            const Vec3 ta = at(rings[k + 1], i), tb = at(rings[k + 1], i + 1);
            if (rings[k + 1].y > 0.0f)
                lp.quad(a, ta, tb, b, c);
            else
                lp.triangle(a, ta, b, c);
        }
    }
    const Color cord{0.9f, 0.9f, 0.85f, 1.0f};
    for (int i = 0; i < kPanels; i += 2) {
        const Vec3 rim = at(rings[0], i) * 0.98f;
        limb(lp, rim, Vec3(rim.x > 0.0f ? 0.2f : -0.2f, -hang, 0.0f), 0.03f, cord);
    }
    return lp.take("Parachute");
}

}  // namespace aero::content
