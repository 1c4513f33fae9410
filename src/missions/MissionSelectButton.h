#pragma once
// One mission button of the missions menu: its preview picture, title, the stars earned and the
// coins the next completion pays, or, while the player has too few stars, the stars it needs (the
// first star object is then the lock picture). A free-flight button shows the total time flown in
// it instead of a reward. A special mission's button carries its badge, as the locked pages and the
// hangar name the special missions they wait for. A stunt-mode button keeps what it was authored
// with and opens after a rewarded video. Its toolkit button calls the operation "missionSelected".

#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class MissionObject;
class MissionsMenu;
class Sprite;
class TextMesh;

class MissionSelectButton : public Component {
    AERO_COMPONENT(MissionSelectButton)
public:
    Ref<MissionsMenu> menu;
    Ref<MissionObject> mission;  // the mission template
    int starNeeded = 0;          // stars needed to choose it; 0: none
    Ref<TextMesh> titleText, rewardText, starNeededText;
    std::string shownReward;  // what rewardText reads since the last init
    Ref<Sprite> levelPreview;
    Ref<GameObject> star1, star2, star3;
    Ref<GameObject> specialBadge;  // shown on a special mission's button

    void fields(FieldVisitor& v) override;
    // Shows the mission's preview picture.
    void start() override;
    // Refreshes the button from the saved progress; the menu calls it when it opens.
    void init();
    // The button was pressed.
    void missionSelected();

    // "+" and the coins of the next completion: star 1's reward (a tenth of it, rounded down, once
    // star 1 is earned) plus star 2's and star 3's.
    static std::string rewardLabel(const MissionObject& m, bool star1Earned);
    // "Total Flight Time: " and mm:ss of a free flight's stored value (minus the seconds flown).
    static std::string flightTimeLabel(int storedStar1);

private:
    void choose();
};

}  // namespace aero
