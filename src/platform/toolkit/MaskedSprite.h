#pragma once
// A sprite hidden where its mask lies. The mask is a wedge about the mask transform's origin in
// its x-y plane, from its x axis to `maskAngle` degrees counter-clockwise (as an interface camera
// sees it). Turning the mask uncovers the sprite: a progress ring shows its arc this way, each
// quarter of it under a quarter mask that turns away as the progress passes. Without a mask the
// sprite is drawn whole.

#include "platform/toolkit/Sprite.h"

namespace aero {

class MaskedSprite : public Sprite {
    AERO_COMPONENT(MaskedSprite)
public:
    Ref<Transform> mask;
    float maskAngle = 90.0f;  // the wedge the mask hides, degrees, up to 180

    void fields(FieldVisitor& v) override;
    // The part of the sprite's quads that shows, in the sprite's local space.
    const Mesh& shownMesh() const;

protected:
    const Mesh* geometry(const CameraView& view, glm::mat4& model) override;

private:
    // What the shown part was cut from: the quads, the mask's place and its wedge.
    struct Cut {
        std::uint64_t mesh = 0, version = 0;
        glm::mat4 toMask{0.0f};
        float angle = -1.0f;
        bool masked = false;
        bool operator==(const Cut&) const = default;
    };
    mutable Mesh shown_;
    mutable Cut cut_;
};

}  // namespace aero
