#pragma once
// The missions menu: a row of pages of mission buttons that slides sideways, turned by a swipe, by
// the page arrows or (on the desktop) by the arrow and page keys. Later pages open with completed
// special missions; the next-to-last page opens with stars; the last page is the "Coming Soon"
// page. A chosen mission shows the confirm screen with its title, its three star rewards, the
// stars already earned, its description and its preview picture; its go-on button leads to the
// hangar. Free flight and stunt mode skip the confirm screen. For a second after a swipe the
// mission buttons take no press, so the tap that follows a swipe selects nothing. The back key
// closes the confirm screen, or goes back to the main menu.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/toolkit/SwipeRecognizer.h"

namespace aero {

class MissionSelectButton;
class Sprite;
class TextMesh;

class MissionsMenu : public Component {
    AERO_COMPONENT(MissionsMenu)
public:
    static constexpr int kStarsPerPage = 5;     // the star page p opens with p x 5 stars
    static constexpr float kPressPause = 1.0f;  // seconds without presses after a swipe

    std::vector<Ref<MissionSelectButton>> buttons;  // every mission button of every page
    std::vector<std::string> pageTitle;             // the title of each page
    std::vector<Ref<Transform>> pages;              // in order
    Ref<Transform> anchor;                          // its |x| is half the page spacing
    Ref<Transform> anchorPointer, pointer;          // the page marker's rest and the marker
    Ref<Transform> pageTransform;                   // parent of the pages; slides to the page shown
    Ref<GameObject> pageLock;                       // the lock panel over a locked page
    Ref<TextMesh> titleText, lockText, specialText;
    Ref<GameObject> missionSelect, confirmScreen;  // the page view and the confirm screen
    Ref<TextMesh> missionTitle, missionRewardStar1, missionRewardStar2, missionRewardStar3, missionDesc;
    Ref<GameObject> tickStar1, tickStar2, tickStar3;  // stars already earned, on the confirm screen
    Ref<GameObject> prevButton, nextButton;
    Ref<GameObject> tutorial2Guide;  // shown until the radar tutorial is done
    Ref<Sprite> previewSprite;       // the confirm screen's picture
    Vec3 pageTarget{0.0f}, pointerTarget{0.0f};
    int page = 0;
    float disablePressTimer = 0.0f;  // mission buttons take no press while above 0

    void fields(FieldVisitor& v) override;
    void start() override;
    void update() override;

    // Opens the menu on the page view (the main controller's way in).
    void init();
    // Shows page `page`: arrows, lock panel and its texts, where the row and the marker head, title.
    void updatePage();
    // The page arrows and the confirm screen's back; the arrows only while the page view is shown.
    void prevPage();
    void nextPage();
    void closeConfirm();
    // After a mission button made its mission the chosen one: the hangar for free flight and
    // stunt mode, the confirm screen for every other mission.
    void showConfirmScreen();
    // Feeds this frame's touches to the swipe recogniser, once a frame however often it is asked:
    // a mission button asks before it takes a press, so a swipe of this very frame blocks it.
    void updateTouches();

    // What the lock panel says over page p of `pages`, and whether it is shown, for `stars` and
    // `specials` earned (titles: the pages' titles).
    struct Lock {
        bool shown = false;
        std::string lockText, specialText;
    };
    static Lock lockFor(int p, const std::vector<std::string>& titles, int stars, int specials);

private:
    void turn(int step);
    struct Live {
        SwipeRecognizer swipe;
        long fedFrame = -1;
    };
    Fresh<Live> live_;
};

}  // namespace aero
