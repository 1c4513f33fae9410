#pragma once
// Formation flying. A group of AI aircraft flies a figure along a route of PathData points, and the
// player joins it: FormationPlayerGoal, a trigger volume that keeps `speed` units behind the
// figure's player slot, marks where to fly. Holding it for the figure's validDuration completes
// that figure; the group then races ahead for 0.4 s, takes up the next figure of `formations` and
// says so on the radio; after the last one the mission is completed. Each figure's layout is a
// FormationData template that the flight holds (GameHandler::formations); the mission flies a
// clone of it, parented to itself, along the route, and the members chase their slots in it.
//
// The group already flies during the briefing (at 50 units a second, the briefing camera swaying
// 150 behind and 25 above it); at the start the player is put 100 behind the slot, looking at it.
// Like every mission it fails only when the aircraft is destroyed.

#include <string>
#include <vector>

#include "missions/MissionObject.h"

namespace aero {

class Collider;
class EnemyMover;
class FormationData;
class PathData;

class FormationFlyingMission : public MissionObject {
    AERO_COMPONENT(FormationFlyingMission)
public:
    // A figure, as the index of its template in GameHandler::formations.
    enum class FormationType { Diamond = 0, V = 1, Ladder = 2, Wedge = 3 };
    static constexpr float kBriefingSpeed = 50.0f;    // units a second while the briefing shows
    static constexpr float kDashFactor = 15.0f;       // the group's speed after a held figure
    static constexpr float kDashSeconds = 0.4f;
    static constexpr float kSpeedShare = 0.54f;       // of the player's top air speed
    static constexpr float kMemberStartBehind = 180.0f;
    static constexpr float kStartBehind = 100.0f;     // the player's start, behind the slot
    static constexpr float kRadioSeconds = 10.0f;

    int formationMember = 0;                 // how many AI members fly in the figure
    std::vector<Ref<EnemyMover>> members;    // the AI aircraft
    Ref<Transform> playerSlot;               // the object of the FormationPlayerGoal
    std::vector<FormationType> formations;   // the figures to fly, in order
    Ref<PathData> currentPath;               // the route point the group heads for
    Ref<Transform> playerFormationPos;       // the figure's player slot
    Ref<FormationData> activeFormation;      // the figure flown now (a clone of its template)
    int currentFormationQueue = 0;           // figures created so far
    float delayUpdate = -1.0f;               // the dash after a held figure, before the next
    float speed = 0.0f;                      // the group's cruising speed
    Vec3 cameraAnchor{0.0f};                 // the briefing camera's rest, in the figure's space
    Vec3 cameraShake{0.0f};                  // its sway now
    bool updateCam = true;                   // the briefing view is active
    bool membersDressed = false;             // the members have their bodies

    void fields(FieldVisitor& v) override;
    void init() override;
    void MissionStarted() override;
    void collectObjective(GameObject* obj) override;
    void update() override;

    // Builds the next figure of `formations` from its template; false (and nothing built) when the
    // flight has no template for it or the template has too few slots.
    bool updateFormation();

    // The sway of the briefing camera at game time t: (sin 0.4t x 4, sin 0.34t x 5, sin 0.65t x 12).
    static Vec3 swayAt(double t);
    // How far the group moves toward its route point in a frame of dt: 50 dt while the briefing
    // shows, speed x 15 x dt in the dash after a held figure, speed x dt otherwise. With speed 30
    // and dt 0.02: 1 in the briefing, 9 in the dash, 0.6 in flight.
    static float stepLength(float speed, float dt, bool briefing, bool dashing);

private:
    void dressMembers();
    void followRoute(float dt);
};

// The goal volume of the player's slot. While something is inside it counts the seconds, showing
// "Stay in the formation for 2" and then 1 on the radio; at the figure's validDuration it reports
// the hold to its mission. Leaving the volume sets the count back to 0. An aircraft is several
// colliders (the body, the wheels): it has left when the last of them has, or has gone (a wheel
// put away inside the volume counts as gone). The count stands still while the flight is paused.
class FormationPlayerGoal : public Component {
    AERO_COMPONENT(FormationPlayerGoal)
public:
    Ref<FormationFlyingMission> mission;
    bool startCount = false;   // something is inside
    float insideTimer = 0.0f;  // seconds inside
    std::vector<Ref<Collider>> occupants;  // what is inside now

    void fields(FieldVisitor& v) override;
    // The radar mark (a green point, kept on the rim) and the "Formation" lock marker.
    void start() override;
    void update() override;
    void onDisable() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    // The countdown's radio line after `inside` of `valid` seconds: "Stay in the formation for " and
    // the seconds left rounded up (valid 2: "... for 2" up to 1 s inside, "... for 1" after it).
    static std::string countdownText(float valid, float inside);
};

}  // namespace aero
