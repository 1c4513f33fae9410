#pragma once
// A lock marker: floats on the HUD over a thing's drawn position with its name, its distance and
// an icon for the distance (close up to 500, far below 2000, very far beyond). It hides within
// 100 of the thing, beyond displayDistance and behind the camera; a weapon's lock shows "Locked".
// The marker goes when its target goes. Its label (name and distance) moves aside when it would
// cover another marker's label or a HUD control (see MarkerLabels.h).

#include "platform/engine/GameObject.h"

namespace aero {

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


    static constexpr float kReachedDistance = 100.0f;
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

private:
    void showDistance(float distance);
    // The whole units the distance text shows (-1: it shows something else), so that the text is
    // written only when the number on screen changes.
    long shownDistance_ = -1;
};

}  // namespace aero
