#pragma once
// The sky controller on the object that carries the scene's directional light: the day-night cycle.
//
// Guarantees
// - One float, timeOfTheDay, runs 0..1 at timeStep day fractions per (real) second, also while the
//   flight is paused; past 1 it becomes 0. init() (called by every mission start, after it copied its
//   time and speed here) puts the palettes on the step that time falls in.
// - The day is N equal palette steps (N = size of `lights`); inside step i the five colours blend
//   from entry i to entry i + 1 (wrapping to 0), and at the step's end they jump to the next pair
//   (that frame shows no change).
// - At the end of every frame, once every camera owner has moved the main camera, the light, the
//   sun and moon discs, the flare and the sky dome are placed around the camera as it will be drawn.
//   Without a camera only the clock and the colours run.
// - timeOfDay() and isNight() are the plain reading other scenery uses (lamps, lit windows).
//
// Failures
// - Palettes of different lengths are read modulo their own length; an empty palette is left alone.
// - Without `light`, `sky`, `sun`, `moon` or `flare` the missing part is skipped.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/RenderSystem.h"

namespace aero {

class Camera;
class Light;
class Material;
class Renderer;

class SunHandler : public Component, public CameraFollower {
    AERO_COMPONENT(SunHandler)
public:
    ~SunHandler() override;

    // A flight without a mission starts at a mission's default time of day, with the clock stopped.
    float timeOfTheDay = 0.3f;  // 0..1; 0 and 1 are the same moment
    float timeStep = 0.0f;      // day fractions per second; 0 stops the clock
    std::vector<Vec3> skies;          // fog colour per palette step
    std::vector<Vec3> lights;         // directional light colour per step; its size is N
    std::vector<Vec3> ambients;       // ambient light per step
    std::vector<Vec3> daySkyColor;    // tint of the day sky per step
    std::vector<Vec3> nightSkyColor;  // tint of the night sky (the stars) per step
    Ref<GameObject> shootingStar;     // template carrying a ShootingStarScript
    Ref<Transform> sky;               // the dome that follows the camera
    // Elevation of the discs as a fraction of a half turn, sampled evenly over the day (the first
    // sample at 0, the last at 1); see curve().
    std::vector<float> sunPosition, moonPosition;
    Ref<Transform> sun, moon, flare;
    Ref<Transform> horizon;  // the camera's horizon reference: the dome sinks with height over it
    // The renderers whose material "_Color" is tinted by daySkyColor and nightSkyColor. The night
    // sky is shown only while its tint is not black.
    Ref<Renderer> daySky, nightSky;
    // The camera that draws the dome (the sky layer) before the main camera draws the world over
    // it; it takes the main camera's place, lens and viewport every frame. While it draws, the
    // main camera clears depth only; without it (or once this sky is off) the main camera clears
    // to the fog colour itself.
    Ref<Camera> skyCamera;

    Ref<Light> light;  // runtime: the light on this object
    float lightDuration = 1.0f;
    float lightElapsed = 0.0f;
    Vec3 currentSky{0.0f}, targetSky{0.0f}, currentLight{0.0f}, targetLight{0.0f};
    Vec3 currentAmbient{0.0f}, targetAmbient{0.0f}, currentDaySky{0.0f}, targetDaySky{0.0f};
    Vec3 currentNightSky{0.0f}, targetNightSky{0.0f};
    int currentTargetLightID = 0;

    void fields(FieldVisitor& v) override;
    void start() override;  // init() with the authored time, for a flight without a mission
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void followCameras() override;

    void init();

    // The time of day, 0..1, and whether the lamps of the night are lit (0.63 to 0.95 inclusive).
    float timeOfDay() const { return timeOfTheDay; }
    bool isNight() const { return isNightAt(timeOfTheDay); }
    static bool isNightAt(float t) { return t >= 0.63f && t <= 0.95f; }

    // --- The rules, over plain values.

    // Where the directional light stands at time t (it then looks at the camera):
    // (40000 cos 2πt, -4000 + 40000 |sin 2πt|, 0). t = 0: (40000, -4000, 0), on the horizon;
    // t = 0.25: (0, 36000, 0), overhead; t = 0.5: (-40000, -4000, 0).
    static Vec3 lightPosition(float t);
    // A disc's offset from the camera for an elevation e (fraction of a half turn):
    // (3 cos eπ, 3 sin eπ, 0). e = 0: (3, 0, 0); e = 0.5: (0, 3, 0); e = 1.5: (0, -3, 0).
    static Vec3 discOffset(float elevation);
    // The dome's height over the camera: clamp(10 - (cameraY - horizonY) / 1000, -3, 10).
    // At the horizon height 10; 5000 above it 5; 20000 above it -3.
    static float domeLift(float cameraY, float horizonY);
    // The step a time falls in with n steps, and the time already spent in it:
    // n = 4, t = 0.3: step 1, 0.05 spent (blend 0.2).
    struct Step {
        int id;
        float elapsed;
    };
    static Step stepAt(float t, int n);
    // An evenly sampled curve at t in 0..1, linear between samples, held outside:
    // {0, 1, 0} at 0.25 is 0.5. Empty: 0.
    static float curve(const std::vector<float>& samples, float t);

private:
    void setPalettes();
    void updateScene();
    void spawnShootingStar(const Vec3& cameraPosition);
    bool stepped_ = false;  // this frame moved to the next palette step
};

// A shooting star: falls through the dome and spins, sideways at its own speed; gone at local
// height -60.
class ShootingStarScript : public Component {
    AERO_COMPONENT(ShootingStarScript)
public:
    float vertSpeed = 0.0f;
    Vec3 horiSpeed{0.0f};

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
};

}  // namespace aero
