#pragma once
// The game's central controller: the one place where screens are switched (main menu, hangar,
// mission menu, settings, the flight, the failure screen) and where the game's command vocabulary
// is carried out. Every menu and HUD button reports its command id here on press-down, release and
// tap. At start-up it takes the screens from the interface root, wires the sky and the camera,
// loads the saved progress and opens the main menu. The rest of the game reaches its parts through
// the accessors of core/Shared.h, which stay safe without it.
//
// The back key (Escape on the desktop) goes one screen back everywhere. The hangar screen, the
// mission menu and the settings screen answer it themselves; this controller answers it for the
// others: the main menu asks whether to quit the game, the briefing goes back to the mission menu,
// the flight pauses and the pause menu resumes it, the completion and failure screens go on to the
// mission menu. A back press moves one screen only: a screen opened by it does not answer it too.
//
// The hangar screen and the mission menu are screen objects whose own components do their work:
// opening one activates it and calls its entry point by name ("showHanggarUI" on the hangar screen,
// "init" on the mission menu), and the hangar catalogue is asked the same way ("init",
// "initPlaneChooser", "selectPlane"), so that each stays the hangar's or the menu's business.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class FailedScreenHandler;
class GameCamera;
class GameControl;
class GameHandler;
class HangarHandler;
class LockObject;
class MainMenuHandler;
class MissionCompleted;
class MissionObject;
class PremissionScript;
class RadarObject;
class SettingsHandler;
class SunHandler;
class UIManager;
class UiCamera;

class Main : public Component {
    AERO_COMPONENT(Main)
public:
    static inline Ref<Main> instance;

    Ref<GameObject> gemObject;               // template of the gem a mission places
    Ref<GameObject> pauseMenu;               // the in-flight pause panel
    std::vector<Ref<GameObject>> blimps;     // pickups used by free missions
    Ref<GameControl> controls;               // the in-flight HUD
    Ref<GameCamera> cam;                     // the 3D game camera
    Ref<UIManager> _UIManager;               // the interface root with every screen
    Ref<UiCamera> UICam;                     // the camera of the 2D interface
    Ref<SunHandler> sun;                     // the sky
    Ref<LockObject> lockObject;              // template of the lock marker
    Ref<RadarObject> radarObject;            // template of the radar blip
    Ref<GameObject> explodeObject;           // template of the debris effect made by createExplodeObject
    Ref<Transform> map;                      // the world root
    Ref<GameHandler> gameHandler;            // the flight
    Ref<GameObject> hangarUI;                // the hangar screen
    Ref<HangarHandler> hangarHandler;        // the hangar catalogue and backdrop
    Ref<MainMenuHandler> mainMenu;           // the main-menu panel
    Ref<PremissionScript> premission;        // the briefing screen
    Ref<MissionCompleted> missionCompleted;  // the mission-completed screen
    Ref<GameObject> missionMenu;             // the mission menu screen
    Ref<GameObject> freeMissionUI;           // the free-mission job panel
    Ref<SettingsHandler> settingScreen;      // the settings screen
    Ref<FailedScreenHandler> failedScreen;   // the mission-failed screen
    Ref<GameObject> quitConfirm;             // the main menu's question whether to quit the game
    Ref<MissionObject> activeMission;        // the mission template chosen in the menus, if any
    bool airplaneMode = true;                // the player flies the airplane (not the sky-diver)

    // Release settings: what the support mail and the privacy page say and where they go.
    std::string productName = "Aerolumo";
    std::string appVersion;
    std::string supportAddress;  // the mail address of the support link
    std::string policyPage;      // the privacy policy's web page

    // The start-up sequence opens the main menu. Off for flights started without the menus.
    bool openMenuAtStart = false;

    // The reason shown by the last opened failure screen.
    std::string failedReason;

    // The player chose to quit the game: the run ends after this frame.
    static inline bool quitRequested = false;

    void fields(FieldVisitor& v) override;
    void awake() override;
    // Runs the start-up sequence when openMenuAtStart is set.
    void start() override;
    // The back key, for the screens that do not answer it themselves.
    void update() override;

    // --- Start-up.
    // The screen references from the interface root, the sky and world root from the flight, the
    // sky's sun, moon and flare from the camera, the horizon and splash for the camera.
    void wireScreens();

