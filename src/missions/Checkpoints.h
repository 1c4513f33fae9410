#pragma once
// The mission checkpoints. A NormalCheckpoint stays inert (grey radar blip) until its mission
// makes it current with init (green, important, and a lock marker with its distance on the HUD);
// passed while current it drops its marker, may fail the engine,
// stores a respawn point at least 400 above the ground, says its pass text on the radio, chimes
// and reports itself to the running mission once. A CheckPointActivate is a way-marker of a
// chain that runs without the mission: passed, it shows the next marker and hides itself.

#include <string>

#include "missions/GuideHandler.h"

namespace aero {

class LockObject;
class RadarObject;

class NormalCheckpoint : public GuideHandler {
    AERO_COMPONENT(NormalCheckpoint)
public:
    static constexpr float kSafeHeight = 400.0f;
    static constexpr const char* kMarkerName = "CHECKPOINT";

    bool brokeEngine = false;   // passing it fails the aircraft's engine
    bool savePosition = false;  // passing it stores the respawn point
    std::string passText = "Good Job!";
    bool canTrigger = false;  // current: counts when passed
    Ref<RadarObject> radar;
    Ref<LockObject> marker;  // while current

    void fields(FieldVisitor& v) override;
    // Only the grey blip; the checkpoint waits for its mission.
    void start() override;
    void init() override;
    void triggered() override;

private:
    void makeRadar();
};

class CheckPointActivate : public GuideHandler {
    AERO_COMPONENT(CheckPointActivate)
public:
    Ref<GameObject> nextObject;  // shown when passed
    Ref<GameObject> hideObject;  // hidden when passed, optional
    std::string radioTrigger;    // radio message when passed, optional
    bool addRadarObject = true;
    Ref<RadarObject> radar;

    void fields(FieldVisitor& v) override;
    void start() override;
    void triggered() override;
};

}  // namespace aero
