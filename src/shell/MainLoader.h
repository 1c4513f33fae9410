#pragma once
// The game's staged loader: builds the game's large parts one at a time with short waits between
// them, so that the loading screen keeps drawing and no frame of it takes long; then, once the
// start-up allows it, wires them to the main controller, switches them on and removes itself.
//
// When it starts every wait is multiplied by 0.15. Then: the audio manager, `audioWait`; the
// interface root (switched off), `UIWait`; the flight (off), `gameHandlerWait` twice; the game
// camera (off), `cameraWait`; the hangar (off), `hangarWait` twice; the main controller (off),
// `mainWait`; each of `activationList` switched on, `activationWait` after each. Then it waits
// until `mayActivate` says yes, wires the parts (`wire`), switches on the camera, the flight, the
// main controller and the interface root, in that order, calls `loaded` and destroys its object.
//
// A part that cannot be built (a content fault) stops the loading; `error` then says why.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class MainLoader : public Component {
    AERO_COMPONENT(MainLoader)
public:
    // How each part is made: the root object of what was made (null: nothing to switch).
    struct Parts {
        std::function<GameObject*()> audio, ui, gameHandler, gameCamera, hangar, main;
        // The flight in shares, one a frame, in place of `gameHandler`: called again each frame
        // until it returns the part's root.
        std::function<GameObject*()> gameHandlerSteps;
        std::function<void()> wire;         // the main controller given its parts
        std::function<bool()> mayActivate;  // the start-up lets the game appear
        std::function<void()> loaded;       // the game is on: the first screen or flight
    };
    Parts parts;

    std::vector<Ref<GameObject>> activationList;
    Ref<GameObject> UI, gameHandler, gameCamera, hangarHandler, main;
    float audioWait = 1.0f;
    float UIWait = 0.1f;
    float gameHandlerWait = 4.0f;
    float cameraWait = 0.3f;
    float hangarWait = 0.2f;
    float mainWait = 0.4f;
    float activationWait = 0.2f;
    bool done = false;   // the game is on
    std::string error;   // why loading stopped

    void fields(FieldVisitor& v) override;
    void start() override;

private:
    Routine load();
    // Runs one part; false (with `error` set) when it failed.
    bool make(const std::function<GameObject*()>& part, Ref<GameObject>* into, bool switchOff);
    bool run(const std::function<void()>& step);
};

}  // namespace aero
