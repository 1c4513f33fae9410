#pragma once
// A lock marker: floats on the HUD over a thing's drawn position with its name, its distance and
// an icon for the distance (close up to 500, far below 2000, very far beyond). It hides within
// 100 of the thing and beyond displayDistance; a weapon's lock shows "Locked". The marker goes
// when its target goes.
//
// The marker never leaves the screen: when the thing is off the screen or behind the camera it
// waits at the screen's edge (edgeMargin inside it) with an arrow pointing toward the thing, on
// the side where the thing lies (see ObjectiveCue.h). Beside the distance it shows how far the
// thing is above or below the aircraft ("↑ 245", "↓ 120"; nothing within 10). The marker of a
// landing area draws the runway's centre line, run out on both sides as the approach, so that the
// pilot can line up while still in the air.
//
// Each frame after the markers have moved, arrangeLabels moves a marker that would sit on a HUD
// control (a button, the throttle, or an area marked with a MarkerKeepOut: the radar, the speed
// dial, the radio banner) just clear of it, its arrow pointing at the thing, and moves a label
// (name, distance and height) aside when it would cover another marker or a control (see
// MarkerLabels.h).

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class Camera;
class Sprite;
class TextMesh;

class LockObject : public Component {
    AERO_COMPONENT(LockObject)
public:
    enum LockState { init = 0, close = 1, far = 2, veryFar = 3, custom = 4 };

    LockState state = init;
    Ref<Transform> target;
    float displayDistance = 10000.0f;
    Ref<GameObject> display;
    Ref<TextMesh> Distance;
    Ref<TextMesh> Name;
    Ref<Sprite> Icon;
    bool bendObject = true;
    bool locked = false;
    Ref<GameObject> label;  // the name and distance together, under display; moved by arrangeLabels
    Ref<TextMesh> heightText;  // the height above or below the aircraft, beside the distance
    Ref<Sprite> panel;         // the plate behind the distance and the height, sized to them
    Ref<Sprite> arrow;         // points toward the thing while the marker is not over it
    Ref<Sprite> runwayLine;    // a landing area's centre line and approach
    float edgeMargin = 64.0f;  // kept between the marker and the screen's edges, HUD units
    // What the marker showed this frame (for the dumps and for anyone reading the HUD).
    bool onScreen = false;         // the thing itself is on the screen
    float arrowAngle = 0.0f;       // degrees anticlockwise from the screen's right, toward the thing
    float heightDifference = 0.0f; // the thing's height above the aircraft


    static constexpr float kReachedDistance = 100.0f;
    static constexpr float kLevelBand = 10.0f;     // height differences shown as none
    static constexpr float kApproachLength = 1500.0f;  // the runway's line runs out this far each way
    static constexpr const char* kIconClose = "pointer_close";
    static constexpr const char* kIconFar = "lock_far";
    static constexpr const char* kIconVeryFar = "lock_very_far";
    static constexpr const char* kIconLocked = "lock_fire";
    enum CustomLockIcon { Emergency = 34, Delivery = 35, Transport = 36 };

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

    void setLockActive();
    void setLockDeactivate();
    // A free-mission icon in opaque white; the icon no longer follows the distance.
    void setCustomIcon(int icon);

    // The distance icon's state for a distance.
    static LockState stateFor(float distance);
    // Lays out the labels of the markers shown under `markers`, clear of one another and of the
    // controls (buttons, sliders) under `hud`. Run once a frame after the markers have moved.
    static void arrangeLabels(const Transform& hud, const Transform& markers);

    // The height text for a height difference: "↑ 245" above, "↓ 120" below, rounded to whole
    // units; "" within kLevelBand (9.6 -> "", 10 -> "↑ 10", -245.4 -> "↓ 245").
    static std::string heightLabel(float difference);

private:
    void showDistance(float distance);
    void showHeight(float difference);
    void fitPanel();
    void pointArrow(bool shown, float angle);
    void drawRunway(const Camera& world, const Camera& hud, bool shown);
    // The whole units the distance text shows (-1: it shows something else), so that the text is
    // written only when the number on screen changes.
    long shownDistance_ = -1;
};

// Marks a part of the HUD (the radar, the speed dial, the radio banner) that lock markers and their
// labels keep out of while it is shown; the area is what its renderers draw.
class MarkerKeepOut : public Component {
    AERO_COMPONENT(MarkerKeepOut)
public:
    void fields(FieldVisitor&) override {}
};

}  // namespace aero
