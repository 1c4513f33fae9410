// The shared accessors: each reads one thing through the main controller, the flight or the sound
// service, and checks each link on the way.

#include "shell/Shared.h"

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
#include "shell/AudioManager.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "shell/MainMenuHandler.h"
#include "shell/SettingsHandler.h"
#include "shell/UIManager.h"

namespace aero::shared {

namespace {
// Looked up again at each call and never kept, so every accessor sees the main controller as it is
// now, including none at all. Callers test the result before they follow it.
Main* mainController() {
    return Main::instance.get();
}
AudioManager* sound() {
    return AudioManager::manager.get();
}
}  // namespace

GameHandler* flight() {
    Main* m = mainController();
    return m ? m->gameHandler.get() : nullptr;
}

bool flightPaused() {
    GameHandler* g = flight();
    return g && g->isPaused;
}

// The mission held by the flight, not the one held by the main controller, which missionTemplate()
// returns. Both fields are called activeMission, so mixing them up compiles without complaint.
MissionObject* runningMission() {
    GameHandler* g = flight();
    return g ? g->activeMission.get() : nullptr;
}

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
    // The main controller holds the menu as a plain object, so its component is searched for at
    // each call. The reference is tested first because the search needs an object to run on.
    return m && m->missionMenu ? m->missionMenu->GetComponent<MissionsMenu>() : nullptr;
}

MissionObject* missionTemplate() {
    Main* m = mainController();
    return m ? m->activeMission.get() : nullptr;
}

void setMissionTemplate(MissionObject* mission) {
    // Replaces only the main controller's choice. A flight already under way keeps its own
    // activeMission, so runningMission() answers as before.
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

RadarObject* addRadarBlip(Transform* target, int icon, bool important) {
    GameControl* h = hud();
    // The HUD is asked only when both it and the target exist. Its answer may still be null, hence
    // the second test before the flag is written.
    RadarObject* blip = h && target ? h->addRadarObject(target, icon) : nullptr;
    // Written for false as well as true, so the argument decides the flag whatever value the new
    // blip came with.
    if (blip) blip->important = important;
    return blip;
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

void buttonDown(const std::string& id) {
    if (Main* m = mainController()) m->onButtonDown(id);
}

void buttonUp(const std::string& id) {
    if (Main* m = mainController()) m->onButtonUp(id);
}

void buttonPress(const std::string& id) {
    if (Main* m = mainController()) m->onButtonPress(id);
}

// Null has to be expected by callers, since without the main controller no copy is made.
GameObject* createExplodeObject(GameObject* trigger, Transform* parent) {
    Main* m = mainController();
    return m ? m->createExplodeObject(trigger, parent) : nullptr;
}

void initFailedScreen(const std::string& reason) {
    if (Main* m = mainController()) m->initFailedScreen(reason);
}

void playAircraftSound(AircraftSound s, const Vec3& at) {
    AudioManager* a = sound();
    // Tested before the switch because the cases read the clips from the service itself, not only
    // call it.
    if (!a) return;
    switch (s) {
        case AircraftSound::WheelSkid:
            a->playSfx(a->wheelSkid, at);
            break;
        case AircraftSound::Explosion:
            a->playSfx(a->explode, at);
            break;
        case AircraftSound::Damage: {
            const int n = static_cast<int>(a->damaged.size());
            // The count is tested first, as an empty list has no index to draw. The index is then
            // used unchecked, so this relies on the integer range leaving out its upper end: with
            // three clips the draw must be 0, 1 or 2.
            if (n > 0) a->playSfx(a->damaged[static_cast<std::size_t>(Random::range(0, n))], at);
            break;
        }
    }
}

void playBattleMusic() {
    if (AudioManager* a = sound()) a->playBattleMusic();
}

void playCheckpointSound() {
    AudioManager* a = sound();
    // An empty clip name means that no chime is set, and nothing is asked of the service.
    if (a && !a->checkpointSfx.empty()) a->playSfx2D(a->checkpointSfx);
}

float sfxVolume() {
    AudioManager* a = sound();
    // Full volume is the neutral answer, so a caller that multiplies by it leaves its own volume
    // unchanged when there is no sound service.
    return a ? a->sfxMasterVol : 1.0f;
}

// Every track request of the screens goes through here, so that the sound service's names for
// them are used in this one place.
void playMusic(Music music) {
    AudioManager* a = sound();
    if (!a) return;
    // There is no default case: a value added to Music needs its own case here, or asking for it
    // does nothing.
    switch (music) {
        case Music::Menu:
            a->playMenuMusic();
            break;
        case Music::Victory:
            a->playVictoryMusic();
            break;
        case Music::Fail:
            a->playFailMusic();
            break;
        case Music::Day:
            a->playDayMusic();
            break;
        case Music::Stop:
            a->stopMusic();
            break;
    }
}

void playPickupSound() {
    AudioManager* a = sound();
    if (a && !a->boxPickupClip.empty()) a->playSfx2D(a->boxPickupClip);
}

nlohmann::json openScreens() {
    const Main* m = mainController();
    // Some screens are held as objects and others as components. The type behind the reference is
    // stripped of const and reference and compared at compile time, so only the fitting branch is
    // compiled for each: an object is asked directly, a component through the object it sits on.
    // An unset reference counts as closed.
    auto open = [](const auto& ref) {
        if constexpr (std::is_same_v<std::decay_t<decltype(*ref)>, GameObject>)
            return ref && ref->activeInHierarchy();
        else
            return ref && ref->gameObject().activeInHierarchy();
    };
    nlohmann::json f;
    // The test of m comes first in each line, so nothing is read through a null main controller.
    // All nine keys are written even then, each as false, and a reader can count on finding them.
    f["mainMenu"] = m && open(m->mainMenu);
    f["hangar"] = m && open(m->hangarUI);
    f["missionMenu"] = m && open(m->missionMenu);
    f["settings"] = m && open(m->settingScreen);
    f["briefing"] = m && open(m->premission);
    f["hud"] = m && open(m->controls);
    f["pauseMenu"] = m && open(m->pauseMenu);
    f["completed"] = m && open(m->missionCompleted);
    f["failed"] = m && open(m->failedScreen);
    return f;
}

void showTopBar(bool on) {
    // The top bar is reached through the interface root, not the main controller, so this works
    // even where mainController() is null.
    UIManager* ui = UIManager::instance.get();
    if (ui && ui->topBar) ui->topBar->SetActive(on);
}

void updateTopBar() {
    if (UIManager* ui = UIManager::instance.get()) ui->UpdateTopBar();
}

}  // namespace aero::shared
