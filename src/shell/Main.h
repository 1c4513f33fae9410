#pragma once
// The game's central controller, reached by every part of the game through Main::instance.
// This holds the members the flight calls into so far: the HUD, the game camera, the world root,
// the flight, the failure screen and the debris effect. Screens and the command table come with
// the shell screens.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class GameControl;
class GameCamera;
class GameHandler;

class Main : public Component {
    AERO_COMPONENT(Main)
public:
    static inline Ref<Main> instance;

    Ref<GameObject> pauseMenu;      // the in-flight pause panel
    Ref<GameControl> controls;      // the in-flight HUD
    Ref<GameCamera> cam;            // the 3D game camera
    Ref<GameObject> explodeObject;  // template of the debris effect made by createExplodeObject
    Ref<Transform> map;             // the world root
    Ref<GameHandler> gameHandler;   // the flight
    // The reason shown by the last opened failure screen; read by the failure screen once it
    // exists, and by tests and dumps until then.
    std::string failedReason;

    void fields(FieldVisitor& v) override;
    void awake() override;

    // Opens the failure screen with a reason ("Your plane has crashed"): fail music, the camera
    // under the world root, HUD and pause menu off.
    void initFailedScreen(const std::string& reason);
    // A copy of the debris template at the trigger's position and rotation, under `parent`.
    GameObject* createExplodeObject(GameObject* trigger, Transform* parent);
};

}  // namespace aero
