#pragma once
// The open flight over the island. In free flight (gameMode FreeFlight) the player takes off from a
// home airport, flies through coin blimps scattered over the island and lands at the airports the
// radar marks; standing still there for idleTimer seconds opens the job panel (FreeMissionUI), whose
// chosen job runs as its own LandingMission and hands the flight back here when it is paid. The
// flight's total time is stored with the progress, negated in star1[missionID] so that it never
// counts as a star. In any other mode (the stunt mode) the same class is a plain free-roaming
// flight that pays 10 coins for every second it runs.
//
// Guarantees: the home base (the airport the aircraft stands on when the flight is set up or a job
// is paid) never offers a job; at most 3 or 4 other airports are given one at each set-up; the
// panel never opens twice at one airport without the aircraft flying (off the ground at
// minAirSpeed or more) in between. Failures: without an aircraft, landing areas, a HUD or blimp
// templates the parts that need them are skipped.

#include <array>
#include <string>
#include <vector>

#include "missions/MissionObject.h"

namespace aero {

class LandingArea;

class FreeMission : public MissionObject {
    AERO_COMPONENT(FreeMission)
public:
    enum class FreeMissionType { None = 0, Delivery = 1, Transport = 2, Emergency = 3 };

    static constexpr int kCoinsPerSecond = 10;  // outside free flight

    Ref<LandingArea> homeBase;  // the airport set out from; it offers no job
    float idleTimer = 2.0f;     // seconds to stand still at an offering airport
    bool count = false;         // this frame counted as standing still at an offering airport
    float timer = 0.0f;         // the wait; outside free flight, the coin timer
    std::vector<std::string> messages;  // the tips shown at the start, 4 s apart
    float messageTimer = 0.0f;
    int messageQueue = 0;
    int numPickUps = 30;                        // blimps still to place
    Vec3 spawnArea{60000.0f, 0.0f, 60000.0f};   // the square around the origin the blimps go in
    bool canShowMissionPanel = false;           // set again only once the aircraft has flown
    bool pickupsPlaced = false;                 // the first frame's tips and blimps are done

    void fields(FieldVisitor& v) override;
    void update() override;
    void init() override;
    void gameResume() override;
    void MissionStarted() override;
    void quitGame() override;
    void restartGame() override;

    // A job of the panel became the flight's running mission: it starts, this one hides.
    void startOtherMission();
    // New offers on the map: the home base is where the aircraft stands, 3 or 4 other airports
    // are marked on the radar (with the picture of the job drawn from its list, the airport's own
    // where it draws none) and with a lock marker.
    void reinitFreeMission();
    void validLanding();

    // The seconds a stored star1 entry holds: star1 keeps -seconds, so 0 for any star value.
    //   storedFlightSeconds(-3725) == 3725; storedFlightSeconds(1) == 0
    static int storedFlightSeconds(int storedStar1);
    // What star1 stores for a flight timer: -floor(seconds).
    //   flightTimeToStore(75.9f) == -75
    static int flightTimeToStore(float seconds);
    // The coin timer outside free flight, one frame: pays when it has reached a second and then
    // starts again from 0, otherwise grows by the frame. Returns the coins paid this frame.
    //   timer 0.99, dt 0.02 -> 0 coins, timer 1.01; timer 1.01 -> 10 coins, timer 0
    static int payCoinTimer(float& coinTimer, float dt);

private:
    void placePickups();
    void showTips();
    void storeFlightTime();
};

// The three tips of a free flight, in order.
const std::array<const char*, 3>& freeFlightTips();

}  // namespace aero
