#pragma once
// The coin blimps of the open flight. A CubePickUp circles its anchor slowly while it bobs up and
// down, and only while some camera sees it (a blimp off screen stands still). The first trigger
// contact pays its reward through the HUD's coin counter, plays the pickup chime, bursts its body
// (explodeTrigger) under its parent and removes the blimp a tenth of a second later. Its collider
// sits on the pickup layer, which only the player's aircraft and sky-diver reach.
//
// A PickupSpawner scatters copies of its pickupBase over a square around the world origin, each
// at least 2500 units (horizontally) from the pickups that stood below the spawner at its start;
// after 50 rejected places in a row it stops placing altogether.

#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class ExplodeObjectTrigger;

class CubePickUp : public Component {
    AERO_COMPONENT(CubePickUp)
public:
    static constexpr float kBurstDelay = 0.1f;  // seconds from the contact to the blimp's removal
    static constexpr float kBelowCeiling = 200.0f;  // the highest a blimp floats, under the ceiling

    int reward = 10;
    bool valid = true;  // not yet collected
    Vec3 anchor{0.0f};  // the middle of its circle
    float distance = 0.0f;    // radius of the circle
    float upDistance = 0.0f;  // height of the bobbing
    float sinTurn = 0.0f;
    float sinUp = 0.0f;
    float turnSpeed = 0.0f;  // radians of the circle per second
    Ref<ExplodeObjectTrigger> explodeTrigger;  // the body that bursts

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    // Where a blimp floats over the ground point (x, z): 100 to 4499 above the ground a ray from
    // height 50000 finds, drawn uniformly up to kBelowCeiling under the flying area's ceiling
    // (Aircraft::maxHeight, when there is one) where that is lower; 10000 to 19999 high where the
    // ray finds no ground.
    static Vec3 spotOver(float x, float z);
    // Where a blimp is on its circle: anchor + (sin(turn) * distance, sin(up) * upDistance,
    // cos(turn) * distance).
    //   circlePoint((0, 500, 0), 0, 0, 200, 50) == (0, 500, 200)
    static Vec3 circlePoint(const Vec3& anchor, float turn, float up, float distance, float upDistance);
};

class PickupSpawner : public Component {
    AERO_COMPONENT(PickupSpawner)
public:
    static constexpr float kSpacing = 2500.0f;  // from the pickups there at start, horizontally
    static constexpr int kAttempts = 50;        // rejected places in a row before it gives up

    Ref<CubePickUp> pickupBase;  // the blimp copied
    int numPickUps = 5;          // blimps still to place
    Vec3 spawnArea{0.0f};        // the square around the origin they go in (x and z)
    std::vector<Ref<CubePickUp>> pickups;  // the pickups below it at start

    void fields(FieldVisitor& v) override;
    void start() override;

    // Whether a place at (x, z) keeps the spacing from every one of `existing`.
    static bool farFromAll(const std::vector<Vec2>& existing, Vec2 place);
};

}  // namespace aero
