#pragma once
// The component that owns one flight: it makes the aircraft chosen in the hangar (or the sky-diver)
// and the live copy of the chosen mission, opens the briefing, starts the flight, pauses and resumes
// it and keeps the flight timer. It also carries the world's fixed data that the flight shares: the
// landing areas below it, the formations, the delivery areas, the flying area's bounds and the sky,
// world root, horizon and water splash.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class Aircraft;
class AirplaneControl;
class AreaData;
class FormationData;
class LandingArea;
class MissionObject;
class ParticleSystem;
class SkyDiverControl;
class SunHandler;
class Weapon;

class GameHandler : public Component {
    AERO_COMPONENT(GameHandler)
public:
    // The mission has been completed; damage is ignored from then on.
    static inline bool gameFinished = false;

    // --- The choice for the next flight.
    Ref<AirplaneControl> selectedAircraft;  // airplane template; none flies the sky-diver
    Ref<SkyDiverControl> selectedSkyDiver;  // sky-diver template, may be none
    Ref<Weapon> selectedAircraftWeapon;     // weapon template the airplane carries, may be none
    Ref<Weapon> selectedSkyDiverWeapon;     // weapon template of the sky-diver, may be none

    // --- The current flight.
    Ref<AirplaneControl> airplane;
    Ref<SkyDiverControl> skyDiver;
    Ref<MissionObject> activeMission;  // the running copy of the mission

    // --- The world.
    std::vector<Ref<LandingArea>> landingAreas;  // every landing area active below it when created
    std::vector<Ref<FormationData>> formations;  // formation figures (templates)
    Ref<GameObject> cloud;                       // template of the cloud spawners' cloud
    std::vector<Ref<AreaData>> deliveryAreas;    // destinations of generated free missions
    Ref<SunHandler> sun;                         // the sky
    Ref<Transform> map;                          // the world root
    Ref<Transform> horizon;
    Ref<ParticleSystem> waterSplash;
    float maxHeight = 0.0f;           // ceiling of the flying area
    Vec2 pointA{0.0f}, pointB{0.0f};  // opposite corners of the flying area, (x, z)

    // --- State.
    bool resume = false;          // the next init continues the free flight with a new aircraft
    bool isPaused = false;        // paused (every mission type but stunt mode)
    bool stuntModePause = false;  // a stunt-mode flight is paused
    bool gameStarted = false;     // the briefing is over
    float gameTimer = 0.0f;       // seconds flown in this flight

    void fields(FieldVisitor& v) override;
    void awake() override;
    // Copies the flying area into the flight model's bounds.
    void start() override;
    // The flight timer, in real seconds.
    void update() override;

    // The first landing area whose areaID is exactly `id`, or null.
    LandingArea* getlandingArea(const std::string& id) const;
    // The running mission's gem has been collected.
    void gemCollected();
    // Prepares a flight: the aircraft and sky-diver, then either the free flight resumed or a new
    // copy of the main controller's mission template with its briefing (skipped when there is no
    // template), the timer, the landing-gear button.
    void init();
    // Begins the flight: the HUD, the mission and the aircraft handed to the pilot.
    void startGame();
    // Pauses or resumes; a stunt-mode flight only flips its own pause.
    void togglePause();

private:
    // A new sky-diver and airplane in place of the last flight's; the flight's aircraft becomes the
    // active aircraft. Returns it.
    Aircraft* makeAircraft();
    // The last mission copy goes; a new one is made from the main controller's template, prepared
    // for the briefing, and the briefing opens.
    void prepareMission();
    // From the time a free flight has stored, otherwise from 0.
    void startTimer();
};

}  // namespace aero
