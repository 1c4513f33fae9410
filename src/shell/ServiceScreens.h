#pragma once
// The panels of the local platform services: the privacy-consent form and the rewarded-video card.
// Each installs itself as the services' presenter when it is created and stays hidden until asked.
//
// ConsentForm: the question with ACCEPT (`consentAccept`), DECLINE (`consentDecline`) and the
// privacy policy link (`consentPolicy`, opened with the system's browser). An answer is kept by the
// consent service and closes the form.
//
// RewardedVideoCard: a card counting down `seconds` (unscaled time) with a game tip. Run to its
// end it closes and earns the reward; its close button (`closeVideo`) closes it early, earning
// nothing. A second request while it is open is turned down (nothing is earned for it).

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class TextMesh;

class ConsentForm : public Component {
    AERO_COMPONENT(ConsentForm)
public:
    Ref<GameObject> panel;   // shown while the form is on screen
    std::string policyPage;  // the privacy policy's web page

    void fields(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;
    void show();
    void accept();
    void decline();
    void openPolicy();
};

class RewardedVideoCard : public Component {
    AERO_COMPONENT(RewardedVideoCard)
public:
    Ref<GameObject> panel;           // the card
    Ref<TextMesh> countdownText;     // "Reward in 5"
    Ref<TextMesh> tipText;           // the tip shown on this card
    std::vector<std::string> tips;   // one per card, in turn
    float seconds = 5.0f;            // how long the card runs
    float remaining = 0.0f;          // seconds left of the open card
    std::string placement;           // of the open card
    int nextTip = 0;

    void fields(FieldVisitor& v) override;
    void awake() override;
    void onDestroy() override;
    void update() override;
    bool isOpen() const;
    // Opens the card; `finished(true)` when it ran to its end, `finished(false)` when closed early.
    void open(const std::string& placementName, std::function<void(bool)> finished);
    void close();

    // The countdown's text for `remaining` seconds: 4.2 -> "Reward in 5", 0.3 -> "Reward in 1".
    static std::string countdownLabel(float remaining);

private:
    void finish(bool toTheEnd);
    std::function<void(bool)> finished_;
};

}  // namespace aero
