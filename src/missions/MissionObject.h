#pragma once
// The base of every mission: the flight clones a mission template, calls init for the briefing
// and MissionStarted when the player starts. This holds what the flight calls so far: the mission's
// kind, id, free mission and gem flag, the briefing-time set-up and the start. Placing the aircraft,
// respawns, retries and the award of stars and coins come with the mission framework.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class MissionObject : public Component {
    AERO_COMPONENT(MissionObject)
public:
    enum class MissionType { FreeFlight, Landing, Race, Destroy, Formation, Escort, StuntMode, Survive };

    std::string missionDesc;  // the briefing text; the radio message at the start
    int missionID = 0;        // index into the saved star arrays
    MissionType gameMode = MissionType::FreeFlight;
    Ref<MissionObject> freeMission;  // the free mission that offered this job, if any
    bool collectGem = false;         // the gem was picked up: the third star

    void fields(FieldVisitor& v) override;

    // Readies the world for the briefing. So far: shows the mission's object.
    virtual void init();
    // The flight begins: the description as a nine-second radio message, and the mission's frame
    // work switched on.
    virtual void MissionStarted();
    // A free flight goes on with a new aircraft. Nothing here.
    virtual void gameResume() {}
};

}  // namespace aero
