#pragma once
// The hangar screen, the 2D layer over the hangar backdrop: the scrollable row of aircraft buttons
// for the mission's set, the shown aircraft's seat count and two performance bars, and either the
// start button or the way to obtain the aircraft (a coin price, a special-mission requirement or a
// lottery button). It buys aircraft with coins; too few coins open the coin panel, whose close
// leads to the information panel and back. The back key closes the coin or information panel
// when one is open, and otherwise leaves the hangar for the screen that opened it.
//
// The row lives in row units: the holder's parent is scaled so that one unit is a fixed number of
// pixels, and it sits at the screen's left edge. "World x" of the anchor (a marker at the left
// edge) is measured in those units from the middle of the screen, so twice its size is the
// visible width of the row.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace aero {

class AircraftSelectButton;
class TextMesh;

class HangarUI : public Component {
    AERO_COMPONENT(HangarUI)
public:
    Ref<GameObject> startButton;
    Ref<GameObject> purchaseNormalButton;
    Ref<TextMesh> priceNormalText;
    Ref<GameObject> unlockPageButton;
    Ref<TextMesh> unlockPageText;
    Ref<GameObject> lotteryButton;
    Ref<Transform> anchor;    // the screen-edge marker
    Ref<Transform> selected;  // the marker behind the selected aircraft button
    Ref<Transform> speedBar, handleBar;
    Ref<TextMesh> seatTxt;
    Ref<AircraftSelectButton> aircraftButton;  // the button template
    Ref<Transform> aircraftButtonHolder;       // the row that scrolls
    Ref<Transform> temp;                       // the container of the buttons
    float rightLimit = 0.0f;                   // width of the row
    Ref<GameObject> hangarObject;              // the main hangar panel
    Ref<GameObject> coinTab;                   // shown when the coins do not reach a price
    Ref<GameObject> infoTab;                   // shown after the coin panel is closed
    Ref<GameObject> wifiText;                  // shown for a stunt-mode mission only
    float slideSpeed = 0.0f;
    float anchorX = 0.0f;
    bool canScroll = false;

    static inline Ref<HangarUI> instance;

    void fields(FieldVisitor& v) override;
    void awake() override;
    void start() override;
    // The bars, the row's scrolling and the back key.
    void update() override;

    void updateScreen();
    // updateScreen one frame later.
    void DelayedUpdateScreen();
    void updateScroll();
    void purchaseNormal();
    void showHanggarUI();
    void closeCoinTab();
    void closeInfo();
    // The back key: see above.
    void back();

    // The anchor's x from the middle of the screen, in row units.
    float anchorWorldX() const;

private:
    Routine delayedUpdate();
    void updateBars(float dt);
    void scrollRow(float dt);
};

}  // namespace aero
