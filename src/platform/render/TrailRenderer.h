#pragma once
// A ribbon behind a moving object: the render system records the transform's
// position at the end of every frame; each point lives `time` seconds. Drawn
// facing the camera, `startWidth` at the object and `endWidth` at the tail.

#include <memory>
#include <vector>

#include "platform/engine/RingBuffer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

class TrailRenderer : public Renderer {
    AERO_COMPONENT(TrailRenderer)
public:
    float time = 5.0f;  // seconds each point lives
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color color{1.0f};                       // at the object
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  // at the tail
    float minVertexDistance = 0.1f;          // a new point once the object moved this far
    bool emitting = true;                    // records new points

    struct Point {
        Vec3 position;
        double time;  // game time it was recorded
    };
    void clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 getPosition(int i) const { return points_.at(static_cast<std::size_t>(i)).position; }
    const RingBuffer<Point>& points() const { return points_; }

    void simulate(float dt) override;
    bool worldBounds(Bounds& out) const override;
    void fields(FieldVisitor& v) override;
    void onEnable() override;

protected:
    std::shared_ptr<const Material> defaultMaterial() const override { return Material::defaultLine(); }
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;

private:
    Fresh<RingBuffer<Point>> points_;  // oldest first
    Fresh<std::shared_ptr<Mesh>> mesh_;
    Fresh<std::vector<Vec3>> strip_;  // the points the mesh is built through, kept between frames
};

// Builds a camera-facing strip through `points` into `mesh`; widths and colours
// blend from the first point to the last. Shared by trails and lines.
void buildStrip(Mesh& mesh, const std::vector<Vec3>& points, const CameraView& view, float widthFirst,
                float widthLast, const Color& colorFirst, const Color& colorLast, bool loop = false);

}  // namespace aero
