#pragma once
// Where the HUD shows the way to an objective (a checkpoint ring, a landing area, a target), as pure
// functions over plain values: the camera's place, turn and field of view, the screen's size in
// pixels and the margin the cue keeps from its edges, and world positions. No scene is read, so the
// lock marker and anyone steering by what the HUD shows (a test pilot at the keyboard) get the
// same answer.
//
// Screen points are in pixels from the lower left corner, x right, y up. The camera follows the
// engine's conventions: it looks along its forward (+z), x right, y up; the field of view is
// vertical, in degrees.
//
// objectiveCue: the marker sits over the target while the target is on the screen, held inside the
// margin so that it is never cut at the edge. Otherwise it sits on the margin's rectangle where the
// line from the screen's middle toward the target meets it, and an arrow there points toward the
// target. A target behind the camera is shown on the side where it lies, never mirrored across the
// screen as a plain projection would: behind and to the left is at the left edge, behind and above
// at the top, straight behind at the bottom.
//
// Worked examples on a 1280 x 720 screen, a 60 degree field of view, a margin of 40 and the camera
// at the origin looking along +z (so the inner rectangle is x 40..1240, y 40..680):
//   target (0, 0, 1000)       ahead:            place (640, 360), on screen, arrow 90 (up the screen)
//   target (0, 300, 1000)     above, in view:   place (640, 547.1), on screen, arrow 90
//   target (1000, 0, 1000)    45 degrees right: drawn at x 1263.5, held at (1240, 360), on screen
//   target (-1000, 0, 100)    far left:         place (40, 360), off screen, arrow 180
//   target (0, 1000, 1000)    above:            place (640, 680), off screen, arrow 90
//   target (0, -1000, 1000)   below:            place (640, 40), off screen, arrow -90
//   target (0, 0, -1000)      straight behind:  place (640, 40), off screen, arrow -90
//   target (300, 0, -1000)    behind, right:    place (1240, 360), off screen, arrow 0
// The distance is the aircraft's straight-line distance to the target and the height difference
// is target y - aircraft y: a ring at y 750 seen from an aircraft at y 505 gives +245 ("above").
//
// screenSegment: a world segment as the camera draws it, cut at the camera's near side and at the
// screen's edges, for lines the HUD draws over the world (the runway's centre line of a landing
// area). A segment wholly behind the camera or off the screen is not visible.

#include "platform/engine/Fields.h"

namespace aero {

// The world camera and the screen it draws into.
struct CueView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    Vec2 screenSize{1280.0f, 720.0f};
    float margin = 0.0f;  // kept between the marker's place and each edge of the screen
};

struct ObjectiveCue {
    Vec2 place{0.0f};       // where the marker goes: inside the screen by the margin
    bool onScreen = false;  // the target itself is in front of the camera and within the screen
    // Degrees anticlockwise from the screen's right, from the screen's middle toward the target:
    // 0 right, 90 up, 180 left, -90 down (a target within half a pixel of the middle 90, one
    // straight behind -90).
    float arrowAngle = 0.0f;
    float distance = 0.0f;          // from the aircraft to the target
    float heightDifference = 0.0f;  // target y - aircraft y: positive when the target is above
};

// `target` is where the target is and where it is drawn.
ObjectiveCue objectiveCue(const CueView& view, const Vec3& target, const Vec3& aircraft);
// The same for a target drawn elsewhere than it is (a curved world draws the far ground lower):
// the screen place follows `drawnAt`, the distance and the height `target`.
ObjectiveCue objectiveCue(const CueView& view, const Vec3& target, const Vec3& aircraft, const Vec3& drawnAt);

struct ScreenSegment {
    bool visible = false;
    Vec2 from{0.0f}, to{0.0f};  // pixels, within the screen
};

ScreenSegment screenSegment(const CueView& view, const Vec3& from, const Vec3& to);

}  // namespace aero
