// The shared accessors the main controller answers: each reads one thing through it and checks each
// link on the way.

#include "core/Shared.h"

#include "core/AudioManager.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "hangar/HangarHandler.h"
#include "missions/FailedScreenHandler.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "missions/PremissionScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Random.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "shell/MainMenuHandler.h"
#include "shell/SettingsHandler.h"
#include "shell/UIManager.h"

namespace aero::shared {

namespace {
Main* mainController() {
    return Main::instance.get();
}
}  // namespace

GameControl* hud() {
    Main* m = mainController();
    return m ? m->controls.get() : nullptr;
}

GameCamera* gameCamera() {
    Main* m = mainController();
    return m ? m->cam.get() : nullptr;
}

Transform* worldRoot() {
    Main* m = mainController();
    return m ? m->map.get() : nullptr;
}

GameObject* pauseMenu() {
    Main* m = mainController();
    return m ? m->pauseMenu.get() : nullptr;
}

PremissionScript* briefing() {
    Main* m = mainController();
    return m ? m->premission.get() : nullptr;
}

HangarHandler* hangar() {
    Main* m = mainController();
    return m ? m->hangarHandler.get() : nullptr;
}

MissionsMenu* missionsMenu() {
    Main* m = mainController();
    return m && m->missionMenu ? m->missionMenu->GetComponent<MissionsMenu>() : nullptr;
}

MissionObject* missionTemplate() {
    Main* m = mainController();
    return m ? m->activeMission.get() : nullptr;
}

void setMissionTemplate(MissionObject* mission) {
    if (Main* m = mainController()) m->activeMission = mission;
}

LockObject* lockMarkerTemplate() {
    Main* m = mainController();
    return m ? m->lockObject.get() : nullptr;
}

RadarObject* radarBlipTemplate() {
    Main* m = mainController();
    return m ? m->radarObject.get() : nullptr;
}

GameObject* jobPanel() {
    Main* m = mainController();
    return m ? m->freeMissionUI.get() : nullptr;
}

const std::vector<Ref<GameObject>>& blimpTemplates() {
    static const std::vector<Ref<GameObject>> none;
    Main* m = mainController();
    return m ? m->blimps : none;
}

GameObject* gemTemplate() {
    Main* m = mainController();
    return m ? m->gemObject.get() : nullptr;
}

MissionCompleted* completionScreen() {
    Main* m = mainController();
    return m ? m->missionCompleted.get() : nullptr;
}

bool hasMainController() {
    return mainController() != nullptr;
}

void startFlight() {
    if (Main* m = mainController()) m->initGame();
}

void buttonDown(const std::string& id) {
    if (Main* m = mainController()) m->onButtonDown(id);
}

void buttonUp(const std::string& id) {
    if (Main* m = mainController()) m->onButtonUp(id);
}

void buttonPress(const std::string& id) {
    if (Main* m = mainController()) m->onButtonPress(id);
}

GameObject* createExplodeObject(GameObject* trigger, Transform* parent) {
    Main* m = mainController();
    return m ? m->createExplodeObject(trigger, parent) : nullptr;
}

void initFailedScreen(const std::string& reason) {
    if (Main* m = mainController()) m->initFailedScreen(reason);
}

nlohmann::json openScreens() {
    const Main* m = mainController();
    nlohmann::json f;
    for (const Main::Screen& s : Main::kScreens) f[std::string(s.name)] = m && m->isOpen(s.place);
    return f;
}

}  // namespace aero::shared
