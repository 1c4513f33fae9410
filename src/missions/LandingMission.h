#pragma once
// The missions that end with the aircraft standing still at an airport. LandingMission leads the
// player through its checkpoints in order and then to one landing area (with none, the last
// checkpoint ends the mission in the air); LandingMultipleMission is a tour of stops, each with
// its own wait and radio announcement. A landing counts when the aircraft is intact, on the
// ground, at speed exactly 0 and standing in the right area for the wait; with a failed engine
// any full stop counts.

#include <string>
#include <vector>

#include "missions/MissionObject.h"

namespace aero {

class GuideHandler;
class LandingArea;
class LockObject;
class RadarObject;

class LandingMission : public MissionObject {
    AERO_COMPONENT(LandingMission)
public:
    // A landing mission is one from the start, so the menus read it off the template.
    LandingMission() { gameMode = MissionType::Landing; }

    std::string destinationID;                   // areaID of the landing area to land at
    Ref<LandingArea> target;                     // looked up from destinationID when empty; may stay empty
    std::vector<Ref<GuideHandler>> checkpoints;  // passed in order before landing
    Ref<GuideHandler> currentCheckpoint;
    int checkpointCount = 0;
    float idleTimer = 2.0f;  // seconds to stand still on the target
    bool count = false;      // this frame counted as standing on the target
    float timer = 0.0f;
    Ref<LockObject> lockObject;

    void fields(FieldVisitor& v) override;
    void update() override;
    void init() override;
    void gameCompleted() override;
    void collectObjective(GameObject* obj) override;
    void validLanding();

private:
    // The lock marker shown on the target's spawn point and an important airport blip there.
    void markTarget();
};

class LandingMultipleMission : public MissionObject {
    AERO_COMPONENT(LandingMultipleMission)
public:
    LandingMultipleMission() { gameMode = MissionType::Landing; }

    std::vector<std::string> destinationID;  // areaIDs of the stops, in order
    std::vector<std::string> announcements;  // radio message for each stop; empty shows nothing
    std::vector<float> waitTime;             // seconds to stand still at each stop
    std::vector<Ref<LandingArea>> targets;   // the stops found
    Ref<LandingArea> current;                // the stop now to reach
    Ref<LockObject> lockObject;
    Ref<RadarObject> radar;
    int landingQueue = 0;  // index of the current stop
    float idleTimer = 2.0f;
    bool count = false;
    float timer = 0.0f;

    void fields(FieldVisitor& v) override;
    void update() override;
    void init() override;
    void gameCompleted() override;
    void validLanding();

private:
    // The wait and the announcement of the current stop.
    void announceStop();
};

}  // namespace aero
