#pragma once
// The mission-completed screen. A completing mission gives it the stars earned, opens it and gives
// it the coins won. It waits 4 seconds while the camera watches the aircraft (or the mission's
// fly-through runs), then shows the result panel and reveals the stars one by one, a chime for each,
// with the coins won. Its "next" button leads back to the missions menu, after certain missions
// (once per installation) through the platform's in-app review prompt. A rating panel with its
// three steps is there for a port that wants to ask first; nothing opens it.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class TextMesh;

class MissionCompleted : public Component {
    AERO_COMPONENT(MissionCompleted)
public:
    static constexpr float StarDelay = 0.5f;
    static constexpr float kOpeningWait = 4.0f;

    Ref<GameObject> star1, star2, star3;                 // the three star pictures
    Ref<GameObject> display;                             // the result panel
    Ref<GameObject> rateObject;                          // the rating panel
    Ref<GameObject> enjoyConfirm, rateConfirm, rateEnd;  // its steps
    Ref<TextMesh> rewardText;
    Ref<TextMesh> savingNotice;  // shown only while progress is not being saved
    float timer = 0.0f;
    int numStarAppear = 0;  // the highest star to reveal
    int currentStar = 0;
    bool startCount = false;

    void fields(FieldVisitor& v) override;
    // The camera on the aircraft, and the opening wait.
    void update() override;

    // One star earned; the last call (the highest star) wins. The stars are hidden until revealed.
    void SetStar(int n);
    // Opens the screen with the result panel hidden and the opening wait started.
    void Init();
    // The coins won, as "+210".
    void SetReward(int value);

    // The result panel's "next": the review prompt after the missions that ask for it, the
    // missions menu otherwise.
    void ConfirmNextLevel();
    void EnjoyGame();
    void ConfirmRate();
    void CancelRate();
    // Sends "confirmComplete" to the main controller.
    void ReturnToMissionMenu();

    // Whether finishing this mission asks for a review (while none has been asked for).
    static bool asksForReview(int missionID);

private:
    // A chime and the next star, every StarDelay seconds, until the last one earned shows.
    Routine ShowStar();
    Routine StartRateFlow();
    void reveal(int star);

    bool reviewAnswered_ = false;  // the review service has answered the step asked
    int reviewError_ = 0;
};

}  // namespace aero
