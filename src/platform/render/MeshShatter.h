#pragma once
// A mesh burst into fragments: explode() cuts a mesh (placed by a matrix in the world) into
// groups of its triangles that fly apart from its centre, spin, fall under gravity and shrink
// away over `life` seconds; then the object removes itself. The fragments are drawn as one mesh
// in world space whose arrays are rewritten in place each frame (no allocation after the burst);
// a pooled copy bursts again into the arrays of its last life.

#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace aero {

class MeshShatter : public Renderer {
    AERO_COMPONENT(MeshShatter)
public:
    float life = 2.5f;         // seconds the fragments fly
    float burstSpeed = 30.0f;  // outward speed, world units per second
    float liftSpeed = 8.0f;    // extra upward speed
    float spin = 360.0f;       // greatest spin, degrees per second
    float gravity = 1.0f;      // times (0, -9.81, 0)
    int maxFragments = 48;

    void fields(FieldVisitor& v) override;
    void update() override;

    // Breaks `mesh`, drawn with `localToWorld`, into flying fragments.
    void explode(const Mesh& mesh, const glm::mat4& localToWorld);
    bool exploded() const { return !live_.fragments.empty(); }
    int fragmentCount() const { return static_cast<int>(live_.fragments.size()); }
    // The centre of fragment i in the world.
    Vec3 fragmentPosition(int i) const { return live_.fragments[static_cast<std::size_t>(i)].position; }

    bool worldBounds(Bounds& out) const override;

protected:
    void simulate(float dt) override;
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;

private:
    struct Fragment {
        Vec3 position{0.0f}, velocity{0.0f}, axis{0.0f, 1.0f, 0.0f};
        float angle = 0.0f, angularSpeed = 0.0f;
        std::size_t first = 0, count = 0;  // its vertices in the shape arrays
    };
    void rebuild();

    // A copy starts with no fragments of its own; one made again keeps the memory of its arrays.
    struct Live {
        std::vector<Fragment> fragments;
        std::vector<Vec3> shape;  // each vertex relative to its fragment's centre
        std::shared_ptr<Mesh> drawn;
        float age = 0.0f;
        void renew() {
            fragments.clear();
            shape.clear();
            age = 0.0f;
        }
    };
    Fresh<Live> live_;
};

}  // namespace aero
