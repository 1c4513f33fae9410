// The looks of the guides: see GuideModels.h.

#include "content/GuideModels.h"

#include <glm/gtc/matrix_transform.hpp>

#include "content/LowPoly.h"
#include "missions/Checkpoints.h"
#include "missions/RaceGuide.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

namespace {

// Serves both the ring mesh and the sphere trigger, so a change here moves what the pilot sees and
// what registers the pass together. The boxes are 5 thick and centred on this radius, so the
// opening is about 42.5 wide from centre to inner edge.
constexpr float kRingRadius = 45.0f;
constexpr int kRingSegments = 16;

// A ring standing across the guide's forward axis, made of flat boxes.
std::shared_ptr<Mesh> ringMesh(const Color& color) {
    LowPoly lp;
    const float step = glm::two_pi<float>() / kRingSegments;
    // Side of a 16-sided polygon around the circle, 2 * 45 * tan(11.25°) = 17.9, plus 1. The extra
    // length closes the outer corners: at radius 47.5 a side must be about 18.9 long for
    // neighbouring boxes to meet.
    const float segment = 2.0f * kRingRadius * std::tan(step / 2.0f) + 1.0f;
    for (int i = 0; i < kRingSegments; ++i) {
        const float a = step * static_cast<float>(i);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), Vec3(std::cos(a), std::sin(a), 0.0f) * kRingRadius);
        // The turn applies to the box before the move, so each box spins about its own centre and
        // its long x side lies along the circle. For i = 0 the box sits at (45, 0, 0) and its
        // length runs along y.
        m = glm::rotate(m, a + glm::half_pi<float>(), Vec3(0.0f, 0.0f, 1.0f));
        lp.box(m, Vec3(segment, 5.0f, 5.0f), color);
    }
    return lp.take("GuideRing");
}

// A thin column from 2000 below the guide to 1000 above it; for a pillar guide, whose own scale
// makes it tall, a unit column standing on it.
std::shared_ptr<Mesh> pillarMesh(const Color& color, bool unit) {
    LowPoly lp;
    if (unit)
        lp.box(placeAt(Vec3(0.0f, 0.5f, 0.0f)), Vec3(1.0f), color);
    else
        lp.box(placeAt(Vec3(0.0f, -500.0f, 0.0f)), Vec3(6.0f, 3000.0f, 6.0f), color);
    return lp.take("GuidePillar");
}

void addModel(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh, bool transparent) {
    // A null from unlitTransparent is allowed for: the model then takes the same opaque
    // vertex-coloured material as the rings.
    std::shared_ptr<Material> material = transparent ? Material::unlitTransparent(name) : nullptr;
    if (!material) {
        material = std::make_shared<Material>(Color(1.0f));
        material->name = name;
        material->vertexColors = true;
    }
    GameObject* obj = Engine::get().createTemplate(name, &parent.transform());
    obj->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
}

void addTrigger(GameObject& guide, bool pillar) {
    // A collider of whatever kind already on the guide wins and is left exactly as authored,
    // including its trigger flag.
    if (guide.GetComponent<Collider>()) return;
    if (pillar) {
        auto* trigger = guide.AddComponent<BoxCollider>();
        trigger->center = Vec3(0.0f, 0.5f, 0.0f);
        trigger->isTrigger = true;
        return;
    }
    auto* trigger = guide.AddComponent<SphereCollider>();
    trigger->radius = kRingRadius;
    trigger->isTrigger = true;
}

}  // namespace

void dressGuides(GameObject& missionRoot) {
    const Color checkpoint(1.0f, 0.85f, 0.1f, 1.0f), light(1.0f, 0.95f, 0.5f, 0.35f),
        race(0.2f, 0.9f, 0.3f, 1.0f);
    for (GuideHandler* g : missionRoot.GetComponentsInChildren<GuideHandler>(true)) {
        GameObject& obj = g->gameObject();
        addTrigger(obj, g->isPillar);
        // A race ring's model hangs on its display object, not on the guide. Without a display it
        // gets no model, but it already has its trigger, and it never gets a pillar.
        if (auto* ring = dynamic_cast<RaceGuide*>(g)) {
            if (ring->display) addModel(*ring->display, "Ring", ringMesh(race), false);
            continue;
        }
        if (!g->isPillar) addModel(obj, "Ring", ringMesh(checkpoint), false);
        addModel(obj, "Pillar", pillarMesh(light, g->isPillar), true);
    }
}

}  // namespace aero::content
