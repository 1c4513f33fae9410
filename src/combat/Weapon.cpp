// The shared weapon base, its lock-on scan and free aim: see Weapon.h.

#include "combat/Weapon.h"

#include <algorithm>

#include "combat/FireTarget.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/UiCamera.h"
#include "ui/CircleProgressbar.h"

namespace aero {

AERO_REGISTER_COMPONENT(Weapon)

void Weapon::fields(FieldVisitor& v) {
    v.field("projectile", projectile);
    v.field("lockRange", lockRange);
    v.field("maxLock", maxLock);
    v.field("onlyTriggerByAction", onlyTriggerByAction);
    v.field("raycast", raycast);
    v.field("raycastGround", raycastGround, Use::State);
    v.field("isPlayer", isPlayer);
    v.field("raycastPos", raycastPos, Use::State);
    v.field("validTargets", validTargets, Use::State);
    v.field("owner", owner, Use::State);
    v.field("indicator", indicator, Use::State);
    v.field("bombLayerMask", bombLayerMask, Use::State);
}

namespace {

Camera* gameCamera() {
    GameCamera* cam = shared::gameCamera();
    return cam ? cam->GetComponent<Camera>() : nullptr;
}

void showMarker(bool on) {
    GameControl* hud = shared::hud();
    if (hud && hud->manualTarget) hud->manualTarget->SetActive(on);
}

}  // namespace

// The indicator is optional: without one, or with one that carries no progress bar, this returns
// null and callers have to check for it.
CircleProgressbar* Weapon::ring() const {
    return indicator ? indicator->GetComponent<CircleProgressbar>() : nullptr;
}

Quat Weapon::aimRotation() const {
    const Quat own = transform().rotation();
    const Aircraft* carrier = owner ? owner->GetComponent<Aircraft>() : nullptr;
    // With no owner, no Aircraft on it or no model, the mount's own rotation is the aim.
    if (!carrier || !carrier->model) return own;
    // From the body's frame into the model's: the pitch the body itself never takes.
    return carrier->model->rotation() * glm::inverse(owner->transform().rotation()) * own;
}

void Weapon::init() {
    bombLayerMask = Physics::getMask({"Landing"}) | (1 << Physics::kDefaultLayer);
    showMarker(!onlyTriggerByAction && raycast);
}

void Weapon::fitTo(GameObject& carrier, GameObject* ring) {
    owner = &carrier;
    indicator = ring;
    setEnabled(true);
    init();
}

// Orders heavier targets first. The strict comparison is what std::sort requires; targets of equal
// weight come out in no fixed order.
bool Weapon::sortWeights(const FireTarget* a, const FireTarget* b) {
    return a->weight > b->weight;
}

void Weapon::updateLock() {
    if (maxLock > 0)
        scanTargets();
    else
        freeAim();
}

void Weapon::scanTargets() {
    validTargets.clear();
    GameObject* flight = shared::flightRoot();
    Camera* cam = gameCamera();
    if (!flight || !cam) return;
    std::vector<FireTarget*>& all = scan_.all;
    flight->GetComponentsInChildren(all);
    if (all.empty()) return;
    const Vec3 c = cam->transform().position();
    const Vec3 f = cam->transform().forward();
    const float range = static_cast<float>(lockRange);
    std::vector<FireTarget*>& candidates = scan_.candidates;
    candidates.clear();
    for (FireTarget* t : all) {
        const Vec3 p = t->transform().position();
        const float d = glm::length(p - c);
        const float ahead = glm::dot(p - c, f);
        const Vec3 vp = cam->worldToViewportPoint(p);
        const bool inBox = std::abs(vp.x - 0.5f) <= kLockBox && std::abs(vp.y - 0.5f) <= kLockBox;
        if (d < range && ahead > 0.0f && inBox && d > 0.0f) {
            t->weight = ahead * (range - d) / d;
            candidates.push_back(t);
        } else {
            t->endLock();
        }
    }
    if (candidates.empty()) return;
    std::sort(candidates.begin(), candidates.end(), sortWeights);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (static_cast<int>(i) < maxLock) {
            validTargets.emplace_back(candidates[i]);
            candidates[i]->initLock();
        } else {
            candidates[i]->endLock();
        }
    }
}

void Weapon::freeAim() {
    const Vec3 ahead = aimRotation() * Vec3(0.0f, 0.0f, 1.0f);
    Vec3 aim;
    if (raycast) {
        RaycastHit hit;
        if (!Physics::raycast(transform().position(), ahead, Physics::kInfinity, bombLayerMask, &hit)) {
            // raycastPos keeps the previous hit here, so raycastGround has to be read before it is
            // used.
            raycastGround = false;
            showMarker(false);
            return;
        }
        showMarker(true);
        raycastPos = hit.point;
        raycastGround = true;
        aim = hit.point;
    } else {
        aim = transform().position() + ahead * static_cast<float>(lockRange);
    }
    GameControl* hud = shared::hud();
    Camera* world = gameCamera();
    // The ground hit is already stored by now, so a missing HUD or camera costs only the marker's
    // placement.
    if (!hud || !hud->manualTarget || !world) return;
    Camera* ui = cameraForLayer(hud->manualTarget->layer);
    if (!ui) return;
    // The marker is seen by another camera than the world: the aim point goes to screen pixels
    // through the game camera, then back to a position through the UI camera. Its depth is dropped
    // to keep the marker at z = 0.
    const Vec3 q = ui->screenToWorldPoint(world->worldToScreenPoint(aim));
    hud->manualTarget->transform().setPosition(Vec3(q.x, q.y, 0.0f));
}

}  // namespace aero
