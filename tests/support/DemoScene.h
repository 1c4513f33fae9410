#pragma once
// A demonstration scene for the render tests: lit ground, a block, a particle burst, and
// sprites and texts of the 2D toolkit drawn by an orthographic interface camera over the 3D
// view.

namespace aero {
class GameObject;
}

namespace aero::testing {

// The objects of the scene that the render tests look at.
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

}  // namespace aero::testing
