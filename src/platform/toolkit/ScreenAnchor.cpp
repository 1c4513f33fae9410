/*
 * Works out a world point on the visible area of the camera that shows the object's layer, and
 * moves the object there through its parent's space. apply holds all of this and keeps no state,
 * so running it again on enabling and in each lateUpdate follows changes to the camera, the layer
 * or the fields.
 */
#include "platform/toolkit/ScreenAnchor.h"

#include "platform/engine/FieldCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Serialize.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/UiCamera.h"

namespace aero {

AERO_REGISTER_COMPONENT(ScreenAnchor)

void ScreenAnchor::fields(FieldVisitor& v) {
    v.field("edge", edge);
    v.field("offset", offset);
    v.field("fill", fill);
}

Vec2 ScreenAnchor::direction(Edge e) {
    switch (e) {
        case Edge::Centre:
            return {0.0f, 0.0f};
        case Edge::Top:
            return {0.0f, 1.0f};
        case Edge::Bottom:
            return {0.0f, -1.0f};
        case Edge::Left:
            return {-1.0f, 0.0f};
        case Edge::Right:
            return {1.0f, 0.0f};
        case Edge::TopLeft:
            return {-1.0f, 1.0f};
        case Edge::TopRight:
            return {1.0f, 1.0f};
        case Edge::BottomLeft:
            return {-1.0f, -1.0f};
        case Edge::BottomRight:
            return {1.0f, -1.0f};
    }
    // A value outside the enum counts as the centre.
    return {0.0f, 0.0f};
}

void ScreenAnchor::apply() {
    Camera* cam = cameraForLayer(gameObject().layer);
    const UiCamera* ui = cam ? cam->gameObject().GetComponent<UiCamera>() : nullptr;
    if (!ui) return;
    const Vec2 half = ui->visibleSize() * 0.5f;
    const Vec3 middle = cam->transform().position();
    const Vec2 at = Vec2(middle.x, middle.y) + direction(edge) * half + Vec2(offset.x, offset.y);
    Transform& t = transform();
    const Transform* parent = t.parent();
    // The parent's own z keeps the point in the parent's plane; the local z that results is
    // dropped for offset.z below.
    const Vec3 local =
        parent ? parent->InverseTransformPoint(Vec3(at, parent->position().z)) : Vec3(at, 0.0f);
    t.localPosition = Vec3(local.x, local.y, offset.z);
    if (fill)
        if (auto* sprite = gameObject().GetComponent<Sprite>()) {
            const Vec3 s = t.lossyScale();
            const Vec2 scale = glm::abs(Vec2(s.x, s.y) * sprite->scale);
            sprite->type = Sprite::Type::Sliced;
            // Sprite::size multiplies by the sprite's scale and the transform scales again, so
            // both are divided out: a 1600 by 900 area at a combined scale of 2 needs 800 by 450.
            // The 1e-4 floor avoids division by a zero scale.
            sprite->dimensions = half * 2.0f / glm::max(scale, Vec2(1e-4f));
        }
}

AERO_CHECK_FIELDS(ScreenAnchor, [](const ScreenAnchor& a, const FieldCheck& k) {
    k.range("edge", static_cast<int>(a.edge), 0, 8);
})

}  // namespace aero
