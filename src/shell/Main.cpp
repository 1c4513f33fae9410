#include "shell/Main.h"

#include "combat/ExplodeObject.h"

#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "flight/SkyDiverControl.h"
#include "hangar/HangarHandler.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "missions/PremissionScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/AudioManager.h"
#include "shell/GameData.h"
#include "shell/GameHandler.h"
#include "ui/ButtonSignal.h"
#include "world/SunHandler.h"

namespace aero {

AERO_REGISTER_COMPONENT(Main)

namespace {
const bool registered = registerStaticReset([] { Main::instance = nullptr; });
}  // namespace

void Main::fields(FieldVisitor& v) {
    v.field("pauseMenu", pauseMenu);
    v.field("controls", controls);
    v.field("cam", cam);
    v.field("explodeObject", explodeObject);
    v.field("map", map);
    v.field("gameHandler", gameHandler);
    v.field("activeMission", activeMission);
    v.field("hangarHandler", hangarHandler);
    v.field("premission", premission);
    v.field("sun", sun);
    v.field("lockObject", lockObject);
    v.field("radarObject", radarObject);
    v.field("gemObject", gemObject);
    v.field("missionCompleted", missionCompleted);
    v.field("airplaneMode", airplaneMode);
    v.field("failedReason", failedReason, Use::State);
}

void Main::awake() {
    instance = this;
}

void Main::initFailedScreen(const std::string& reason) {
    if (AudioManager::manager) AudioManager::manager->playFailMusic();
    if (cam) cam->transform().SetParent(map.get(), true);
    if (controls) controls->gameObject().SetActive(false);
    failedReason = reason;
    if (pauseMenu) pauseMenu->SetActive(false);
}

void Main::onButtonDown(const std::string& id) {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    if (id == "fire weapon 1") a->FireWeapon1();
    else if (id == "booster") a->BoostStart();
}

void Main::onButtonUp(const std::string& id) {
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    if (id == "fire weapon 1") a->StopFireWeapon1();
    else if (id == "booster") a->BoostEnd();
}

void Main::onButtonPress(const std::string& id) {
    if (id == "timeBoost") {
        Time::timeScale = Time::timeScale == 1.0f ? 2.0f : 1.0f;
        if (controls) controls->updateSpeedButton();
        return;
    }
    if (id == "pauseButton") {
        if (gameHandler) gameHandler->togglePause();
        return;
    }
    if (id == "action") {
        action();
        return;
    }
    Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    if (id == "toggleLandingGear") a->ToggleWheel();
    else if (id == "LandingGear") a->ToggleLandingGear();
    else if (id == "lookBack") a->ToggleLookBack();
}

void Main::action() {
    AirplaneControl* plane = gameHandler ? gameHandler->airplane.get() : nullptr;
    SkyDiverControl* diver = gameHandler ? gameHandler->skyDiver.get() : nullptr;
    if (!plane || !diver) return;
    // A new flight puts the diver away: whatever the last flight left, the next press jumps.
    if (!diver->gameObject().activeSelf()) airplaneMode = true;
    if (airplaneMode) {
        plane->disabled();
        // Placed beside the airplane as a mission places an aircraft in the air.
        const Transform& from = plane->transform();
        Transform& to = diver->transform();
        to.setPosition(from.position() + Vec3(1.5f, -1.0f, 0.0f));
        to.setRotation(from.rotation());
        if (Aircraft* body = diver->GetComponent<Aircraft>()) {
            body->onGround = false;
            body->UpdateGround();
        }
        diver->lookTarget = &plane->transform();
        diver->init();
        airplaneMode = false;
    } else if (diver->isParachute) {
        diver->gameObject().SetActive(false);
        plane->init();
        airplaneMode = true;
    } else {
        diver->deployParachute();
    }
    labelActionButton();
}

void Main::labelActionButton() {
    if (!controls || !controls->actionButton || controls->actionButton->ID != "action") return;
    if (!controls->actionButtonText) return;
    const SkyDiverControl* diver = gameHandler ? gameHandler->skyDiver.get() : nullptr;
    const bool falling = !airplaneMode && diver && !diver->isParachute;
    controls->actionButtonText->setText(airplaneMode ? "JUMP" : (falling ? "CHUTE" : "PLANE"));
}

GameObject* Main::createExplodeObject(GameObject* trigger, Transform* parent) {
    if (GameData::lowQuality || !explodeObject || !trigger) return nullptr;
    const Transform& t = trigger->transform();
    GameObject* copy = instantiate(*explodeObject, t.position(), t.rotation());
    if (auto* debris = copy->GetComponent<ExplodeObject>()) {
        if (auto* part = trigger->GetComponent<ExplodeObjectTrigger>())
            debris->setup(part);
        else
            debris->takeOver(*trigger, 0.0f);
    }
    copy->transform().SetParent(parent, true);
    return copy;
}

}  // namespace aero
