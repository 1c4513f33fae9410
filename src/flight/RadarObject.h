#pragma once
// A radar blip: where a thing lies relative to the aircraft on the HUD's heading-up radar, under
// the HUD's radar anchor. The radar's radius of 0.4 covers 8000 world units ahead; an important
// blip beyond it sits on the rim, another one hides. An enemy's blip turns with its heading. The
// blip goes when its target goes.

#include <optional>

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

    static constexpr float kRadius = 0.4f;
    // Radar units per world unit, and an extra zoom.
    static inline float scale = 0.00005f;
    static inline float multiplier = 1.0f;

    radarIcon spriteID = pointGrey;
    bool important = false;
    bool rotate = false;
    Ref<Transform> target;
    Ref<Sprite> sprite;
    Vec3 pos{0.0f};

    void fields(FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void update() override;

    // Where a point given in the aircraft's frame shows on the radar; nothing when it is out of
    // range and not important.
    static std::optional<Vec2> radarPoint(const Vec3& local, bool important);

    // Shows picture spriteID; an enemy aircraft's blip turns with its heading.
    void updateSprite();
};

}  // namespace aero
