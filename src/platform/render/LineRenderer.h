#pragma once
// A camera-facing line through a list of points, in world space or in the
// object's own space.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

class LineRenderer : public Renderer {
    AERO_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color color{1.0f};
    Color endColor{1.0f};
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first

    void setWidth(float w) { startWidth = endWidth = w; }
    void setColor(const Color& c) { color = endColor = c; }
    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n) { positions.resize(static_cast<std::size_t>(std::max(0, n)), Vec3(0.0f)); }
    void setPosition(int i, const Vec3& p) { positions.at(static_cast<std::size_t>(i)) = p; }
    Vec3 getPosition(int i) const { return positions.at(static_cast<std::size_t>(i)); }
    // The points in world space.
    std::vector<Vec3> worldPositions() const;

    bool worldBounds(Bounds& out) const override;
    void fields(FieldVisitor& v) override;

protected:
    std::shared_ptr<const Material> defaultMaterial() const override { return Material::defaultLine(); }
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;

private:
    // The points in world space, into storage kept between frames.
    const std::vector<Vec3>& worldPoints() const;
    Fresh<std::shared_ptr<Mesh>> mesh_;
    mutable Fresh<std::vector<Vec3>> world_;
};

}  // namespace aero
