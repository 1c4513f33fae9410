#pragma once
// The window front end: the game in a desktop window (platform/window) with
// the key table of the content, a script's screenshots, and the scene shown
// when the game has none.

#include <iosfwd>

#include "CommandLine.h"
#include "ScriptTargets.h"

namespace aero {
class GameObject;
}

namespace aero::app {

// Opens the window and runs until it is closed, the script ends or --frames
// frames were drawn; returns the exit code (2 without a display). A broken key
// table throws ContentError.
int runWindow(const Options& o, ScriptTargets& targets, std::ostream& out);

// What the window shows until the game has a scene of its own: lit ground, a
// block, a particle burst, and sprites and texts of the 2D toolkit drawn by an
// orthographic interface camera over the 3D view.
struct DemoScene {
    GameObject* camera = nullptr;    // "Main Camera"
    GameObject* uiCamera = nullptr;  // orthographic, depth 1, depth-only clear
    GameObject* sun = nullptr;
    GameObject* ground = nullptr;
    GameObject* block = nullptr;  // a box turned so two lit sides face the camera
    GameObject* burst = nullptr;
    GameObject* sprite = nullptr;  // on the interface layer: a 160 x 90 tinted white square
};
inline constexpr int kDemoInterfaceLayer = 5;
DemoScene buildDemoScene();

}  // namespace aero::app
