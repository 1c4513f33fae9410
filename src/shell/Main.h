#pragma once
// The game's central controller. The rest of the game reaches its parts and its command entry
// points through the accessors of shell/Shared.h, which stay safe without it.
// This holds the members the flight calls into so far: the HUD, the game camera, the world root,
// the flight, the chosen mission template, the hangar catalogue, the briefing, the sky, the failure
// screen, the debris effect, and the command entry points with the flight's commands, the sky-diver's
// jump among them. Screens and
// the menu commands come with the shell screens.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class GameControl;
class GameCamera;
class GameHandler;
class HangarHandler;
class LockObject;
class MissionCompleted;
class MissionObject;
class PremissionScript;
class RadarObject;
class SunHandler;

class Main : public Component {
    AERO_COMPONENT(Main)
public:
    static inline Ref<Main> instance;

    Ref<GameObject> pauseMenu;               // the in-flight pause panel
    Ref<GameControl> controls;               // the in-flight HUD
    Ref<GameCamera> cam;                     // the 3D game camera
    Ref<GameObject> explodeObject;           // template of the debris effect made by createExplodeObject
    Ref<Transform> map;                      // the world root
    Ref<GameHandler> gameHandler;            // the flight
    Ref<MissionObject> activeMission;        // the mission template chosen in the menus, if any
    Ref<HangarHandler> hangarHandler;        // the hangar catalogue
    Ref<PremissionScript> premission;        // the briefing screen
    Ref<SunHandler> sun;                     // the sky
    Ref<LockObject> lockObject;              // template of the lock marker
    Ref<RadarObject> radarObject;            // template of the radar blip
    Ref<GameObject> gemObject;               // template of the gem a mission places
    Ref<MissionCompleted> missionCompleted;  // the mission-completed screen
    bool airplaneMode = true;                // the player flies the airplane (not the sky-diver)
    // The reason shown by the last opened failure screen; read by the failure screen once it
    // exists, and by tests and dumps until then.
    std::string failedReason;

    void fields(FieldVisitor& v) override;
    void awake() override;

    // Opens the failure screen with a reason ("Your plane has crashed"): fail music, the camera
    // under the world root, HUD and pause menu off.
    void initFailedScreen(const std::string& reason);
    // The command entry points: a button pressed down, released, and tapped. Ids are compared
    // exactly; an id that means nothing here does nothing.
    void onButtonDown(const std::string& id);
    void onButtonUp(const std::string& id);
    void onButtonPress(const std::string& id);

    // The "action" command: jump out of the airplane as the sky-diver, open the parachute, and
    // with the parachute open give the airplane back to the player.
    void action();
    // While the HUD's action button carries "action", its label names what the next press does:
    // JUMP, CHUTE (open the parachute) or PLANE (back to the airplane).
    void labelActionButton();

    // A copy of the debris template at the trigger's position and rotation, under `parent`.
    GameObject* createExplodeObject(GameObject* trigger, Transform* parent);
};

}  // namespace aero
