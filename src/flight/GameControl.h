#pragma once
// The flight HUD, reached through Main::controls: throttle, speedometer and altimeter (through
// SpeedControl), armour pips, the coin counter, radio messages, warnings, the survival countdown,
// the buttons, and the parents of the radar blips and lock markers.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class ButtonSignal;
class CircleProgressbar;
class LockObject;
class RadarObject;
class SpeedControl;
class Sprite;
class TextMesh;

class GameControl : public Component {
    AERO_COMPONENT(GameControl)
public:
    static constexpr int kGearUpPicture = 112;
    static constexpr int kGearDownPicture = 113;
    static constexpr int kSpeedNormalPicture = 172;
    static constexpr int kSpeedFastPicture = 173;
    static constexpr int kArmorOnPicture = 208;
    static constexpr int kArmorOffPicture = 51;
    static constexpr const char* kPlaneLastSeen = "PLANE LAST SEEN BETWEEN";
    static constexpr const char* kPlaneLastSeenFollowUp = "FLAT TOP AND POINTY PEAK MOUNTAINS";
    static constexpr const char* kCollectTheStar = "COLLECT THE STAR";
    static constexpr const char* kCollectTheStarFollowUp = "RADAR WILL GUIDE YOU";

    Ref<SpeedControl> speedControl;
    Ref<TextMesh> speed0, speed1, speed2;  // speedometer scale labels
    std::vector<std::string> speedLabels;  // what the three labels show
    std::vector<Ref<Sprite>> armorIcon;    // entry 0 is the authored pip; the others are made at start
    Ref<GameObject> armor;                 // the armour row
    Ref<Sprite> coinSprite;
    Ref<TextMesh> coinText, addedCoinText;
    Color coinColor{1.0f}, coinTextColor{1.0f};
    int currentCoin = 0;
    float countTimer = 0.0f, addProgress = 0.0f;
    Ref<GameObject> radioObject;
    Ref<TextMesh> radioText;
    float radioDuration = 0.0f;
    Ref<GameObject> stallingWarning;
    Ref<GameObject> outboundWarning;
    Ref<GameObject> landingButton;
    // Picture that the landing-gear button shows (112 up, 113 down); the aircraft writes it and
    // the button's sprite follows it every frame.
    int landingButtonPicture = kGearDownPicture;
    Ref<Sprite> speedUpButton;
    Ref<GameObject> pauseButton;
    Ref<GameObject> weaponIndicator1;  // the ammunition ring (its CircleProgressbar)
    Ref<GameObject> manualTarget;      // the aiming marker
    Ref<ButtonSignal> actionButton;
    Ref<TextMesh> actionButtonText;
    Ref<GameObject> racePosObject;
    Ref<TextMesh> racePosText;
    Ref<GameObject> freeMissionComplete;
    Ref<TextMesh> freeMissionCompleteRewardTxt;
    float freeMissionDuration = 0.0f;
    Ref<GameObject> countdown;  // the time left to survive; hidden at each flight's start
    Ref<TextMesh> countdownText;
    Ref<Transform> radarAnchor;  // parent of the radar blips
    Ref<Transform> tempUI;       // parent of the lock markers and the flight's new blips

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;
    // After the lock markers have moved: their labels are laid out clear of one another and of the buttons.
    void lateUpdate() override;

    // Readies the HUD for a flight.
    void init();
    // Adds to the saved coin total and counts the shown total up to it.
    void addCoin(int num);
    // Shows a radio message in upper case for `duration` real seconds; an empty text is ignored.
    void updateRadioText(const std::string& text, float duration);
    LockObject* addLockObject(Transform* lockTarget, const std::string& name);
    RadarObject* addRadarObject(Transform* target, int icon);
    // Destroys the lock markers and radar blips (tempUI's children, then radarAnchor's), last first.
    void clearTempUI();
    void initFreeMissionComplete();
    void updateSpeedButton();
    // Shows the time left to survive; hideCountdown takes it off the HUD.
    void showCountdown(float secondsLeft);
    void hideCountdown();

    // The speedometer's dial: top = ceil(topAirSpeed / 35) * 35; labels at 2, 4 and 6 sevenths.
    struct SpeedScale {
        int top = 0;
        int labels[3] = {0, 0, 0};
    };
    static SpeedScale speedScale(float topAirSpeed);
    // Lit armour pips: armour * 10 / armorMax rounded half to even, at least 0.
    static int armorPips(float armor, float armorMax);
    // The countdown as minutes and seconds, "0:42": the seconds rounded up, so that it reads 0:00
    // only when the time is up; nothing below 0:00 and nothing above 99:59.
    static std::string countdownLabel(float secondsLeft);
};

}  // namespace aero
