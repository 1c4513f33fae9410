#pragma once
// Picks the drawn detail of one terrain chunk by its distance from the main camera: the finest
// mesh near the camera, coarser ones farther out; the chunk's scenery is drawn only within
// sceneryDistance. Runs after all other frame work, just before the frame is drawn.
//
// With levelMesh set, a level's mesh is built the first time the level is shown, and dropped
// again once the chunk shows a level two or more steps away: only the chunks near the camera
// keep fine meshes.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {
class Mesh;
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
    // Builds the mesh of a level (shared by copies); empty when the levels hold theirs already.
    std::function<std::shared_ptr<Mesh>(int level)> levelMesh;

    void fields(FieldVisitor& v) override;
    void lateUpdate() override;
    // Shows the level for a camera at `eye`.
    void choose(const Vec3& eye);
    // Shows one level (building its mesh if need be) and hides the others.
    void show(int level);
};

}  // namespace aero::content
