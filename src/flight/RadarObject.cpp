#include "flight/RadarObject.h"

#include "platform/engine/Serialize.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(RadarObject)

void RadarObject::fields(FieldVisitor& v) {
    v.field("spriteID", spriteID);
    v.field("important", important);
    v.field("rotate", rotate);
    v.field("target", target, Use::State);
    v.field("sprite", sprite);
    v.field("pos", pos, Use::State);
}

void RadarObject::updateSprite() {
    if (sprite) sprite->setSprite(static_cast<int>(spriteID));
    rotate = spriteID == EnemyAircraft;
}

}  // namespace aero
