// Formation flying: see FormationFlyingMission.h.

#include "missions/FormationFlyingMission.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "combat/EnemyMover.h"
#include "combat/PathData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/Propeller.h"
#include "flight/RadarObject.h"
#include "missions/FormationData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"

namespace aero {

AERO_REGISTER_COMPONENT(FormationFlyingMission)
AERO_REGISTER_COMPONENT(FormationPlayerGoal)

namespace {

constexpr Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};
constexpr Vec3 kBriefingSeat{0.0f, 25.0f, -150.0f};  // behind and above the figure

void show(Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

void radio(const std::string& text, float seconds) {
    if (GameControl* hud = shared::hud()) hud->updateRadioText(text, seconds);
}

}  // namespace

void FormationFlyingMission::fields(FieldVisitor& v) {
    MissionObject::fields(v);
    v.field("formationMember", formationMember);
    v.field("members", members);
    v.field("playerSlot", playerSlot);
    std::vector<int> figures;
    for (FormationType f : formations) figures.push_back(static_cast<int>(f));
    v.field("formations", figures);
    formations.clear();
    for (int f : figures) formations.push_back(static_cast<FormationType>(f));
    v.field("currentPath", currentPath);
    v.field("playerFormationPos", playerFormationPos, Use::State);
    v.field("activeFormation", activeFormation, Use::State);
    v.field("currentFormationQueue", currentFormationQueue, Use::State);
    v.field("delayUpdate", delayUpdate, Use::State);
    v.field("speed", speed, Use::State);
    v.field("cameraAnchor", cameraAnchor, Use::State);
    v.field("cameraShake", cameraShake, Use::State);
    v.field("updateCam", updateCam, Use::State);
    v.field("membersDressed", membersDressed, Use::State);
}

Vec3 FormationFlyingMission::swayAt(double t) {
    return Vec3(static_cast<float>(std::sin(t * 0.4) * 4.0), static_cast<float>(std::sin(t * 0.34) * 5.0),
                static_cast<float>(std::sin(t * 0.65) * 12.0));
}

float FormationFlyingMission::stepLength(float speed, float dt, bool briefing, bool dashing) {
    if (briefing) return kBriefingSpeed * dt;
    if (dashing) return speed * kDashFactor * dt;
    return speed * dt;
}

bool FormationFlyingMission::updateFormation() {
    const auto queue = static_cast<std::size_t>(currentFormationQueue);
    if (queue >= formations.size()) return false;
    const FormationData* templ = shared::formationTemplate(static_cast<int>(formations[queue]));
    if (!templ || templ->memberSlots() < formationMember || !templ->playerSlot()) return false;
    GameObject* copy = instantiate(templ->gameObject(), &transform());
    copy->SetActive(true);
    auto* figure = copy->GetComponent<FormationData>();
    playerFormationPos = figure->playerSlot();
    for (int i = 0; i < formationMember && static_cast<std::size_t>(i) < members.size(); ++i) {
        EnemyMover* m = members[static_cast<std::size_t>(i)].get();
        if (!m) continue;
        m->AI = EnemyMover::moveType::follow;
        m->follow = figure->positions[static_cast<std::size_t>(i)];
    }
    if (FormationData* old = activeFormation.get()) {
        copy->transform().setPosition(old->transform().position());
        copy->transform().setRotation(old->transform().rotation());
        // The briefing camera's anchor rides with the figure; it must not go with the old one.
        if (Transform* cam = premissionCamPosition.get(); cam && cam->parent() == &old->transform())
            cam->SetParent(&copy->transform(), false);
        destroy(&old->gameObject());
    }
    activeFormation = figure;
    currentFormationQueue += 1;
    return true;
}

void FormationFlyingMission::init() {
    gameMode = MissionType::Formation;
    show(playerSlot.get(), false);
    if (updateFormation()) {
        Transform& figure = activeFormation->transform();
        if (PathData* start = currentPath.get()) {
            figure.setPosition(start->transform().position());
            if (!start->nextPaths.empty() && start->nextPaths.front()) {
                figure.LookAt(start->nextPaths.front()->transform().position());
                currentPath = start->nextPaths.front();
            }
        }
        if (Transform* cam = premissionCamPosition.get()) {
            cam->SetParent(&figure, false);
            cam->localPosition = kBriefingSeat;
            cam->LookAt(figure.position());
            cameraAnchor = kBriefingSeat;
        }
    }
    updateCam = true;
    MissionObject::init();
    setEnabled(true);
    if (const Aircraft* a = Aircraft::activeAircraft.get()) speed = a->topAirSpeed * kSpeedShare;
}

void FormationFlyingMission::dressMembers() {
    membersDressed = true;
    const Aircraft* a = Aircraft::activeAircraft.get();
    const Transform* body = a ? a->subModel.get() : nullptr;
    const FormationData* figure = activeFormation.get();
    for (std::size_t i = 0; i < members.size(); ++i) {
        EnemyMover* m = members[i].get();
        if (!m) continue;
        if (body) {
            GameObject* copy = instantiate(body->gameObject(), &m->transform());
            copy->transform().localPosition = Vec3(0.0f);
            copy->transform().localRotation = kIdentity;
            for (Propeller* p : copy->GetComponentsInChildren<Propeller>(true)) p->autoTurn = true;
            for (Collider* c : copy->GetComponentsInChildren<Collider>(true)) destroy(c);
        }
        const bool flies = static_cast<int>(i) < formationMember;
        if (flies && figure && m->follow) {
            const Transform& f = figure->transform();
            m->transform().setPosition(m->follow->position() - f.forward() * kMemberStartBehind +
                                       Random::insideUnitSphere() * 2.0f);
            m->transform().setRotation(f.rotation());
        }
        m->gameObject().SetActive(flies);
    }
}

void FormationFlyingMission::MissionStarted() {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (a && playerSlot && activeFormation) {
        Transform& t = a->transform();
        t.setPosition(playerSlot->position() - activeFormation->transform().forward() * kStartBehind);
        t.LookAt(playerSlot->position());
    }
    for (const Ref<EnemyMover>& m : members)
        if (m) m->gameObject().SetActive(true);
    if (activeFormation) radio(fmt::format("Do the {}!", activeFormation->formationName), kRadioSeconds);
    show(playerSlot.get(), true);
    updateCam = false;
    MissionObject::MissionStarted();
}

void FormationFlyingMission::collectObjective(GameObject*) {
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (a && a->armor > 0.0f) {
        delayUpdate = kDashSeconds;
        show(playerSlot.get(), false);
    } else {
        delayUpdate = 0.0f;
    }
}

void FormationFlyingMission::update() {
    if (!membersDressed) dressMembers();
    if (shared::flightPaused()) return;
    const float dt = Time::deltaTime;
    if (updateCam && premissionCamPosition) {
        premissionCamPosition->localPosition = cameraAnchor + cameraShake;
        cameraShake = swayAt(Time::time);
    }
    if (delayUpdate > 0.0f) {
        delayUpdate -= dt;
        const Aircraft* a = Aircraft::activeAircraft.get();
        if (delayUpdate <= 0.0f && a && a->armor > 0.0f) {
            if (currentFormationQueue >= static_cast<int>(formations.size())) {
                gameCompleted();
                return;
            }
            if (updateFormation()) {
                show(playerSlot.get(), true);
                radio(fmt::format("Good job! {}, now!", activeFormation->formationName), kRadioSeconds);
            }
        }
    }
    checkSaveDelay();
    followRoute(dt);
}

void FormationFlyingMission::followRoute(float dt) {
    FormationData* figure = activeFormation.get();
    PathData* target = currentPath.get();
    if (!figure) return;
    Transform& f = figure->transform();
    if (target) {
        const Vec3 to = target->transform().position() - f.position();
        if (glm::length(to) <= dt * 10.0f) {
            if (!target->nextPaths.empty())
                currentPath = target->nextPaths[static_cast<std::size_t>(
                    Random::range(0, static_cast<int>(target->nextPaths.size())))];
        } else {
            f.setRotation(math::rotateToward(f.rotation(), math::lookRotation(to), target->turnSpeed * dt));
        }
        f.setPosition(math::moveToward(f.position(), target->transform().position(),
                                       stepLength(speed, dt, updateCam, delayUpdate > 0.0f)));
    }
    if (playerSlot && playerFormationPos)
        playerSlot->setPosition(playerFormationPos->position() - f.forward() * speed);
}

// --- FormationPlayerGoal.

void FormationPlayerGoal::fields(FieldVisitor& v) {
    v.field("mission", mission);
    v.field("startCount", startCount, Use::State);
    v.field("insideTimer", insideTimer, Use::State);
    v.field("occupants", occupants, Use::State);
}

std::string FormationPlayerGoal::countdownText(float valid, float inside) {
    return fmt::format("Stay in the formation for {}", static_cast<int>(std::ceil(valid - inside)));
}

void FormationPlayerGoal::start() {
    shared::addRadarBlip(&transform(), RadarObject::PointGreen, true);
    if (GameControl* hud = shared::hud()) hud->addLockObject(&transform(), "Formation");
}

void FormationPlayerGoal::onTriggerEnter(Collider& other) {
    if (std::none_of(occupants.begin(), occupants.end(), [&](const Ref<Collider>& c) { return c.get() == &other; }))
        occupants.emplace_back(&other);
    startCount = true;
}

void FormationPlayerGoal::onTriggerExit(Collider& other) {
    std::erase_if(occupants, [&](const Ref<Collider>& c) { return !c || c.get() == &other; });
    if (occupants.empty()) {
        startCount = false;
        insideTimer = 0.0f;
    }
}

void FormationPlayerGoal::onDisable() {
    // Hidden between figures: the next figure's slot starts empty.
    occupants.clear();
    startCount = false;
    insideTimer = 0.0f;
}

void FormationPlayerGoal::update() {
    std::erase_if(occupants, [](const Ref<Collider>& c) { return !c || !c->isActiveAndEnabled(); });
    if (startCount && occupants.empty()) {
        startCount = false;
        insideTimer = 0.0f;
    }
    if (!startCount || shared::flightPaused()) return;
    const FormationFlyingMission* m = mission.get();
    const FormationData* figure = m ? m->activeFormation.get() : nullptr;
    const float valid = figure ? figure->validDuration : 2.0f;
    if (insideTimer >= valid) {
        startCount = false;
        insideTimer = 0.0f;
        occupants.clear();
        if (FormationFlyingMission* owner = mission.get()) owner->collectObjective(&gameObject());
        return;
    }
    radio(countdownText(valid, insideTimer), 0.1f);
    insideTimer += Time::deltaTime;
}

}  // namespace aero
