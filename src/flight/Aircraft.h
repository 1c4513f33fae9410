#pragma once
// The component that flies: one class for every airplane and for the sky-diver. An arcade model:
// the body never tumbles. Every physics step its rotation is set to a stored heading and its
// velocity is written from a scalar speed along the nose, plus a few vertical corrections. Pitch
// and bank are drawn on two transforms inside the aircraft (`model` the pitch, `subModel` the bank).
//
// The rules of flight are FlightLaw's (FlightLaw.h), over the law's settings and state, which are
// this component's own (its bases FlightTuning and FlightState). Every frame the component reads
// the tilt, measures the height above the ground and lets the law move pitch, turn, bank and
// heading; it then shows the drawn attitude and acts on the camera shake and the flying-area edge.
// Every physics step it hands the law its throttle and the body's motion and gives the body the
// velocity the law returns. Contacts decide touchdowns, scrapes and crashes; damage destroys.

#include <string>
#include <vector>

#include "flight/FlightLaw.h"
#include "platform/engine/GameObject.h"

namespace aero {

class AircraftControl;
class AudioSource;
class GameControl;
class LandingArea;
class ParticleSystem;
class Rigidbody;
class FittedWeapon;

class Aircraft : public Component, public FlightTuning, public FlightState {
    AERO_COMPONENT(Aircraft)
public:
    // --- Shared by all aircraft.
    static inline float invert = 1.0f;  // pitch-input sign: 1 normal, -1 inverted
    // The flying area, written by the game handler before the first frame of a flight.
    static inline float maxHeight = 0.0f;
    static inline float maxX = 0.0f, maxZ = 0.0f, minX = 0.0f, minZ = 0.0f;
    static inline float battleTimer = 0.0f;      // seconds of battle music left; negative when none plays
    static inline Ref<Aircraft> activeAircraft;  // the aircraft the player controls now
    static constexpr float DeadZone = FlightLaw::kDeadZone;  // of the turn tilt and the pitch input
    static constexpr float kStallDuration = FlightLaw::kStallDuration;
    static constexpr float kTakeOffSpeed = FlightLaw::kTakeOffSpeed;
    static constexpr const char* kCrashReason = "Your plane has crashed";

    // Starts the battle music unless it is still playing, and keeps it on for 25 seconds.
    static void InBattleMode();

    // --- Authored per aircraft (the flight law's settings are in FlightTuning).
    Ref<Transform> model;          // shows the pitch; its forward is the flight direction
    Ref<Transform> subModel;       // shows the bank and the resting attitude on the ground
    Ref<Transform> landingGear;    // at the wheels: origin of the ground ray; its object is the gear
    Ref<Transform> camPosTarget;   // the chase camera's seat
    Ref<Transform> camLookTarget;  // what the chase camera looks at
    Ref<Transform> centerOfMass;   // optional; its local position becomes the body's centre of mass
    Ref<Transform> bottomFire;     // weapon mount
    Ref<Transform> backAnchor;     // attachment point of the refill mission
    Ref<AircraftControl> controller;
    float bias = 0.85f;
    float armorMax = 100.0f;
    float landingAngle = 15.0f;
    int seats = 2;
    bool landOnWater = false;
    bool skyDiver = false;
    bool hangarMode = false;
    bool fixedWheel = true;
    Ref<ParticleSystem> smoke;                 // damage smoke
    Ref<AudioSource> engineAudio;              // looping engine sound
    Ref<ParticleSystem> explodeParticle;       // explosion effect template
    Ref<GameObject> explodeObject;             // debris trigger handed to the main controller
    std::vector<Ref<GameObject>> destroyAble;  // removed in reduced-detail mode
    int groundHeightRaycast = 0;               // layer mask of the ground ray

    // --- Runtime state (the flight law's is in FlightState).
    float armor = 100.0f;
    // The throttle, 0 to 1, that the physics steps fly by. The HUD's slider sets the active
    // aircraft's as it moves; without a HUD it keeps what it was given.
    float throttle = 0.0f;
    float skidDelay = 0.0f;
    bool wheelIsDown = false;
    bool enableControl = true;
    bool engineFail = false;
    bool haveWeapon = false;
    Ref<FittedWeapon> weapon1;
    Ref<LandingArea> currentLandArea;  // landing area of the last valid touchdown
    Ref<Rigidbody> rBody;

    void fields(FieldVisitor& v) override;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& c) override;
    void onCollisionStay(const Collision& c) override;

    // --- Operations.
    // Readies the aircraft for the player (called by its controller's init).
    void Init();
    // Applies the ground or air starting state once the aircraft has been placed and onGround set.
    void UpdateGround();
    // Stands the aircraft at rest on the ground at `spawn`: its wheels on the point, turned as the
    // point is, the body still and asleep, `onGround` set.
    void standOn(const Transform& spawn);
    // Restores a destroyed or stuck aircraft in the air, where the caller has put it.
    void Respawn();
    // Gives the aircraft to the player (true) or to the autopilot (false).
    void ToggleControl(bool controlEnabled);
    void ForceStart();
    void ForceStop();
    // Destroys the aircraft and opens the failure screen.
    void Kill();
    void Damaged(float num);
    void EngineFailInit();
    void RefreshWeapon();
    void FireWeapon1();
    void StopFireWeapon1();
    // Flips the gear at any time and updates the HUD button.
    void ToggleWheel();
    // Flips the gear only in flight at or above minAirSpeed.
    void ToggleLandingGear();
    void ToggleLookBack();
    void PlaySkidAudio();
    void BoostStart() { boosterOn = true; }
    void BoostEnd() { boosterOn = false; }

    // The pitch seen by the contact rules: 0 level to 90 vertical, either sign.
    float pitchEstimate() const;

private:
    void shake(float magnitude, float duration);
    void setLandingButton();
    // The rotation of the body as Euler angles, each in [0, 360).
    void readRotation();
};

}  // namespace aero
