#pragma once
// The mission-failed screen: the reason the flight ended, and the way on: retry from the mission's
// last saved point (offered only when the mission has one), restart or quit.
//
// Behind it the game stays in view: the camera draws back from where the flight ended and rises
// over it, looking down across the island toward the horizon, and circles the spot slowly while
// the screen is open (in real time, so a paused or sped-up game circles the same). It looks from
// behind the aircraft, or from the nearest side where no hill stands in the way, and holds still
// rather than circle into a hillside.

#include "platform/engine/GameObject.h"

namespace aero {

class Sprite;
class TextMesh;

class FailedScreenHandler : public Component {
    AERO_COMPONENT(FailedScreenHandler)
public:
    Ref<Sprite> retryButton;
    Ref<TextMesh> reasonText;
    float viewDistance = 240.0f;  // how far the camera draws back from the spot, horizontally
    float viewHeight = 95.0f;     // how high above the spot (or the ground below it) it rises
    float orbitSpeed = 4.0f;      // degrees a second around the spot
    float settleRate = 2.5f;      // per second: the share of the way to its place the camera closes

    // Where the flight ended, and the heading the camera looks along at it (degrees from north, as
    // the aircraft's yaw: 0 looks north from the south of the spot).
    Vec3 spot{0.0f};
    float bearing = 0.0f;

    void fields(FieldVisitor& v) override;
    // Shows the screen; the retry button only when the running mission can retry.
    void init();
    // The camera's draw back and circle, after every other frame work (the crash places it first).
    void lateUpdate() override;

    // The camera's place for a spot seen along a bearing: `distance` back from the spot against
    // the bearing and `height` above it. For example the spot (0, 10, 0) seen along bearing 0 at
    // 240 and 95 puts the camera at (0, 105, -240); along bearing 90 (looking east), at
    // (-240, 105, 0). The camera looks at a point above the spot, so the horizon shows.
    static Vec3 viewPoint(const Vec3& spot, float bearingDegrees, float distance, float height);

private:
    // The point above the spot the camera looks at.
    Vec3 lookPoint() const;
    // The camera's place along this bearing stands clear above the ground and sees the spot.
    bool clearView(float bearingDegrees) const;
};

}  // namespace aero
