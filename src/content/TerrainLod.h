#pragma once
// Picks the drawn detail of one terrain chunk by its distance from the main camera: the finest
// mesh near the camera, coarser ones farther out; the chunk's scenery is drawn only within
// sceneryDistance. Runs after all other frame work, just before the frame is drawn.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {
class MeshRenderer;
}

namespace aero::content {

class TerrainLod : public Component {
    AERO_COMPONENT(TerrainLod)
public:
    std::vector<Ref<MeshRenderer>> levels;  // finest first
    std::vector<float> distances;           // the farthest distance of each level but the last
    Ref<MeshRenderer> scenery;
    float sceneryDistance = 9000.0f;
    Vec3 center{0.0f};      // the chunk's middle, in world space (y at the sea)
    Vec2 halfSize{0.0f};    // half its extent along x and z
    int current = -1;   // the level drawn now

    void fields(FieldVisitor& v) override;
    void lateUpdate() override;
    // Shows the level for a camera at `eye`.
    void choose(const Vec3& eye);
};

}  // namespace aero::content
