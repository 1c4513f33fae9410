#pragma once
// The combat and escort missions. DestroyMission counts destroyed targets by kind until none of
// the kinds its targets list is left. SurviveMission leads through optional checkpoints, then the
// player must stay alive for surviveDuration real seconds, the time left shown on the HUD. FollowMission is completed on closing
// to minRange of an AI aircraft that flies its own route. None fails on its own: like every
// mission they fail when the aircraft is destroyed.
//
// Each offers a read-only view of what it still asks for (the targets it still counts, the
// checkpoint to pass, the aircraft to catch), for a pilot to steer by.

#include <vector>

#include "combat/FireTarget.h"
#include "missions/MissionObject.h"

namespace aero {

class EnemyMover;
class GuideHandler;
class NormalCheckpoint;
class PathData;

class DestroyMission : public MissionObject {
    AERO_COMPONENT(DestroyMission)
public:
    std::vector<Ref<FireTarget>> targets;
    std::vector<FireTarget::enemyType> targetUIDs;  // the kinds still to destroy
    std::vector<int> targetUIDsCount;               // how many of each remain
    bool tallied = false;                           // the tally has been built

    void fields(FieldVisitor& v) override;
    void update() override;
    void init() override;
    void collectObjective(GameObject* obj) override;

    // Builds the tally from `targets`.
    void tally();
    // Live targets in the flight of a kind still counted, that still stand.
    std::vector<FireTarget*> remainingTargets() const;
    bool counts(FireTarget::enemyType kind) const;
};

class SurviveMission : public MissionObject {
    AERO_COMPONENT(SurviveMission)
public:
    std::vector<Ref<NormalCheckpoint>> checkpoints;
    Ref<GameObject> finalCheckPoint;  // shown when the countdown starts
    float surviveDuration = 30.0f;
    float surviveTimer = 0.0f;
    int checkpointQueue = 0;
    bool count = false;

    void fields(FieldVisitor& v) override;
    void update() override;
    void init() override;
    void collectObjective(GameObject* obj) override;
    void initCountDown();

    // The checkpoint to pass now; null once the countdown runs.
    NormalCheckpoint* currentCheckpoint() const;
};

class FollowMission : public MissionObject {
    AERO_COMPONENT(FollowMission)
public:
    static constexpr float kRouteSpeedShare = 0.65f;  // of the player's top air speed

    Ref<EnemyMover> followObject;
    float minRange = 200.0f;
    std::vector<Ref<PathData>> paths;
    bool routeSet = false;  // the route's speeds follow the player's aircraft

    void fields(FieldVisitor& v) override;
    void update() override;
    void init() override;
    void MissionStarted() override;

    // The aircraft to catch up with.
    Transform* leader() const;
};

// What a combat mission still asks of the pilot: the targets to destroy (best first is up to the
// caller), the checkpoint to pass, the aircraft to catch. Empty for other missions.
struct CombatObjective {
    std::vector<FireTarget*> targets;
    Transform* checkpoint = nullptr;
    Transform* leader = nullptr;
    bool surviving = false;  // only staying alive is left
};
CombatObjective combatObjective(const MissionObject* mission);

}  // namespace aero
