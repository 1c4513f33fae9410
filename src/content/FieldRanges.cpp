// What the authored values of the game's components must be, checked as the content files are read
// (see platform/engine/FieldCheck.h): the aircraft's tuning, the flying area, the sounds' volumes,
// the landing areas and the HUD's parts. The engine's own components check theirs beside their field
// lists. The ranges are wide — a tuner may try far more than the catalogue does — but keep every
// value finite in flight and every count within what a load affords.

#include "core/AudioManager.h"
#include "flight/Aircraft.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/SpeedControl.h"
#include "missions/AreaData.h"
#include "platform/engine/FieldCheck.h"
#include "shell/GameHandler.h"
#include "shell/MainLoader.h"
#include "shell/Preloader.h"
#include "shell/ServiceScreens.h"
#include "ui/CircleProgressbar.h"
#include "ui/UiAnimations.h"

namespace aero {

// Speeds and accelerations in units a second up to 1000 (the fastest aircraft flies at 140); angles
// in degrees up to a half turn; armour up to a million points; seats up to a thousand.
AERO_CHECK_FIELDS(Aircraft, [](const Aircraft& a, const FieldCheck& k) {
    k.range("bias", a.bias, 0.0f, 1.0f);
    for (const auto& [name, v] :
         {std::pair{"turnSpeedAirAngleMax", a.turnSpeedAirAngleMax},
          std::pair{"horizontalAngleAirPerSecond", a.horizontalAngleAirPerSecond},
          std::pair{"turnSpeedGroundAngleMax", a.turnSpeedGroundAngleMax},
          std::pair{"horizontalAngleGroundPerSecond", a.horizontalAngleGroundPerSecond},
          std::pair{"turnRollAngleAirMax", a.turnRollAngleAirMax},
          std::pair{"turnRollAngleGroundMax", a.turnRollAngleGroundMax},
          std::pair{"upAngleMax", a.upAngleMax}, std::pair{"downAngleMax", a.downAngleMax},
          std::pair{"landingAngle", a.landingAngle}})
        k.range(name, v, 0.0f, 180.0f);
    for (const auto& [name, v] :
         {std::pair{"verticalSpeed", a.verticalSpeed}, std::pair{"airAcceleration", a.airAcceleration},
          std::pair{"airDeceleration", a.airDeceleration}, std::pair{"boostPower", a.boostPower},
          std::pair{"minAirSpeed", a.minAirSpeed}, std::pair{"topAirSpeed", a.topAirSpeed},
          std::pair{"groundAccelTakeOff", a.groundAccelTakeOff},
          std::pair{"groundAcceleration", a.groundAcceleration},
          std::pair{"groundDeceleration", a.groundDeceleration},
          std::pair{"minGroundSpeed", a.minGroundSpeed}, std::pair{"topGroundSpeed", a.topGroundSpeed}})
        k.range(name, v, 0.0f, 1000.0f);
    k.ordered("minAirSpeed", a.minAirSpeed, "topAirSpeed", a.topAirSpeed);
    k.ordered("minGroundSpeed", a.minGroundSpeed, "topGroundSpeed", a.topGroundSpeed);
    k.positive("armorMax", a.armorMax, 1e6f);
    k.range("seats", a.seats, 0, 1000);
    for (const auto& [name, v] :
         {std::pair{"barrelRollValue", a.barrelRollValue}, std::pair{"backFlipValue", a.backFlipValue},
          std::pair{"boosterBoostTimer", a.boosterBoostTimer}})
        k.range(name, v, -1e4f, 1e4f);
})

// The flying area: a ceiling up to 100 km, its corners within the world's reach, A below B.
AERO_CHECK_FIELDS(GameHandler, [](const GameHandler& h, const FieldCheck& k) {
    k.positive("maxHeight", h.maxHeight, 1e5f);
    k.range("pointA", h.pointA, -1e6f, 1e6f);
    k.range("pointB", h.pointB, -1e6f, 1e6f);
})

// The boot's pauses and the services' card: seconds within a minute, so that a start never hangs.
AERO_CHECK_FIELDS(MainLoader, [](const MainLoader& l, const FieldCheck& k) {
    for (const auto& [name, v] :
         {std::pair{"audioWait", l.audioWait}, std::pair{"UIWait", l.UIWait},
          std::pair{"gameHandlerWait", l.gameHandlerWait}, std::pair{"cameraWait", l.cameraWait},
          std::pair{"hangarWait", l.hangarWait}, std::pair{"mainWait", l.mainWait},
          std::pair{"activationWait", l.activationWait}})
        k.range(name, v, 0.0f, 60.0f);
})

AERO_CHECK_FIELDS(PreloaderScript, [](const PreloaderScript& p, const FieldCheck& k) {
    k.range("fadeTimer", p.fadeTimer, 0.0f, 60.0f);
    k.range("riseSpeed", p.riseSpeed, -10000.0f, 10000.0f);
})

AERO_CHECK_FIELDS(RewardedVideoCard, [](const RewardedVideoCard& c, const FieldCheck& k) {
    k.range("seconds", c.seconds, 0.0f, 60.0f);
})

AERO_CHECK_FIELDS(AudioManager, [](const AudioManager& a, const FieldCheck& k) {
    k.range("musicVolume", a.musicVolume, 0.0f, 1.0f);
    k.range("musicMasterVol", a.musicMasterVol, 0.0f, 1.0f);
    k.range("sfxMasterVol", a.sfxMasterVol, 0.0f, 1.0f);
})

// The free-mission kinds, 0 (None) to 3 (Emergency).
AERO_CHECK_FIELDS(LandingArea, [](const LandingArea& l, const FieldCheck& k) {
    for (int kind : l.missionTypeList) k.range("missionTypeList", kind, 0, 3);
    k.range("missionType", l.missionType, 0, 3);
})

AERO_CHECK_FIELDS(AreaData,
                  [](const AreaData& a, const FieldCheck& k) { k.positive("radius", a.radius, 1e5f); })

AERO_CHECK_FIELDS(GameControl, [](const GameControl& g, const FieldCheck& k) {
    k.range("radioDuration", g.radioDuration, 0.0f, 1e4f);
    k.range("freeMissionDuration", g.freeMissionDuration, 0.0f, 1e4f);
    k.range("landingButtonPicture", g.landingButtonPicture, -1, 1000000);
})

AERO_CHECK_FIELDS(SpeedControl, [](const SpeedControl& s, const FieldCheck& k) {
    k.range("value", s.value, 0.0f, 1.0f);
    k.range("speedoTopSpeed", s.speedoTopSpeed, 0.0f, 1e4f);
})

// A gradient of stops at growing times from 0 to 1, four numbers (r, g, b, a) a stop.
AERO_CHECK_FIELDS(CircleProgressbar, [](const CircleProgressbar& c, const FieldCheck& k) {
    if (c.color.colors.size() != c.color.times.size())
        k.fail("colorStops", "expected four numbers (r, g, b, a) for each of colorTimes");
    for (std::size_t i = 0; i < c.color.times.size(); ++i) {
        k.range("colorTimes", c.color.times[i], i ? c.color.times[i - 1] : 0.0f, 1.0f);
        k.range("colorStops", c.color.colors[i], 0.0f, 1.0f);
    }
    k.range("progress", c.progress, 0.0f, 1.0f);
})

AERO_CHECK_FIELDS(AnimDelay,
                  [](const AnimDelay& a, const FieldCheck& k) { k.range("delay", a.delay, 0.0f, 1e4f); })

AERO_CHECK_FIELDS(BounceAnim, [](const BounceAnim& b, const FieldCheck& k) {
    k.range("distance", b.distance, -1e5f, 1e5f);
    k.range("speed", b.speed, -1e3f, 1e3f);
})

AERO_CHECK_FIELDS(ScalePulsate, [](const ScalePulsate& s, const FieldCheck& k) {
    k.range("value", s.value, -100.0f, 100.0f);
    k.range("speed", s.speed, -1e3f, 1e3f);
})

AERO_CHECK_FIELDS(SpriteRotate,
                  [](const SpriteRotate& s, const FieldCheck& k) { k.range("speed", s.speed, -1e5f, 1e5f); })

AERO_CHECK_FIELDS(TextFade, [](const TextFade& t, const FieldCheck& k) {
    k.range("waitDuration", t.waitDuration, 0.0f, 1e4f);
    k.range("fadeDuration", t.fadeDuration, 0.0f, 1e4f);
})

}  // namespace aero
