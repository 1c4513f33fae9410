#pragma once
// A race against AI aircraft through a course of rings.
//
// The course is authored as a few corner points. At set-up (init) the race lays rings along it,
// ringDistance apart, chains them as RaceGuides (the player must pass them in order) and turns the
// same points into the racers' route: a closed loop through the middle of every ring. Each leg of
// the course gets a racer speed of its own, a random share in [minSpeed, maxSpeed] of the player's
// top air speed, and each racer adds its own pace (racerPace) to it, so a player at full throttle
// on a clean line is faster than every racer while the racers spread out along the course.
//
// Guarantees:
//  - the first ring sits on the first corner, the rings of a leg are ringDistance apart along it and
//    each later leg starts at the carry-over the leg before it left (layRings);
//  - every frame of the race the player's place ("1st", "2nd", ...) is on the HUD and the lock
//    marker rides the nearest racer ahead (the one with the lowest score above the player's);
//  - the race ends when the player passes the last ring: completed when fewer than three racers
//    finished first, otherwise the failure screen "Finish atleast in 3rd position"; after the end
//    the standings stop and later finishers are not counted;
//  - ringTimes holds the race time (game seconds since the start, pauses left out) at which the
//    player passed each ring, in ring order; it never shrinks during a race.
// Failures: fewer than two corner points lay no rings (the race cannot start); a leg shorter than
// ringDistance gets no ring but still moves the carry-over.

#include <string>
#include <vector>

#include "missions/MissionObject.h"

namespace aero {

class EnemyMover;
class LockObject;
class PathData;
class RaceGuide;

class RaceMission : public MissionObject {
    AERO_COMPONENT(RaceMission)
public:
    RaceMission() { gameMode = MissionType::Race; }

    static constexpr const char* kLostReason = "Finish atleast in 3rd position";
    // The score that ranks a racer: more rings passed always ranks higher.
    static constexpr double kRingWeight = 10000000.0;

    Ref<RaceGuide> raceGuide;  // the template of one ring (kept inactive in the mission)
    bool rayground = false;    // copied into every ring's rayGround
    std::vector<Ref<PathData>> paths;       // the course's corners; the racers' route after set-up
    std::vector<Ref<RaceGuide>> guides;     // the rings in race order
    std::vector<Ref<EnemyMover>> AIPlanes;  // the racers
    std::vector<Vec3> racerColours;         // the livery of each racer, in AIPlanes order
    // Each racer's own pace, a share of the player's top air speed added to the route's speed (in
    // AIPlanes order; none is 0): racers on one route would otherwise fly inside one another.
    std::vector<float> racerPace;
    float ringDistance = 30.0f;
    float ringScale = 8.0f;
    Ref<LockObject> lockObject;
    int playerPos = 0;  // the highest ring number the player has passed
    bool ringAppearAtStart = false;
    std::vector<Ref<EnemyMover>> finishBeforePlayer;  // in finishing order
    int numRingsAll = 0;                              // the rings still to pass
    bool inRace = true;
    float minSpeed = 0.5f, maxSpeed = 0.7f;  // the racers' speed, shares of the player's top air speed
    int racePosition = 1;                    // the player's live place
    float raceTime = 0.0f;                   // game seconds since the start, pauses left out
    std::vector<float> ringTimes;            // the race time at each ring the player passed

    void fields(FieldVisitor& v) override;
    void init() override;
    void MissionStarted() override;
    void update() override;
    void collectObjective(GameObject* obj) override;

    double calcPoints(const Transform& obj, int checkpoint) const;
    // 3 less the racers that finished before the player, never below 0: 0 loses the race.
    int calcStar() const;
    // The ring to pass now, or null once the race is over.
    RaceGuide* currentGuide() const;

    // Where the rings of a course go: one per ringDistance along each leg, the carry-over from the
    // leg before counted in. `leg` is the index of the leg's first corner.
    // Worked examples with ringDistance 30:
    //   corners (0,0,0) (0,0,100):           rings at z 0, 30, 60 (3 rings)
    //   corners (0,0,0) (0,0,100) (100,0,100): leg 1 at z 0, 30, 60, carry-over 20; leg 2 at
    //                                        x 20, 50, 80 (6 rings; 60 along the path across the corner)
    //   a leg of 10 between two of 100: no ring on it, and the next leg starts at carry-over 20
    struct RingPlace {
        Vec3 position{0.0f};
        Vec3 direction{0.0f};  // along the leg; zero on a leg of no length
        int leg = 0;
    };
    static std::vector<RingPlace> layRings(const std::vector<Vec3>& corners, float ringDistance);
    // The score of a racer that has passed `checkpoint` rings of `rings`, `toNext` (horizontally)
    // from the next ring: checkpoint x 10,000,000 less the distance while a ring is left.
    // E.g. 3 rings passed, 250 from the 4th: 29,999,750; every ring of 12 passed: 120,000,000.
    // In double: a float this large steps by 32 units and would tie racers that far apart.
    static double score(int checkpoint, int rings, float toNext);
    // "1st", "2nd", "3rd", then "4th", "5th", ..., "11th", "12th", "13th", "21th" as the HUD shows.
    static std::string positionText(int n);

private:
    bool dressed_ = false;  // the racers have their bodies
    void layCourse();
    void buildRoute();
    void dressRacers();
    void standings();
};

}  // namespace aero
