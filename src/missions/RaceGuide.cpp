// The race rings and posts: see RaceGuide.h.

#include "missions/RaceGuide.h"

#include <algorithm>

#include "combat/EnemyMover.h"
#include "core/Shared.h"
#include "flight/GameControl.h"
#include "flight/RadarObject.h"
#include "missions/MissionObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/physics/Physics.h"

namespace aero {

AERO_REGISTER_COMPONENT(RaceGuide)
AERO_REGISTER_COMPONENT(RaceGuidePost)

void RaceGuide::fields(FieldVisitor& v) {
    GuideHandler::fields(v);
    v.field("nextGuide", nextGuide);
    v.field("display", display);
    v.field("pos", pos);
    v.field("appearAtStart", appearAtStart);
    v.field("needPass", needPass);
    v.field("radarObject", radarObject, Use::State);
    v.field("rayGround", rayGround);
}

void RaceGuide::awake() {
    GameControl* hud = shared::hud();
    Transform* target = display ? &display->transform() : &transform();
    // Created here so that markLast(), called from start(), finds the blip. Without a HUD there is
    // none, which is why the other methods test radarObject.
    if (hud) radarObject = hud->addRadarObject(target, RadarObject::pointGrey);
}

void RaceGuide::markLast() {
    if (nextGuide || !radarObject) return;
    radarObject->spriteID = RadarObject::Race;
    radarObject->updateSprite();
}

void RaceGuide::showDisplay() {
    // needPass counts too, so a ring made current before its own start() runs is not hidden again.
    if (display) display->SetActive(needPass || appearAtStart);
}

void RaceGuide::start() {
    markLast();
    showDisplay();
}

void RaceGuide::init() {
    // The last ring is left out so that it keeps its Race blip.
    if (nextGuide && radarObject) {
        radarObject->spriteID = RadarObject::PointGreen;
        radarObject->updateSprite();
        radarObject->important = true;
    }
    needPass = true;
    if (display) display->SetActive(true);
    GuideHandler::init();
}

void RaceGuide::triggered() {
    if (!needPass) return;
    shared::playCheckpointSound();
    if (MissionObject* mission = shared::runningMission()) mission->collectObjective(&gameObject());
    if (display) display->SetActive(false);
    // Cleared before the next ring is made current, so flying through this one again neither
    // chimes nor collects twice.
    needPass = false;
    if (nextGuide) {
        if (radarObject) destroy(&radarObject->gameObject());
        nextGuide->init();
    }
}

void RaceGuide::triggeredEnemy(GameObject* aircraft) {
    // An aircraft on 5 that crosses ring 3 stays on 5; ring 6 raises it to 6. An object without an
    // EnemyMover is ignored.
    if (EnemyMover* mover = aircraft ? aircraft->GetComponent<EnemyMover>() : nullptr)
        mover->intValue = std::max(mover->intValue, pos);
}

void RaceGuidePost::fields(FieldVisitor& v) {
    RaceGuide::fields(v);
    v.field("anchor", anchor);
}

void RaceGuidePost::start() {
    markLast();
    RaycastHit hit;
    if (rayGround && Physics::raycast(transform().position(), Vec3(0.0f, -1.0f, 0.0f), Physics::kInfinity,
                                      Physics::kDefaultRaycastLayers, &hit)) {
        // The offset puts the anchor, not the post's origin, on the ground: an anchor at local y
        // -2 under scale 3 gives -6, so a hit at height 10 puts the origin at 16. This holds for
        // an unrotated post whose anchor is its direct child.
        const Vec3 offset = anchor ? anchor->localPosition * transform().lossyScale() : Vec3(0.0f);
        transform().setPosition(hit.point - offset);
    }
    showDisplay();
}

}  // namespace aero
