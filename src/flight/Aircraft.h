#pragma once
// The component that flies: one class for every airplane and for the sky-diver. An arcade model:
// the body never tumbles. Every physics step its rotation is set to a stored heading and its
// velocity is written from a scalar speed along the nose, plus a few vertical corrections. Pitch
// and bank are drawn on two transforms inside the aircraft (`model` the pitch, `subModel` the bank).
//
// Every frame: pilot input to pitch, turn rate and bank; heading, stall and ceiling; the drawn
// attitude; the flying-area bounds. Every physics step: target speed from throttle and pitch, the
// speed, the body's velocity. Contacts decide touchdowns, scrapes and crashes; damage destroys.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class AircraftControl;
class AudioSource;
class GameControl;
class LandingArea;
class ParticleSystem;
class Rigidbody;
class FittedWeapon;

class Aircraft : public Component {
    AERO_COMPONENT(Aircraft)
public:
    // --- Shared by all aircraft.
    static inline float invert = 1.0f;  // pitch-input sign: 1 normal, -1 inverted
    // The flying area, written by the game handler before the first frame of a flight.
    static inline float maxHeight = 0.0f;
    static inline float maxX = 0.0f, maxZ = 0.0f, minX = 0.0f, minZ = 0.0f;
    static inline float battleTimer = 0.0f;      // seconds of battle music left; negative when none plays
    static inline Ref<Aircraft> activeAircraft;  // the aircraft the player controls now
    static constexpr float DeadZone = 0.025f;    // input dead zone of the turn tilt and the pitch
    static constexpr float kStallDuration = 6.2831855f;  // seconds of a ceiling stall (2 pi)
    static constexpr float kTakeOffSpeed = 25.0f;        // rolling speed that counts toward lift-off
    static constexpr const char* kCrashReason = "Your plane has crashed";

    // Starts the battle music unless it is still playing, and keeps it on for 25 seconds.
    static void InBattleMode();

    // --- Authored per aircraft.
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
    float turnSpeedAirAngleMax = 7.0f;
    float horizontalAngleAirPerSecond = 3.0f;
    float turnSpeedGroundAngleMax = 1.0f;
    float horizontalAngleGroundPerSecond = 1.0f;
    float turnRollAngleAirMax = 50.0f;
    float turnRollAngleGroundMax = 20.0f;
    float verticalSpeed = 180.0f;
    float upAngleMax = 45.0f;
    float downAngleMax = 45.0f;
    float airAcceleration = 2.0f;
    float airDeceleration = 2.0f;
    float boostPower = 2.0f;
    float minAirSpeed = 2.0f;
    float topAirSpeed = 15.0f;
    float groundAccelTakeOff = 3.0f;
    float groundAcceleration = 1.0f;
    float groundDeceleration = 1.0f;
    float minGroundSpeed = 0.7f;
    float topGroundSpeed = 2.0f;
    float armorMax = 100.0f;
    float landingAngle = 15.0f;
    int seats = 2;
    bool landOnWater = false;
    bool landingHelper = true;
    bool skyDiver = false;
    bool hangarMode = false;
    bool fixedWheel = true;
    Ref<ParticleSystem> smoke;                 // damage smoke
    Ref<AudioSource> engineAudio;              // looping engine sound
    Ref<ParticleSystem> explodeParticle;       // explosion effect template
    Ref<GameObject> explodeObject;             // debris trigger handed to the main controller
    std::vector<Ref<GameObject>> destroyAble;  // removed in reduced-detail mode
    int groundHeightRaycast = 0;               // layer mask of the ground ray
    float barrelRollValue = 0.0f;
    float backFlipValue = 0.0f;
    float boosterBoostTimer = 0.0f;

    // --- Runtime state.
    float armor = 100.0f;
    float speed = 0.0f;
    float speedMultiplier = 1.0f;
    float verticalAngle = 0.0f;    // drawn pitch, degrees, positive nose down
    float horizontalSpeed = 0.0f;  // turn rate, degrees of heading per target frame (1/120 s), positive right
    float rollAngle = 0.0f;        // bank, degrees, positive right wing down
    float groundHeight = 0.0f;     // wheels above whatever the ground ray hit last
    float recoverTime = 0.0f;      // while positive, speed control and levelling are suspended
    float stallTimer = 0.0f;       // while positive the aircraft stalls
    float groundTakeOff = 0.0f;    // seconds rolled continuously at 25 or faster
    float groundTimer = 0.0f;      // grace time before a wheel-borne aircraft counts as airborne
    float controlAlter = 0.0f;     // 0 to 1 ramp fading the pilot input in
    float skidDelay = 0.0f;
    float inputY = 0.0f;  // smoothed pitch input
    bool onGround = false;
    bool wheelIsDown = false;
    bool boosterOn = false;
    bool enableControl = true;
    bool engineFail = false;
    bool almostOutBound = false;
    bool haveWeapon = false;
    Ref<FittedWeapon> weapon1;
    Ref<LandingArea> currentLandArea;  // landing area of the last valid touchdown
    Ref<Rigidbody> rBody;
    Vec3 rotationEuler{0.0f};                // the body's rotation as Euler degrees; y is the heading
    Quat groundRot{1.0f, 0.0f, 0.0f, 0.0f};  // the bank transform's rest attitude on the ground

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
    // The HUD throttle, 0 when there is no HUD.
    static float throttle();

private:
    void shake(float magnitude, float duration);
    void setLandingButton();
    // The rotation of the body as Euler angles, each in [0, 360).
    void readRotation();
};

}  // namespace aero
