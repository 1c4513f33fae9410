/*
 * Each late update measures the distance from the main camera to the chunk and turns it into an
 * index into levels, then switches the renderers to match. The renderers of the levels are touched
 * only when that index differs from current, while the scenery is tested on every call to choose.
 */
#include "content/TerrainLod.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>

#include "platform/engine/Serialize.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

AERO_REGISTER_COMPONENT(TerrainLod)

void TerrainLod::fields(FieldVisitor& v) {
    v.field("levels", levels);
    v.field("distances", distances);
    v.field("scenery", scenery);
    v.field("sceneryDistance", sceneryDistance);
    v.field("center", center);
    v.field("halfSize", halfSize);
    v.field("current", current);
}

void TerrainLod::lateUpdate() {
    if (Camera* cam = Camera::main())
        choose(cam->transform().position());
    else if (current < 0)
        show(0);
}

void TerrainLod::show(int level) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        MeshRenderer* r = levels[i].get();
        if (!r) continue;
        const int away = std::abs(static_cast<int>(i) - level);
        if (away == 0 && !r->mesh && levelMesh) r->mesh = levelMesh(level);
        // The neighbours of the shown level keep their meshes, so moving between levels 0 and 1
        // rebuilds nothing; showing level 2 drops mesh 0.
        if (away > 1 && levelMesh) r->mesh.reset();
        r->setEnabled(away == 0);
    }
    current = level;
}

void TerrainLod::choose(const Vec3& eye) {
    // From the camera to the nearest point of the chunk's square.
    const float dx = std::max(std::fabs(eye.x - center.x) - halfSize.x, 0.0f);
    const float dz = std::max(std::fabs(eye.z - center.z) - halfSize.y, 0.0f);
    const float d = glm::length(Vec3(dx, eye.y - center.y, dz));
    int level = 0;
    // With distances 1000 and 3000 and three levels, d = 2000 gives level 1.
    while (level < static_cast<int>(distances.size()) && level + 1 < static_cast<int>(levels.size()) &&
           d > distances[static_cast<std::size_t>(level)])
        ++level;
    if (level != current) show(level);
    if (MeshRenderer* s = scenery.get()) {
        const bool show = d < sceneryDistance;
        if (s->enabled() != show) s->setEnabled(show);
    }
}

}  // namespace aero::content
