#pragma once
// Flickers a jet exhaust flame every frame and stretches it with the aircraft's speed.

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;

class JetFlame : public Component {
    AERO_COMPONENT(JetFlame)
public:
    static constexpr float kMinScale = 1.0f;
    static constexpr float kMaxScale = 2.5f;

    Ref<Aircraft> plane;

    void fields(FieldVisitor& v) override;
    void update() override;
};

}  // namespace aero
