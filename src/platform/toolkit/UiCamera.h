#pragma once
// The interface camera: an orthographic camera over the 3D view that shows the
// "UI" layer (5) at one world unit per pixel of the reference resolution
// (1280 x 720), scaled with the window. It draws after the game camera
// (depth 10) and clears only depth, so the menus and the HUD lie over the
// scene. The middle of the screen is the world origin of the interface when
// the camera sits at x = y = 0.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EnableOrder.h"

namespace aero {

class Camera;
class GameObject;

class UiCamera : public Component {
    AERO_COMPONENT(UiCamera)
public:
    static constexpr int kLayer = 5;
    static constexpr float kDepth = 10.0f;

    // How the reference area maps onto a window of another shape.
    enum class ScaleMode {
        FitInside,    // the whole reference area is always visible (default)
        MatchHeight,  // reference height fills the window height
        MatchWidth,   // reference width fills the window width
    };

    Vec2 referenceResolution{1280.0f, 720.0f};
    ScaleMode scaleMode = ScaleMode::FitInside;

    ~UiCamera() override;

    void fields(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The camera on the same object (added when missing).
    Camera* camera() const;
    // Sets the camera's orthographic size for the current window; done every
    // frame and before every conversion.
    void apply() const;
    // Interface units per screen pixel (1 at the reference resolution).
    float unitsPerPixel() const;
    // The visible area in interface units.
    Vec2 visibleSize() const;

    // Every enabled interface camera.
    static const std::vector<UiCamera*>& all();

private:
    void unregister();
    Fresh<ListSlot> slot_;
};

// Makes an object with a Camera and a UiCamera set up as described above:
// orthographic, layer 5 only, depth 10, depth-only clear, at z = -100 looking
// along +z (interface objects sit between z = -99 and z = 900).
GameObject* createUiCamera(std::string name = "UI Camera", Transform* parent = nullptr);

// The camera that shows a layer: the enabled camera of highest depth whose
// culling mask includes it (an interface camera when there is one); null when none.
Camera* cameraForLayer(int layer);

// Where an interface object appears on screen: the pixel position (origin
// bottom-left) of the middle of its touch area, sprite or text (its transform
// position when it has none), through the camera that shows its layer. None
// when no camera shows it.
std::optional<Vec2> uiScreenPosition(const GameObject& obj);

}  // namespace aero
