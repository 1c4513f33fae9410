#pragma once
// A radar blip: where a thing lies relative to the aircraft on the HUD's heading-up radar. This
// holds what the HUD sets when it makes a blip; the tracking comes with the radar work.

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;

class RadarObject : public Component {
    AERO_COMPONENT(RadarObject)
public:
    // Picture numbers of the HUD sprite collection.
    enum radarIcon {
        EnemyAircraft = 14,
        Airport = 15,
        Race = 20,
        PointGreen = 32,
        pointGrey = 33,
        Gem = 147,
        Fire = 149,
        Rescue = 150,
        Plant = 152
    };

    radarIcon spriteID = pointGrey;
    bool important = false;
    bool rotate = false;
    Ref<Transform> target;
    Ref<Sprite> sprite;
    Vec3 pos{0.0f};

    void fields(FieldVisitor& v) override;

    // Shows picture spriteID; an enemy aircraft's blip turns with its heading.
    void updateSprite();
};

}  // namespace aero