    // --- Screens.
    void initMainMenu();
    void initHangar();
    void initMissionsMenu();
    void initSettings();
    // A fresh flight of the mission chosen in the menus, with its briefing; nothing without one.
    void initGame();
    // Opens the failure screen with a reason ("Your plane has crashed"): fail music, the camera
    // under the world root, HUD and pause menu off. The other screens stay as they are.
    void initFailedScreen(const std::string& reason);
    // Every screen off, the game camera reset and put under the main controller.
    void hideAll();
    // The quit question over the hangar backdrop, in place of the main menu; closing it brings
    // the main menu back.
    void openQuitConfirm();
    void closeQuitConfirm();
    // One screen back from the hangar: to the screen that opened it (the main menu, or the mission
    // menu with the chosen mission's confirm panel; from a paused free flight, the mission menu).
    void leaveHangar();

    // --- Where the game is. Each screen is a place, and so is the flight's state: flying (the HUD
    // over a flight that has begun), paused (the pause menu over the hidden HUD), completed,
    // failed. One place at a time while one screen is open; none before the first screen opens.
    enum Place : unsigned {
        MainMenu = 1u << 0,
        Hangar = 1u << 1,
        MissionMenu = 1u << 2,
        Settings = 1u << 3,
        Briefing = 1u << 4,
        Flying = 1u << 5,
        Paused = 1u << 6,
        Completed = 1u << 7,
        Failed = 1u << 8,
        Quit = 1u << 9,
    };
    using Places = unsigned;
    // The screens by their names in the screens dump ("hud" is where the player flies).
    struct Screen {
        std::string_view name;
        Place place;
    };
    static constexpr Screen kScreens[] = {
        {"mainMenu", MainMenu}, {"hangar", Hangar},       {"missionMenu", MissionMenu},
        {"settings", Settings}, {"briefing", Briefing},   {"hud", Flying},
        {"pauseMenu", Paused},  {"completed", Completed}, {"failed", Failed},
        {"quit", Quit},
    };
    // The screen's object is active; false for a screen the scene lacks.
    bool isOpen(Place screen) const;
    // Every place the game is in now: the open screens, the HUD only over a flight that has begun.
    Places places() const;

    // --- Commands. Ids are compared exactly; an id that means nothing here does nothing.
    // One entry of the command table: the places where it acts, and what it does there on a tap
    // and, for a command that is held, on press-down and on release. Sent anywhere else, a tap or a
    // press-down does nothing; a release always lets go of what its press-down began, so that
    // nothing stays held across a change of screen. An event without a handler does nothing.
    struct Command {
        using Handler = void (*)(Main&);
        std::string_view id;
        Places where = 0;
        Handler press = nullptr;
        Handler down = nullptr;
        Handler up = nullptr;
    };
    // The command table: every id a button may send.
    static std::span<const Command> commands();
    // The entry of `id`; null for an id that means nothing here.
    static const Command* command(std::string_view id);

    void onButtonDown(const std::string& id);
    void onButtonUp(const std::string& id);
    void onButtonPress(const std::string& id);

    // The briefing's start as "playMission" does it once the tilt is usable: the tilt now becomes
    // the neutral tilt, the briefing closes and the flight begins.
    void startFromBriefing();

    // The "action" command: jump out of the airplane as the sky-diver, open the parachute, and
    // with the parachute open give the airplane back to the player. Only while the HUD offers it:
    // its action button shown and carrying "action" (the flights from the command line).
    void action();
    // While the HUD's action button carries "action", its label names what the next press does:
    // JUMP, CHUTE (open the parachute) or PLANE (back to the airplane).
    void labelActionButton();

    // A copy of the debris template at the trigger's position and rotation, under `parent`.
    GameObject* createExplodeObject(GameObject* trigger, Transform* parent);

    // Percent-encodes text for a URL's query (UTF-8), spaces as "%20".
    static std::string MyEscapeURL(const std::string& url);
    // The support mail link: the subject and the device details escaped, to supportAddress.
    std::string contactLink() const;

private:
    Routine startUp();
    // "selectPlane": the hangar's choice; without a hangar screen that chooses, the first owned
    // aircraft of the catalogue.
    void selectPlane();
    // "restart": the running mission again; a flight without a mission ends at the main menu.
    void restart();
    void purchaseOffer3();
    // One screen back from where the game is, for the screens this controller answers.
    void back(Places at);

    long screenChangedFrame_ = -1;  // the frame in which the screens were last switched
    Places hangarOpenedFrom_ = MainMenu;
};

}  // namespace aero
