#include "flight/RadarObject.h"

#include <cmath>

#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Statics.h"
#include "platform/math/Math.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(RadarObject)

namespace {
// These values repeat the initializers in the header; change both together.
const bool registered = registerStaticReset([] {
    RadarObject::scale = 0.00005f;
    RadarObject::multiplier = 1.0f;
});

void showSprite(Sprite* s, bool on) {
    if (s) s->setEnabled(on);
}
}  // namespace

void RadarObject::fields(FieldVisitor& v) {
    v.field("spriteID", spriteID);
    v.field("important", important);
    v.field("rotate", rotate);
    v.field("target", target, Use::State);
    v.field("sprite", sprite);
    v.field("pos", pos, Use::State);
}

void RadarObject::awake() {
    sprite = GetComponent<Sprite>();
}

void RadarObject::start() {
    // Stays hidden until update() has found a place for it.
    showSprite(sprite.get(), false);
    GameControl* hud = shared::hud();
    if (hud && hud->radarAnchor) transform().SetParent(hud->radarAnchor.get(), false);
    updateSprite();
}

// A target 4000 ahead gives 4000 * 0.00005 = 0.2, half the radius. One at 10000 gives 0.5, which
// an important blip shortens to 0.4 in the same direction.
std::optional<Vec2> RadarObject::radarPoint(const Vec3& local, bool important) {
    Vec2 p = Vec2(local.x, local.z) * scale * multiplier;
    const float d = glm::length(p);
    if (d > kRadius) {
        if (!important) return std::nullopt;
        p = d <= 0.00001f ? Vec2(0.0f) : p / d * kRadius;
    }
    return p;
}

void RadarObject::update() {
    if (!target) {
        destroy(&gameObject());
        return;
    }
    const Aircraft* a = Aircraft::activeAircraft.get();
    if (!a) return;
    const Transform& frame = a->transform();
    const std::optional<Vec2> p = radarPoint(frame.InverseTransformPoint(target->position()), important);
    if (!p) {
        showSprite(sprite.get(), false);
        return;
    }
    showSprite(sprite.get(), true);
    if (rotate) {
        const Vec3 d = frame.InverseTransformDirection(target->forward());
        // Zero means the target heads the same way as the aircraft; a target heading right gives
        // 90 and is drawn turned by -90.
        float h = glm::degrees(std::atan2(d.x, d.z));
        if (h < 0.0f) h += 360.0f;
        transform().localRotation = math::euler(0.0f, 0.0f, -h);
    }
    pos = Vec3(p->x, p->y, -1.0f);
    transform().localPosition = pos;
}

void RadarObject::updateSprite() {
    if (sprite) sprite->setSprite(static_cast<int>(spriteID));
    // Overwrites the serialized rotate, so call this again after changing spriteID.
    rotate = spriteID == EnemyAircraft;
}

}  // namespace aero
