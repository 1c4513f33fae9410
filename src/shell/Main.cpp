// The main controller: see Main.h.

#include "shell/Main.h"

#include <fmt/format.h>

#include <cctype>

#include "combat/ExplodeObject.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "flight/SkyDiverControl.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "missions/FailedScreenHandler.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "missions/PremissionScript.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "shell/MainMenuHandler.h"
#include "shell/PluginController.h"
#include "shell/SettingsHandler.h"
#include "shell/UIManager.h"
#include "ui/ButtonSignal.h"
#include "world/SunHandler.h"

namespace aero {

// Switches the game between its screens and carries out the command ids that its buttons send.
// When the start flag is set, a routine wires the references, loads the progress and opens the
// main menu one frame later. The menu openers and initGame() clear everything with hideAll() and
// then show what they need, so none has to know what was open before; the failure screen instead
// leaves the flight in place. Press-down and release drive the held actions of the active
// aircraft, while a completed press drives screens, settings and single actions. References to
// screens and the flight may be null and are tested before use.
AERO_REGISTER_COMPONENT(Main)

namespace {

const bool registered = registerStaticReset([] {
    Main::instance = nullptr;
    Main::quitRequested = false;
});

// Ref<GameObject> members are passed as .get() so that they choose this overload and not the
// template, which goes through a component's gameObject().
void show(GameObject* obj, bool on) {
    if (obj) obj->SetActive(on);
}

template <class T>
void show(const Ref<T>& c, bool on) {
    if (c) c->gameObject().SetActive(on);
}

void show(const Ref<Transform>& t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

// A screen's or the hangar's own entry point, called by name; false when none has it.
template <class T>
bool callOn(const Ref<T>& target, std::string_view operation) {
    // A null reference also gives false, which lets selectPlane() use one test for a missing
    // hangar and for one that does not choose.
    return target && UiOperations::call(target->gameObject(), operation);
}
bool callOn(const Ref<GameObject>& target, std::string_view operation) {
    return target && UiOperations::call(*target, operation);
}

}  // namespace

void Main::fields(FieldVisitor& v) {
    v.field("gemObject", gemObject);
    v.field("pauseMenu", pauseMenu);
    v.field("blimps", blimps);
    v.field("controls", controls);
    v.field("cam", cam);
    v.field("_UIManager", _UIManager);
    v.field("UICam", UICam);
    v.field("sun", sun);
    v.field("lockObject", lockObject);
    v.field("radarObject", radarObject);
    v.field("explodeObject", explodeObject);
    v.field("map", map);
    v.field("gameHandler", gameHandler);
    v.field("hangarUI", hangarUI);
    v.field("hangarHandler", hangarHandler);
    v.field("mainMenu", mainMenu);
    v.field("premission", premission);
    v.field("missionCompleted", missionCompleted);
    v.field("missionMenu", missionMenu);
    v.field("freeMissionUI", freeMissionUI);
    v.field("settingScreen", settingScreen);
    v.field("failedScreen", failedScreen);
    v.field("quitConfirm", quitConfirm);
    v.field("activeMission", activeMission);
    v.field("airplaneMode", airplaneMode);
    v.field("productName", productName);
    v.field("appVersion", appVersion);
    v.field("supportAddress", supportAddress);
    v.field("policyPage", policyPage);
    v.field("openMenuAtStart", openMenuAtStart);
    v.field("failedReason", failedReason, Use::State);
}

void Main::awake() {
    // Set in awake() so that it is in place before start() runs; if a second controller wakes, it
    // takes over.
    instance = this;
}

void Main::start() {
    if (openMenuAtStart) startRoutine(startUp());
}

// --- Start-up.

void Main::wireScreens() {
    if (!_UIManager) _UIManager = UIManager::instance;
    if (UIManager* ui = _UIManager.get()) {
        UICam = ui->UICam;
        if (ui->gameControl) controls = ui->gameControl;
        mainMenu = ui->mainMenu;
        hangarUI = ui->hangarUI;
        premission = ui->premission;
        missionCompleted = ui->missionCompleted;
        missionMenu = ui->missionMenu;
        freeMissionUI = ui->freeMissionUI;
        failedScreen = ui->failedScreen;
        settingScreen = ui->settingScreen;
        pauseMenu = ui->pauseMenu;
        quitConfirm = ui->quitConfirm;
    }
    if (GameHandler* flight = gameHandler.get()) {
        sun = flight->sun;
        map = flight->map;
        if (GameCamera* c = cam.get()) {
            c->horizon = flight->horizon;
            c->waterSplash = flight->waterSplash;
        }
    }
    if (SunHandler* sky = sun.get(); sky && cam) {
        if (cam->sun) sky->sun = cam->sun;
        if (cam->moon) sky->moon = cam->moon;
        if (cam->flare) sky->flare = cam->flare;
        if (cam->horizon) sky->horizon = cam->horizon;
    }
}

Routine Main::startUp() {
    wireScreens();
    GameData::load();
    co_await nextFrame();
    shared::updateTopBar();
    initMainMenu();
    PlatformServices::get().event("StartedGame");
    PluginController::scheduleReminders(productName);
}

// --- Screens.

void Main::hideAll() {
    screenChangedFrame_ = Time::frameCount;
    PlatformServices::get().hideBanner();
    if (GameCamera* c = cam.get()) {
        c->setEnabled(false);
        c->resetCameraSetting();
        c->transform().SetParent(&transform(), true);
    }
    show(freeMissionUI.get(), false);
    show(premission, false);
    if (SunHandler* sky = sun.get()) {
        show(sky->sun, false);
        show(sky->moon, false);
    }
    show(controls, false);
    show(gameHandler, false);
    show(hangarHandler, false);
    show(hangarUI.get(), false);
    show(mainMenu, false);
    show(missionMenu.get(), false);
    show(missionCompleted, false);
    show(failedScreen, false);
    show(settingScreen, false);
    show(pauseMenu.get(), false);
    show(quitConfirm.get(), false);
    shared::showTopBar(false);
}

void Main::openQuitConfirm() {
    if (!quitConfirm) return;
    show(mainMenu, false);
    show(quitConfirm.get(), true);
}

void Main::closeQuitConfirm() {
    show(quitConfirm.get(), false);
    if (MainMenuHandler* menu = mainMenu.get()) menu->Init();
}

void Main::leaveHangar() {
    if (hangarOpenedFrom_ & Paused) {
        // The free flight it would have gone on with ends, as the pause menu's quit ends it.
        if (gameHandler) gameHandler->resume = false;
        if (MissionObject* mission = shared::runningMission()) mission->quitGame();
        initMissionsMenu();
        return;
    }
    if (!(hangarOpenedFrom_ & MissionMenu)) {
        initMainMenu();
        return;
    }
    initMissionsMenu();
    // The mission is still chosen: its confirm panel, from which the hangar was reached. Free
    // flight and stunt mode skip that panel and come back to the pages.
    const MissionObject* chosen = activeMission.get();
    MissionsMenu* menu = shared::missionsMenu();
    if (menu && chosen && chosen->gameMode != MissionObject::MissionType::FreeFlight &&
        chosen->gameMode != MissionObject::MissionType::StuntMode)
        menu->showConfirmScreen();
}

void Main::initMainMenu() {
    PlatformServices::get().pageView("MainMenuScreen");
    // A flight left at double speed by "timeBoost" would otherwise carry that speed into the menu.
    Time::timeScale = 1.0f;
    shared::playMusic(shared::Music::Menu);
    // Whatever the menu shows must follow this call, since it also hides the hangar and the top
    // bar.
    hideAll();
    callOn(hangarHandler, "init");
    if (MainMenuHandler* menu = mainMenu.get()) menu->Init();
    shared::showTopBar(true);
}

void Main::initHangar() {
    PlatformServices::get().pageView("HangarScreen");
    Time::timeScale = 1.0f;
    // Opened from the main menu it is the shop of the whole catalogue, with no mission chosen for
    // this visit; from the mission menu or the pause menu it offers what the mission allows.
    const Places from = places();
    if (!(from & Hangar)) hangarOpenedFrom_ = from & (MissionMenu | Paused) ? from : MainMenu;
    if (HangarHandler* hangar = hangarHandler.get()) hangar->wholeCatalogue = hangarOpenedFrom_ == MainMenu;
    hideAll();
    callOn(hangarHandler, "initPlaneChooser");
    shared::showTopBar(true);
    show(hangarUI.get(), true);
    callOn(hangarUI, "showHanggarUI");
    shared::playMusic(shared::Music::Menu);
}

void Main::initMissionsMenu() {
    PlatformServices::get().pageView("MissionScreen");
    Time::timeScale = 1.0f;
    hideAll();
    show(missionMenu.get(), true);
    callOn(missionMenu, "init");
    // hideAll() switched the hangar off; it comes back as the backdrop of the mission menu.
    show(hangarHandler, true);
    shared::showTopBar(true);
    shared::playMusic(shared::Music::Menu);
}

// Leaves the time scale and the music as they were, unlike the other menu openers.
void Main::initSettings() {
    PlatformServices::get().pageView("SettingsScreen");
    hideAll();
    if (SettingsHandler* s = settingScreen.get()) s->init();
    show(hangarHandler, true);
    shared::showTopBar(true);
}

void Main::initGame() {
    // A flight is a chosen mission's: without one (a world with no missions) the screen stays.
    if (!activeMission) return;
    Time::timeScale = 1.0f;
    hideAll();
    shared::playMusic(shared::Music::Stop);
    if (GameHandler* flight = gameHandler.get()) flight->init();
}

void Main::initFailedScreen(const std::string& reason) {
    PlatformServices::get().pageView("FailedScreen");
    shared::playMusic(shared::Music::Fail);
    // There is no hideAll() here, so the camera is detached by hand from whatever carried it and
    // placed under the world root, where the scene stays in view.
    if (GameCamera* c = cam.get()) {
        c->resetCameraSetting();
        c->transform().SetParent(map.get(), true);
    }
    show(controls, false);
    // Kept even when there is no failure screen or text to show it. The text is filled in before
    // the screen's init() runs below.
    failedReason = reason;
    if (FailedScreenHandler* f = failedScreen.get(); f && f->reasonText) f->reasonText->setText(reason);
    show(pauseMenu.get(), false);
    if (FailedScreenHandler* f = failedScreen.get()) f->init();
}

// --- Commands.

namespace {

// A command for the player's aircraft: it acts only in a flight, while there is one.
template <void (Aircraft::*act)()>
void onAircraft(Main&) {
    if (Aircraft* a = Aircraft::activeAircraft.get()) (a->*act)();
}

}  // namespace

std::span<const Main::Command> Main::commands() {
    // Where each acts: the screen whose buttons (or back key) send it, or the flight's state.
    static const Command table[] = {
        // Held from press-down to release; a tap of them does nothing more.
        {.id = "fire weapon 1",
         .where = Flying,
         .down = onAircraft<&Aircraft::FireWeapon1>,
         .up = onAircraft<&Aircraft::StopFireWeapon1>},
        {.id = "booster",
         .where = Flying,
         .down = onAircraft<&Aircraft::BoostStart>,
         .up = onAircraft<&Aircraft::BoostEnd>},
        // The view looks back while the button (or its key) is held.
        {.id = "lookBack",
         .where = Flying,
         .down = [](Main& m) {
             if (m.cam) m.cam->holdLookBack(true);
         },
         .up = [](Main& m) {
             if (m.cam) m.cam->holdLookBack(false);
         }},

        // Taps. The screens: back to the main menu from the menus it opens, the hangar from the
        // mission menu's choice.
        {"initMainMenu", Hangar | MissionMenu | Settings, [](Main& m) { m.initMainMenu(); }},
        {"hangarBack", Hangar, [](Main& m) { m.leaveHangar(); }},
        // The main menu's quit question.
        {"quitGame", Quit, [](Main&) { Main::quitRequested = true; }},
        {"cancelQuit", Quit, [](Main& m) { m.closeQuitConfirm(); }},
        {"initHangar", MissionMenu, [](Main& m) { m.initHangar(); }},
        {"hangarButton", MainMenu, [](Main& m) { m.initHangar(); }},
        // The aircraft chosen next goes on with the free flight that is running.
        {"hangarButtonResume", Paused,
         [](Main& m) {
             if (m.hangarHandler) m.hangarHandler->hangarResumeAble();
             m.initHangar();
         }},
        {"initSettings", MainMenu, [](Main& m) { m.initSettings(); }},
        {"initGame", Hangar, [](Main& m) { m.initGame(); }},
        // The first run goes straight into the first mission with the hangar's aircraft (when the
        // world has one).
        {"missionButton", MainMenu,
         [](Main& m) {
             if (!GameData::firstTry || !m.activeMission) {
                 m.initMissionsMenu();
                 return;
             }
             m.selectPlane();
             GameData::firstTry = false;
             GameData::save();
         }},
        // The shop of the whole catalogue flies nothing itself: the aircraft stays chosen and the
        // mission menu opens, where the missions that admit it keep it.
        {"selectPlane", Hangar,
         [](Main& m) {
             HangarHandler* hangar = m.hangarHandler.get();
             if (!hangar || !hangar->wholeCatalogue) {
                 m.selectPlane();
                 return;
             }
             if (hangar->selectedAircraft && HangarHandler::owned(*hangar->selectedAircraft)) m.initMissionsMenu();
         }},

        // The flight and its ends.
        {"playMission", Briefing,
         [](Main& m) {
             if (PremissionScript::calibrate()) m.startFromBriefing();
         }},
        {"pauseButton", Flying | Paused,
         [](Main& m) {
             if (m.gameHandler) m.gameHandler->togglePause();
         }},
        // Also the briefing's way back: the flight it prepared ends before it began.
        {"quitMission", Briefing | Paused | Failed,
         [](Main& m) {
             if (MissionObject* mission = shared::runningMission()) mission->quitGame();
             m.initMissionsMenu();
         }},
        {"restart", Paused | Failed, [](Main& m) { m.restart(); }},
        // Only with a point to go back to: the failure screen offers it then.
        {"retryGame", Failed,
         [](Main& m) {
             MissionObject* mission = shared::runningMission();
             if (!mission || !mission->canRetry()) return;
             show(m.failedScreen, false);
             mission->retryGame();
         }},
        {"confirmComplete", Completed,
         [](Main& m) {
             PlatformServices::get().showInterstitial();
             m.initMissionsMenu();
         }},
        {"timeBoost", Flying,
         [](Main& m) {
             Time::timeScale = Time::timeScale == 1.0f ? 2.0f : 1.0f;
             if (m.controls) m.controls->updateSpeedButton();
         }},
        {"toggleTime", Flying,
         [](Main& m) {
             if (m.sun) m.sun->timeStep = m.sun->timeStep == 0.0f ? 0.02f : 0.0f;
         }},
        {"toggleLandingGear", Flying, onAircraft<&Aircraft::ToggleWheel>},
        {"LandingGear", Flying, onAircraft<&Aircraft::ToggleLandingGear>},
        {"action", Flying, [](Main& m) { m.action(); }},

        // The settings screen.
        {"toggleAudio", Settings,
         [](Main& m) {
             if (m.settingScreen) m.settingScreen->toggleSfx();
         }},
        {"toggleMusic", Settings,
         [](Main& m) {
             if (m.settingScreen) m.settingScreen->toggleMusic();
         }},
        {"toggleInvert", Settings,
         [](Main& m) {
             if (m.settingScreen) m.settingScreen->toogleInvert();
         }},

        // The hangar's coin offer, and the links out of the game on the settings screen.
        {"purchaseOffer3", Hangar, [](Main& m) { m.purchaseOffer3(); }},
        {"policy", Settings,
         [](Main& m) {
             if (!m.policyPage.empty()) PlatformServices::get().openUrl(m.policyPage);
         }},
        {"contact", Settings,
         [](Main& m) {
             if (!m.supportAddress.empty()) PlatformServices::get().openUrl(m.contactLink());
         }},
    };
    return table;
}

const Main::Command* Main::command(std::string_view id) {
    for (const Command& c : commands())
        if (c.id == id) return &c;
    return nullptr;
}

bool Main::isOpen(Place screen) const {
    const GameObject* object = nullptr;
    switch (screen) {
        case MainMenu:
            object = mainMenu ? &mainMenu->gameObject() : nullptr;
            break;
        case Hangar:
            object = hangarUI.get();
            break;
        case MissionMenu:
            object = missionMenu.get();
            break;
        case Settings:
            object = settingScreen ? &settingScreen->gameObject() : nullptr;
            break;
        case Briefing:
            object = premission ? &premission->gameObject() : nullptr;
            break;
        case Flying:
            object = controls ? &controls->gameObject() : nullptr;
            break;
        case Paused:
            object = pauseMenu.get();
            break;
        case Completed:
            object = missionCompleted ? &missionCompleted->gameObject() : nullptr;
            break;
        case Failed:
            object = failedScreen ? &failedScreen->gameObject() : nullptr;
            break;
        case Quit:
            object = quitConfirm.get();
            break;
    }
    return object && object->activeInHierarchy();
}

Main::Places Main::places() const {
    Places at = 0;
    for (const Screen& s : kScreens)
        if (isOpen(s.place)) at |= s.place;
    const GameHandler* flight = gameHandler.get();
    if (!flight || !flight->gameObject().activeInHierarchy() || !flight->gameStarted) at &= ~Places{Flying};
    return at;
}

void Main::update() {
    // With mouse flying on, the pointer flies the aircraft, and only there.
    const Places at = places();
    Input::pointerSteers = (at & Flying) && !(at & (Paused | Completed | Failed));
    // A press that switched the screens this frame belongs to the screen it left.
    if (!Input::backPressed || screenChangedFrame_ == Time::frameCount) return;
    if (!(at & (MainMenu | Quit | Briefing | Flying | Paused | Completed | Failed))) return;
    // Taken here: the screen it opens does not answer it again.
    Input::backPressed = false;
    back(at);
}

void Main::back(Places at) {
    if (at & Quit) {
        closeQuitConfirm();
    } else if (at & MainMenu) {
        openQuitConfirm();
    } else if (at & Briefing) {
        onButtonPress("quitMission");
    } else if (at & (Flying | Paused)) {
        onButtonPress("pauseButton");
    } else if (at & Completed) {
        onButtonPress("confirmComplete");
    } else if (at & Failed) {
        onButtonPress("quitMission");
    }
}

void Main::onButtonDown(const std::string& id) {
    if (const Command* c = command(id); c && c->down && (c->where & places())) c->down(*this);
}

void Main::onButtonUp(const std::string& id) {
    if (const Command* c = command(id); c && c->up) c->up(*this);
}

void Main::onButtonPress(const std::string& id) {
    if (const Command* c = command(id); c && c->press && (c->where & places())) c->press(*this);
}

void Main::selectPlane() {
    if (callOn(hangarHandler, "selectPlane")) return;
    // The hangar's current aircraft is the first of the catalogue that is owned (bought, or always
    // available).
    HangarHandler* hangar = hangarHandler.get();
    if (!hangar || !gameHandler) return;
    for (const auto& item : hangar->aircraftsAll) {
        if (!item || !item->aircraft) continue;
        // With a locked first item, an always available second and a bought third, the second is
        // chosen.
        if (!item->unlocked && item->unlockMethod != ShopItem::unlockType::AlwaysAvailable) continue;
        auto* control = item->aircraft->GetComponent<AirplaneControl>();
        // An aircraft without an AirplaneControl cannot be handed to the flight, so the search
        // moves on. If nothing qualifies, the current screen stays.
        if (!control) continue;
        // Set before initGame(), so the flight's init() already finds the chosen aircraft.
        gameHandler->selectedAircraft = control;
        initGame();
        return;
    }
}

void Main::startFromBriefing() {
    // The sign is flipped: an acceleration.y of -0.6 is stored as 0.6. It is taken before
    // startGame(), so the flight begins with the new neutral tilt.
    GameData::calibrateValue = -Input::acceleration.y;
    show(premission, false);
    if (gameHandler) gameHandler->startGame();
}

void Main::restart() {
    MissionObject* mission = shared::runningMission();
    if (!mission) {
        // A flight from the command line has nothing to start again: the game goes back to its
        // start, the main menu.
        initMainMenu();
        return;
    }
    mission->restartGame();
    if (mission->gameMode != MissionObject::MissionType::StuntMode) {
        initGame();
        return;
    }
    show(pauseMenu.get(), false);
    show(failedScreen, false);
    mission->init();
    if (gameHandler) gameHandler->startGame();
}

void Main::purchaseOffer3() {
    PlatformServices::get().showRewardedVideo("PurchaseOffer3", [this] {
        if (HangarHandler* hangar = hangarHandler.get()) hangar->photoBomberTimer = 1.5f;
        GameData::addCoins(1500);
        GameData::save();
        shared::updateTopBar();
    });
}

void Main::action() {
    const ButtonSignal* offer = controls ? controls->actionButton.get() : nullptr;
    if (!offer || offer->ID != "action" || !offer->gameObject().activeInHierarchy()) return;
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
    // The same HUD button can carry another command; its label is then left alone.
    if (!controls || !controls->actionButton || controls->actionButton->ID != "action") return;
    if (!controls->actionButtonText) return;
    const SkyDiverControl* diver = gameHandler ? gameHandler->skyDiver.get() : nullptr;
    // Just after a jump the mode is off and the parachute closed, which gives CHUTE. Once
    // isParachute is set, the label is PLANE.
    const bool falling = !airplaneMode && diver && !diver->isParachute;
    controls->actionButtonText->setText(airplaneMode ? "JUMP" : (falling ? "CHUTE" : "PLANE"));
}

GameObject* Main::createExplodeObject(GameObject* trigger, Transform* parent) {
    // Callers must expect null: low quality switches debris off, and a missing template or trigger
    // does the same.
    if (GameData::lowQuality || !explodeObject || !trigger) return nullptr;
    const Transform& t = trigger->transform();
    GameObject* copy = Engine::get().spawn(*explodeObject, t.position(), t.rotation());
    if (auto* debris = copy->GetComponent<ExplodeObject>()) {
        // A trigger with its own ExplodeObjectTrigger configures the debris; any other object is
        // taken over whole.
        if (auto* part = trigger->GetComponent<ExplodeObjectTrigger>())
            debris->setup(part);
        else
            debris->takeOver(*trigger, 0.0f);
    }
    // Attached last with its world placement kept, so the debris stays where the trigger was
    // whatever the parent's transform.
    copy->transform().SetParent(parent, true);
    return copy;
}

std::string Main::MyEscapeURL(const std::string& url) {
    // As a query encoder writes it (letters, digits and "-_.~" stay, a space is "+"), then every
    // "+" becomes "%20"; a "+" of the text itself was already "%2B".
    std::string encoded;
    for (const char ch : url) {
        // A plain char may be negative, which std::isalnum does not accept. Text is escaped byte
        // by byte, so "é" in UTF-8 becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
            encoded += ch;
        else if (c == ' ')
            encoded += '+';
        else
            encoded += fmt::format("%{:02X}", c);
    }
    std::string out;
    // For example, "a b+c" is "a+b%2Bc" after the first pass and "a%20b%2Bc" after this one.
    for (const char ch : encoded) out += ch == '+' ? std::string("%20") : std::string(1, ch);
    return out;
}

std::string Main::contactLink() const {
    PlatformServices& s = PlatformServices::get();
    const std::string subject = MyEscapeURL("What I think of " + productName);
    // The leading line breaks leave the writer room above the device details. Escaping turns each
    // into "%0A" and an "&" in a value into "%26", so no value can end its part of the link early.
    const std::string body =
        MyEscapeURL("\n\n\n\n\n\n\nModel: " + s.deviceModel() + "\nOperating System: " + s.operatingSystem() +
                    "\nApp Version: " + appVersion);
    return "mailto:" + supportAddress + "?subject=" + subject + "&body=" + body;
}

}  // namespace aero
