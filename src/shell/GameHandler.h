#pragma once
// The component that owns one flight. This holds what the aircraft reads so far: the selected
// weapons, the pause flag, the finished flag, the world's landing areas and the flying area.
// Creating, briefing, starting and pausing a flight come with the shell and mission work.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class AirplaneControl;
class LandingArea;
class Weapon;

class GameHandler : public Component {
    AERO_COMPONENT(GameHandler)
public:
    // The mission has been completed; damage is ignored from then on.
    static inline bool gameFinished = false;

    Ref<Weapon> selectedAircraftWeapon;          // weapon template the airplane carries, may be none
    Ref<Weapon> selectedSkyDiverWeapon;          // weapon template of the sky-diver, may be none
    Ref<AirplaneControl> airplane;               // the airplane of the current flight
    std::vector<Ref<LandingArea>> landingAreas;  // every active landing area below the handler
    Ref<Transform> map;                          // the world root
    float maxHeight = 0.0f;                      // ceiling of the flying area
    Vec2 pointA{0.0f}, pointB{0.0f};             // opposite corners of the flying area, (x, z)
    bool isPaused = false;

    void fields(FieldVisitor& v) override;
    void awake() override;
    // Copies the flying area into the flight model's bounds.
    void start() override;

    // The first landing area whose areaID is exactly `id`, or null.
    LandingArea* getlandingArea(const std::string& id) const;
};

}  // namespace aero
