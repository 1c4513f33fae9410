// The mission-completed screen: see MissionCompleted.h.

#include "missions/MissionCompleted.h"

#include <fmt/format.h>

#include "platform/engine/Serialize.h"
#include "platform/toolkit/TextMesh.h"

namespace aero {

AERO_REGISTER_COMPONENT(MissionCompleted)

namespace {
void show(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->SetActive(on);
}
}  // namespace

void MissionCompleted::fields(FieldVisitor& v) {
    v.field("star1", star1);
    v.field("star2", star2);
    v.field("star3", star3);
    v.field("display", display);
    v.field("rateObject", rateObject);
    v.field("rewardText", rewardText);
    v.field("timer", timer, Use::State);
    v.field("numStarAppear", numStarAppear, Use::State);
    v.field("currentStar", currentStar, Use::State);
    v.field("startCount", startCount, Use::State);
}

void MissionCompleted::SetStar(int n) {
    show(star1, false);
    show(star2, false);
    show(star3, false);
    numStarAppear = n;
    currentStar = 0;
}

void MissionCompleted::Init() {
    gameObject().SetActive(true);
    show(display, false);
    show(rateObject, false);
    timer = 0.0f;
    startCount = true;
}

void MissionCompleted::SetReward(int value) {
    if (rewardText) rewardText->setText(fmt::format("+{}", value));
}

}  // namespace aero
