#pragma once
// The mission-completed screen. This holds what a completing mission calls: the stars earned, the
// opening of the screen and the coins won. The timed reveal of the stars, the buttons and the
// rating panel come with the result screens.

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class TextMesh;

class MissionCompleted : public Component {
    AERO_COMPONENT(MissionCompleted)
public:
    static constexpr float StarDelay = 0.5f;

    Ref<GameObject> star1, star2, star3;  // the three star pictures
    Ref<GameObject> display;              // the result panel
    Ref<GameObject> rateObject;           // the rating panel
    Ref<TextMesh> rewardText;
    float timer = 0.0f;
    int numStarAppear = 0;  // the highest star to reveal
    int currentStar = 0;
    bool startCount = false;

    void fields(FieldVisitor& v) override;

    // One star earned; the last call (the highest star) wins. The stars are hidden until revealed.
    void SetStar(int n);
    // Opens the screen with the result panel hidden and the opening wait started.
    void Init();
    // The coins won, as "+210".
    void SetReward(int value);
};

}  // namespace aero
