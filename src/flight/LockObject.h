#pragma once
// A lock marker: floats on the HUD over a thing's drawn position with its name, its distance and
// an icon for the distance (close up to 500, far below 2000, very far beyond). It hides within
// 100 of the thing, beyond displayDistance and behind the camera; a weapon's lock shows "Locked".
// The marker goes when its target goes.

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

private:
    void showDistance(float distance);
    // The whole units the distance text shows (-1: it shows something else), so that the text is
    // written only when the number on screen changes.
    long shownDistance_ = -1;
};

}  // namespace aero
