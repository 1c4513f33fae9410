#pragma once
// A lock marker: floats over a thing's on-screen position with its name and distance. This holds
// what the HUD sets when it makes a marker; the tracking comes with the radar work.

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

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
