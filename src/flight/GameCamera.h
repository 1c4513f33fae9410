#pragma once
// The component on the single 3D game camera (Main::cam). The aircraft, its controller and the
// failure screen place the camera through its transform; the chase, horizon, splash and the
// world bending come with the camera work.

#include "platform/engine/GameObject.h"

namespace aero {

class GameCamera : public Component {
    AERO_COMPONENT(GameCamera)
};

}  // namespace aero
