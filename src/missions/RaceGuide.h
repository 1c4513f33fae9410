#pragma once
// The rings and posts of a race. A ring waits (shown only if it appears at the start) until it is
// made current; passed by the player while current it chimes, reports itself to the running
// mission, hides and hands its turn to the next ring. AI aircraft raise their progress counter on
// any ring they pass, never lowering it. The last ring shows the Race blip from the start and
// keeps it. A post is a ring that stands itself on the ground at the start when rayGround is set.

#include "missions/GuideHandler.h"

namespace aero {

class RadarObject;

class RaceGuide : public GuideHandler {
    AERO_COMPONENT(RaceGuide)
public:
    Ref<RaceGuide> nextGuide;  // empty on the last ring
    Ref<GameObject> display;   // the visible ring; the blip follows it
    int pos = 0;               // 1-based number of the ring in the race
    bool appearAtStart = false;
    bool needPass = false;  // current: counts when passed
    Ref<RadarObject> radarObject;
    bool rayGround = false;

    void fields(FieldVisitor& v) override;
    // The blip on the display, grey.
    void awake() override;
    void start() override;
    void init() override;
    void triggered() override;
    void triggeredEnemy(GameObject* aircraft) override;

protected:
    // The last ring's Race blip.
    void markLast();
    void showDisplay();
};

class RaceGuidePost : public RaceGuide {
    AERO_COMPONENT(RaceGuidePost)
public:
    Ref<Transform> anchor;  // the point of the post that touches the ground

    void fields(FieldVisitor& v) override;
    void start() override;
};

}  // namespace aero
