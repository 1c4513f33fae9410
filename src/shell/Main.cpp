#include "shell/Main.h"

#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "shell/AudioManager.h"
#include "shell/GameData.h"
#include "shell/GameHandler.h"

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
    v.field("failedReason", failedReason);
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

GameObject* Main::createExplodeObject(GameObject* trigger, Transform* parent) {
    if (GameData::lowQuality || !explodeObject || !trigger) return nullptr;
    const Transform& t = trigger->transform();
    GameObject* copy = instantiate(*explodeObject, t.position(), t.rotation());
    copy->transform().SetParent(parent, true);
    return copy;
}

}  // namespace aero
