#pragma once
// A route point of AI movers, races, formations and follow missions: the speed of movers flying
// toward it (they add their own), how fast they may turn toward it, whether arriving ends the
// route (the mover starts again at one of its entry points), and the candidates for the next point.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class PathData : public Component {
    AERO_COMPONENT(PathData)
public:
    float targetSpeed = 55.0f;
    float turnSpeed = 360.0f;  // degrees per second
    bool exit = false;
    std::vector<Ref<PathData>> nextPaths;  // one is picked at random on arrival

    void fields(FieldVisitor& v) override;
};

}  // namespace aero
