#pragma once
// Delayed debris. An ExplodeObjectTrigger marks a mesh part of a destructible model and says how
// long after the destruction it shatters. The main controller spawns the one debris template
// (an ExplodeObject with a MeshRenderer and a MeshShatter) at the part; the copy takes the part's
// mesh, materials and world scale, waits out the delay and then bursts the mesh into flying
// fragments in place. It goes when they have flown, and waits in the pool for the next burst.

#include <memory>

#include "platform/engine/GameObject.h"

namespace aero {

class Material;
class Mesh;

class ExplodeObjectTrigger : public Component {
    AERO_COMPONENT(ExplodeObjectTrigger)
public:
    float delay = 0.0f;  // seconds before this part shatters

    void fields(FieldVisitor& v) override;
};

class ExplodeObject : public Component {
    AERO_COMPONENT(ExplodeObject)
public:
    float delay = 0.0f;

    void fields(FieldVisitor& v) override;
    void update() override;

    void setup(ExplodeObjectTrigger* obj);
    // The same for any object with a mesh (an aircraft's model), bursting after `after` seconds.
    void takeOver(GameObject& obj, float after);

private:
    struct Taken {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
    };
    Fresh<Taken> taken_;
    bool burst_ = false;
};

}  // namespace aero
