// The coin blimps and their spawner: see CubePickUp.h.

#include "missions/CubePickUp.h"

#include <algorithm>
#include <cmath>

#include "combat/ExplodeObject.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"

namespace aero {

AERO_REGISTER_COMPONENT(CubePickUp)
AERO_REGISTER_COMPONENT(PickupSpawner)

void CubePickUp::fields(FieldVisitor& v) {
    v.field("reward", reward);
    v.field("valid", valid, Use::State);
    v.field("anchor", anchor, Use::State);
    v.field("distance", distance, Use::State);
    v.field("upDistance", upDistance, Use::State);
    v.field("sinTurn", sinTurn, Use::State);
    v.field("sinUp", sinUp, Use::State);
    v.field("turnSpeed", turnSpeed, Use::State);
    v.field("explodeTrigger", explodeTrigger);
}

Vec3 CubePickUp::spotOver(float x, float z) {
    RaycastHit hit;
    if (!Physics::raycast(Vec3(x, 50000.0f, z), Vec3(0.0f, -1.0f, 0.0f), Physics::kInfinity,
                          Physics::kDefaultRaycastLayers, &hit))
        return Vec3(x, static_cast<float>(Random::range(10000, 20000)), z);
    // Under the flying area's ceiling, where an aircraft stalls, so that every blimp can be reached.
    int highest = 4500;
    if (Aircraft::maxHeight > 0.0f)
        highest = std::clamp(static_cast<int>(Aircraft::maxHeight - kBelowCeiling - hit.point.y), 101, 4500);
    return Vec3(hit.point.x, hit.point.y + static_cast<float>(Random::range(100, highest)), hit.point.z);
}

Vec3 CubePickUp::circlePoint(const Vec3& anchor, float turn, float up, float distance, float upDistance) {
    return Vec3(anchor.x + std::sin(turn) * distance, anchor.y + std::sin(up) * upDistance,
                anchor.z + std::cos(turn) * distance);
}

void CubePickUp::start() {
    anchor = transform().position();
    distance = static_cast<float>(Random::range(150, 650));
    upDistance = static_cast<float>(Random::range(30, 100));
    sinTurn = Random::value();
    sinUp = Random::value();
    turnSpeed = Random::value() * 0.03f + 0.02f;
}

void CubePickUp::update() {
    const Renderer* body = gameObject().GetComponentInChildren<Renderer>();
    if (!body || !body->isVisible()) return;
    sinTurn += Time::deltaTime * turnSpeed;
    sinUp += Time::deltaTime * 0.35f;
    Transform& t = transform();
    const Vec3 from = t.position();
    const Vec3 to = circlePoint(anchor, sinTurn, sinUp, distance, upDistance);
    // It turns to face back along its way, levelled.
    Vec3 back = from - to;
    back.y = 0.0f;
    if (glm::length(back) > 1e-4f)
        t.setRotation(math::slerp(t.rotation(), math::lookRotation(glm::normalize(back)),
                                  math::clamp01(2.0f * Time::deltaTime)));
    t.setPosition(to);
}

void CubePickUp::onTriggerEnter(Collider&) {
    if (!valid) return;
    // The HUD's counter adds the coins; without a HUD they are added all the same.
    if (GameControl* hud = shared::hud())
        hud->addCoin(reward);
    else
        GameData::addCoins(reward);
    shared::playPickupSound();
    if (explodeTrigger) shared::createExplodeObject(&explodeTrigger->gameObject(), transform().parent());
    destroy(&gameObject(), kBurstDelay);
    valid = false;
}

bool PickupSpawner::farFromAll(const std::vector<Vec2>& existing, Vec2 place) {
    for (const Vec2& p : existing)
        if (glm::length(p - place) < kSpacing) return false;
    return true;
}

void PickupSpawner::fields(FieldVisitor& v) {
    v.field("pickupBase", pickupBase);
    v.field("numPickUps", numPickUps);
    v.field("spawnArea", spawnArea);
    v.field("pickups", pickups, Use::State);
}

void PickupSpawner::start() {
    pickups.clear();
    std::vector<Vec2> taken;
    for (CubePickUp* p : gameObject().GetComponentsInChildren<CubePickUp>()) {
        pickups.emplace_back(p);
        const Vec3 at = p->transform().position();
        taken.emplace_back(at.x, at.z);
    }
    if (!pickupBase) return;
    int attempts = kAttempts;
    while (numPickUps > 0) {
        const float x = (Random::value() - 0.5f) * spawnArea.x;
        const float z = (Random::value() - 0.5f) * spawnArea.z;
        if (!farFromAll(taken, Vec2(x, z))) {
            if (--attempts == 0) break;
            continue;
        }
        GameObject* copy = instantiate(pickupBase->gameObject(), CubePickUp::spotOver(x, z),
                                       Quat(1.0f, 0.0f, 0.0f, 0.0f));
        copy->transform().SetParent(&transform(), true);
        copy->SetActive(true);
        numPickUps -= 1;
        attempts = kAttempts;
    }
}

}  // namespace aero
