#pragma once
// Air refuelling, with the player's aircraft as the tanker. At set-up a hose (refillTube) is hung
// from the aircraft's backAnchor, and a fighter, flown by this mission rather than by a mover,
// waits hidden. From the start it flies straight ahead at 0.95 of the player's least air speed,
// climbing at 10 a second up to 5000; once the hose's end has come within 100 of its probe (3
// ahead of its origin), it homes on the hose's end at 1.05 of the player's speed and the hose runs
// out over a second. With the hose out, each frame the probe is within 10 of the end counts toward
// fuelTimerMax seconds of contact; then the mission is completed. Contact time is kept when the
// contact breaks. The HUD's action button becomes the look-back button ("Look\nBack", held to look
// back), and short radio lines coach the player through each stage.

#include "missions/MissionObject.h"

namespace aero {

class LineRenderer;

class RefillMission : public MissionObject {
    AERO_COMPONENT(RefillMission)
public:
    static constexpr float kProbeAhead = 3.0f;   // the fighter's probe, ahead of its origin
    static constexpr float kNear = 100.0f;       // the fighter homes on the hose within this
    static constexpr float kCoach = 1500.0f;     // "Fly in front of fighter" within this
    static constexpr float kContact = 10.0f;     // the probe touches the hose's end within this
    static constexpr float kHoseOut = 0.99f;     // the hose counts as out from this extension
    static constexpr float kHoseLength = 8.29f;  // how far the hose's end runs out
    static constexpr float kClimbCeiling = 5000.0f;
    static constexpr float kClimbRate = 10.0f;
    static constexpr float kTurnRate = 40.0f;    // degrees a second, the fighter in contact

    Ref<GameObject> refillTube;        // the hose; hung from the player's aircraft
    Ref<Transform> fuelProbe;          // the hose's moving end
    Ref<Transform> refuelAircraft;     // the fighter
    Ref<Transform> refuelTarget;       // the point the fighter's probe must reach
    Ref<LineRenderer> hoseLine;        // the hose drawn from the anchor to its end, if any
    float fuelTimerMax = 2.0f;
    float targetProbePos = 0.0f;       // hose extension, 0 in to 1 out
    float fuelTimer = 0.0f;            // seconds of contact so far
    bool started = false;

    void fields(FieldVisitor& v) override;
    void init() override;
    void MissionStarted() override;
    void update() override;

    // The fighter's move in a frame: toward the hose's end (`gap`, from its probe) at 1.05 x the
    // player's speed when the gap is under 100 (none within 1e-5), otherwise along its nose at
    // 0.95 x the player's least air speed; a far fighter at 5000 or below also climbs 10 a second.
    // With speed 50, dt 0.1 and a gap of (0, 0, 60): (0, 0, 5.25).
    static Vec3 fighterMove(const Vec3& gap, const Vec3& forward, float height, float playerSpeed,
                            float playerMinSpeed, float dt);
    // The hose's end along the hose at an extension: (0, 0, 8.29 x (1 - clamp01(extension))).
    static Vec3 probePosition(float extension);

private:
    void radio(const char* text, float seconds) const;
};

}  // namespace aero
