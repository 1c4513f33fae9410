// One button of the hangar's aircraft row: see AircraftSelectButton.h.

#include "hangar/AircraftSelectButton.h"

#include "core/Shared.h"
#include "hangar/HangarHandler.h"
#include "hangar/HangarUI.h"
#include "hangar/ShopItem.h"
#include "missions/MissionObject.h"
#include "platform/engine/Serialize.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Sprite.h"

namespace aero {

AERO_REGISTER_COMPONENT(AircraftSelectButton)
AERO_UI_OPERATION(AircraftSelectButton, selected)

void AircraftSelectButton::fields(FieldVisitor& v) {
    v.field("shopItem", shopItem);
    v.field("bg", bg);
    v.field("recommendedTag", recommendedTag);
    v.field("ownedTag", ownedTag);
}

void AircraftSelectButton::start() {
    if (!shopItem) return;
    if (bg) bg->spriteId = shopItem->spriteID;
    const HangarHandler* hangar = shared::hangar();
    const MissionObject* mission = hangar && hangar->wholeCatalogue ? nullptr : shared::missionTemplate();
    if (recommendedTag)
        recommendedTag->gameObject().SetActive(mission && mission->recommended == shopItem->itemID);
    refresh();
}

// HangarUI::updateScreen calls this for the current row after GameData::load, so a purchase shows
// on its button without rebuilding the row.
void AircraftSelectButton::refresh() {
    if (!ownedTag || !shopItem) return;
    ownedTag->gameObject().SetActive(shopItem->unlocked ||
                                     shopItem->unlockMethod == ShopItem::unlockType::AlwaysAvailable);
}

void AircraftSelectButton::selected() {
    HangarHandler* h = shared::hangar();
    // canChangePlane is false after a drag that turned the camera, so a finger lifted over a
    // button does not swap the aircraft.
    if (!h || !h->canChangePlane || !shopItem) return;
    h->refreshPlane(shopItem.get());
    if (HangarUI* ui = HangarUI::instance.get()) {
        ui->updateScreen();
        const Vec3 at = transform().localPosition;
        // The marker takes the button's x and y; the fixed z of -1 keeps it at one depth.
        if (ui->selected) ui->selected->localPosition = Vec3(at.x, at.y, -1.0f);
    }
}

}  // namespace aero
