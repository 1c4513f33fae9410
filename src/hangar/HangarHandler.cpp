// The hangar catalogue, the selection and the backdrop: see HangarHandler.h.

#include "hangar/HangarHandler.h"

#include <cmath>

#include "combat/Weapon.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "hangar/AircraftSelectButton.h"
#include "hangar/HangarUI.h"
#include "hangar/ShopItem.h"
#include "missions/MissionObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Serialize.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Light.h"
#include "platform/toolkit/Button.h"

namespace aero {

AERO_REGISTER_COMPONENT(HangarHandler)
// The main controller reaches the hangar by these names.
AERO_UI_OPERATION(HangarHandler, init)
AERO_UI_OPERATION(HangarHandler, initPlaneChooser)
AERO_UI_OPERATION(HangarHandler, selectPlane)
AERO_UI_OPERATION(HangarHandler, hangarResumeAble)

namespace {

// The same item by id, in a set.
template <class Item>
Item* sameItem(const std::vector<Ref<Item>>& set, const Item* item) {
    // Entries are matched by itemID, not by address, so a different object for the same item still
    // counts. A null item matches nothing.
    if (!item) return nullptr;
    for (const auto& e : set)
        if (e && e->itemID == item->itemID) return e.get();
    return nullptr;
}

// Null for an empty set, which callers pass on as "nothing to show".
template <class Item>
Item* first(const std::vector<Ref<Item>>& set) {
    return set.empty() ? nullptr : set.front().get();
}

}  // namespace

void HangarHandler::fields(FieldVisitor& v) {
    v.field("aircraftsAll", aircraftsAll);
    v.field("attackAircrafts", attackAircrafts);
    v.field("waterAircrafts", waterAircrafts);
    v.field("cropAircrafts", cropAircrafts);
    v.field("passengerSmallAircrafts", passengerSmallAircrafts);
    v.field("passengerLargeAircrafts", passengerLargeAircrafts);
    v.field("racingAircrafts", racingAircrafts);
    v.field("cargoAircrafts", cargoAircrafts);
    v.field("formationAircrafts", formationAircrafts);
    v.field("cargoMilitaryAircrafts", cargoMilitaryAircrafts);
    v.field("jetAircrafts", jetAircrafts);
    v.field("weaponNone", weaponNone);
    v.field("weaponBomb", weaponBomb);
    v.field("weaponDogFight", weaponDogFight);
    v.field("weaponsWater", weaponsWater);
    v.field("weaponFlares", weaponFlares);
    v.field("weaponFish", weaponFish);
    v.field("weaponSupply", weaponSupply);
    v.field("homingWeapon", homingWeapon);
    v.field("aircrafts", aircrafts, Use::State);
    v.field("weapons", weapons, Use::State);
    v.field("wholeCatalogue", wholeCatalogue, Use::State);
    v.field("aircraftsChosen", aircraftsChosen, Use::State);
    v.field("weaponsChosen", weaponsChosen, Use::State);
    v.field("selectedAircraft", selectedAircraft, Use::State);
    v.field("selectedWeapon", selectedWeapon, Use::State);
    v.field("activeAircraft", activeAircraft, Use::State);
    v.field("activeWeapon", activeWeapon, Use::State);
    v.field("cameraPos", cameraPos);
    v.field("hangar", hangar);
    v.field("photoBomber", photoBomber);
    v.field("photoBomberShow", photoBomberShow, Use::State);
    v.field("photoBomberHide", photoBomberHide, Use::State);
    v.field("photoBomberTimer", photoBomberTimer, Use::State);
    v.field("aircraftButtons", aircraftButtons, Use::State);
    v.field("firstPos", firstPos, Use::State);
    v.field("canChangePlane", canChangePlane, Use::State);
    v.field("distance", distance);
    v.field("cameraClamp", cameraClamp);
    v.field("camDistance", camDistance);
    v.field("vert", vert, Use::State);
    v.field("vertSpeed", vertSpeed, Use::State);
    v.field("hori", hori, Use::State);
}

void HangarHandler::awake() {
    if (hangar) hangar->setPosition(kHangarPosition);
    if (Transform* p = photoBomber.get()) {
        photoBomberShow = p->localPosition;
        // Down along its own up, in its parent's frame.
        const Quat parentRot = p->parent() ? p->parent()->rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
        // up() is a world direction while localPosition is in the parent's frame, so the parent's
        // rotation is undone first. With no parent and an upright figure shown at (0, 1, 0), the
        // hidden place is (0, -2, 0).
        photoBomberHide = photoBomberShow - 3.0f * (glm::inverse(parentRot) * p->up());
        p->localPosition = photoBomberHide;
    }
}

// The result points at this handler's own list, so the caller copies it before changing anything.
// Custom gives null because its list belongs to the mission; initPlaneChooser handles that case
// before it asks here.
const HangarHandler::Aircrafts* HangarHandler::aircraftSet(AircraftSet set) const {
    switch (set) {
        case AircraftSet::All:
            return &aircraftsAll;
        case AircraftSet::Dogfight:
            return &attackAircrafts;
        case AircraftSet::Water:
            return &waterAircrafts;
        case AircraftSet::CropDuster:
            return &cropAircrafts;
        case AircraftSet::PassengerSmall:
            return &passengerSmallAircrafts;
        case AircraftSet::PassengerLarge:
            return &passengerLargeAircrafts;
        case AircraftSet::Racing:
            return &racingAircrafts;
        case AircraftSet::Cargo:
            return &cargoAircrafts;
        case AircraftSet::Formation:
            return &formationAircrafts;
        case AircraftSet::MilitaryCargo:
            return &cargoMilitaryAircrafts;
        case AircraftSet::jet:
            return &jetAircrafts;
        case AircraftSet::Custom:
            break;  // the mission's own list
    }
    return nullptr;
}

const HangarHandler::Weapons* HangarHandler::weaponSet(WeaponSet set) const {
    switch (set) {
        case WeaponSet::None:
            return &weaponNone;
        case WeaponSet::Bomb:
            return &weaponBomb;
        case WeaponSet::DogFight:
            return &weaponDogFight;
        case WeaponSet::Water:
            return &weaponsWater;
        case WeaponSet::Flares:
            return &weaponFlares;
        case WeaponSet::Fish:
            return &weaponFish;
        case WeaponSet::Supply:
            return &weaponSupply;
        case WeaponSet::Homing:
            return &homingWeapon;
    }
    return nullptr;
}

void HangarHandler::initPlaneChooser() {
    // The shop of the whole catalogue chooses for no mission.
    MissionObject* mission = wholeCatalogue ? nullptr : shared::missionTemplate();
    HangarUI* ui = HangarUI::instance.get();

    // 1. The mission's aircraft.
    const AircraftSet set = mission ? mission->ValidAircrafts : AircraftSet::All;
    if (set == AircraftSet::Custom)
        aircrafts = mission->customAircrafts;
    else if (const Aircrafts* s = aircraftSet(set))
        aircrafts = *s;
    aircraftsChosen = true;

    // 2-4. A new row of buttons, scrolled back to its start.
    aircraftButtons.clear();
    if (ui && ui->temp) {
        Transform& temp = *ui->temp;
        for (std::size_t i = temp.childCount(); i-- > 0;) {
            GameObject& child = temp.child(i)->gameObject();
            child.SetActive(false);
            destroy(&child);
        }
        if (ui->aircraftButtonHolder) ui->aircraftButtonHolder->localPosition = Vec3(0.0f);
        ui->rightLimit = static_cast<float>(aircrafts.size()) * kButtonSpacing;
        if (ui->aircraftButton) {
            for (std::size_t i = 0; i < aircrafts.size(); ++i) {
                GameObject* copy = instantiate(ui->aircraftButton->gameObject(), &temp);
                copy->SetActive(true);
                // Named for its aircraft, so that a script can tap it.
                if (aircrafts[i]) copy->name = aircrafts[i]->itemID;
                auto* button = copy->GetComponent<AircraftSelectButton>();
                button->shopItem = aircrafts[i];
                aircraftButtons.emplace_back(button);
                Vec3& at = copy->transform().localPosition;
                at.x = static_cast<float>(i) * kButtonSpacing + kButtonSpacing * 0.5f;
                if (activeAircraft && aircrafts[i] && aircrafts[i]->itemID == activeAircraft->itemID)
                    moveMarker(at);
                if (i == 0) firstPos = Vec3(at.x, at.y, -1.0f);
            }
        }
    }

    // 5. A weapon is fitted only when chosen below.
    shared::chooseAircraftWeapon(nullptr);

    // 6. The screen follows the new row.
    if (ui) {
        ui->updateScroll();
        ui->updateScreen();
    }

    // 7. The mission's weapons; a set outside the table keeps the last.
    if (const Weapons* w = weaponSet(mission ? mission->ValidWeapons : WeaponSet::None)) {
        weapons = *w;
        weaponsChosen = true;
    }

    init();
}

// Works with or without initPlaneChooser having run, since the two chosen flags tell whether a set
// exists yet. With an earlier selection and a chosen set of B and C, a selected C stays while a
// selected A gives way to B. An empty set gives null, and refreshPlane then clears the display.
void HangarHandler::init() {
    // 1. The aircraft: kept when the offered set has it, else the set's first.
    ShopItemAircraft* plane = selectedAircraft.get();
    if (!plane)
        plane = first(aircraftsAll);
    else if (aircraftsChosen)
        plane = sameItem(aircrafts, plane) ? plane : first(aircrafts);
    else
        plane = first(aircraftsAll);
    // Compared before refreshScreen, because refreshPlane overwrites selectedAircraft and the
    // change could no longer be seen.
    if (plane != selectedAircraft.get()) moveMarker(firstPos);

    // 2. The weapon likewise; none when the set offers none.
    ShopItemWeapon* wep = nullptr;
    // Passing null here makes refreshWeapon remove the shown weapon and forget the selected one.
    if (weaponsChosen && !weapons.empty()) {
        wep = selectedWeapon.get();
        wep = wep && sameItem(weapons, wep) ? wep : first(weapons);
    }

    // 3.
    showBackdrop();

    // 4.
    refreshScreen(plane, wep);
}

void HangarHandler::showBackdrop() {
    // Activation comes before the light is set, so that onEnable can save the world's ambient
    // light first. In the other order it would save kAmbient, and onDisable would have nothing of
    // the world's to put back.
    gameObject().SetActive(true);
    RenderSettings::ambientLight = kAmbient;
}

void HangarHandler::onEnable() {
    // The flag keeps a second call from saving the hangar's own light as the world's.
    if (!litByHangar_) worldAmbient_ = RenderSettings::ambientLight;
    litByHangar_ = true;
    RenderSettings::ambientLight = kAmbient;
}

void HangarHandler::onDisable() {
    if (litByHangar_) RenderSettings::ambientLight = worldAmbient_;
    litByHangar_ = false;
}

// Swaps the live copy in the hangar: selectedAircraft keeps the catalogue entry, activeAircraft
// the copy made from it. A null plane removes the copy but leaves selectedAircraft as it was, so a
// later init() can still find the player's choice.
void HangarHandler::refreshPlane(ShopItemAircraft* plane) {
    if (activeAircraft) {
        GameObject& old = activeAircraft->gameObject();
        old.SetActive(false);
        destroy(&old);
        activeAircraft = nullptr;
    }
    if (!plane) return;
    selectedAircraft = plane;
    Transform* root = hangar ? hangar.get() : &transform();
    GameObject* copy = instantiate(plane->gameObject(), root);
    // The copy stands at the root's origin, unturned, wherever the catalogue entry itself is
    // placed.
    copy->transform().localPosition = Vec3(0.0f);
    copy->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    copy->SetActive(true);
    activeAircraft = copy->GetComponent<ShopItemAircraft>();
    // This is a target: updateCamera eases camDistance toward it, so the view glides between
    // aircraft of different sizes. The pitch limit below applies at the next camera update.
    distance = plane->cameraDistance;
    cameraClamp = plane->cameraClamp;
    // Comes last because updateScreen chooses its buttons from activeAircraft.
    if (HangarUI* ui = HangarUI::instance.get()) ui->updateScreen();
}

// Unlike refreshPlane, a null argument also clears the selection. The copy hangs under this
// handler's own transform, not under the hangar root.
void HangarHandler::refreshWeapon(ShopItemWeapon* wep) {
    if (activeWeapon) {
        GameObject& old = activeWeapon->gameObject();
        old.SetActive(false);
        destroy(&old);
        activeWeapon = nullptr;
    }
    selectedWeapon = wep;
    if (wep) {
        GameObject* copy = instantiate(wep->gameObject(), &transform());
        copy->SetActive(true);
        activeWeapon = copy->GetComponent<ShopItemWeapon>();
    }
    // The display's weapon mount shows only with a weapon.
    if (activeAircraft && activeAircraft->display && activeAircraft->display->bottomFire)
        activeAircraft->display->bottomFire->gameObject().SetActive(wep != nullptr);
}

void HangarHandler::refreshScreen(ShopItemAircraft* plane, ShopItemWeapon* wep) {
    // The aircraft goes first: refreshWeapon switches the weapon mount on the display of the
    // aircraft now shown, which must already be the new copy.
    refreshPlane(plane);
    refreshWeapon(wep);
}

// For an Unlock entry with unlockPage 2, a special count of 2 or more is enough; the result is
// worked out on each call and not written to the item.
bool HangarHandler::owned(const ShopItemAircraft& item) {
    using Kind = ShopItem::unlockType;
    return item.unlocked || item.unlockMethod == Kind::AlwaysAvailable ||
           (item.unlockMethod == Kind::Unlock && GameData::getSpecialCount() >= item.unlockPage);
}

void HangarHandler::selectPlane() {
    ShopItemAircraft* shown = activeAircraft.get();
    // Judged by the rules on the catalogue entry shown, as the store and the progress have it now.
    if (!shown || !selectedAircraft || !owned(*selectedAircraft)) return;
    shared::chooseAircraft(shown->aircraft ? shown->aircraft->GetComponent<AirplaneControl>() : nullptr);
    if (ShopItemWeapon* wep = activeWeapon.get()) {
        if (!wep->unlocked) return;
        shared::chooseAircraftWeapon(wep->weapon.get());
    }
    shared::startFlight();
}

void HangarHandler::hangarResumeAble() {
    shared::resumeFreeFlight();
}

// Drops the given z so the marker stays at its own depth; does nothing while there is no hangar
// screen or marker.
void HangarHandler::moveMarker(const Vec3& local) {
    HangarUI* ui = HangarUI::instance.get();
    if (ui && ui->selected) ui->selected->localPosition = Vec3(local.x, local.y, -1.0f);
}

void HangarHandler::update() {
    const float dt = Time::deltaTime;
    updatePhotoBomber(dt);
    updateCamera(dt);
}

void HangarHandler::updatePhotoBomber(float dt) {
    Transform* p = photoBomber.get();
    if (!p) return;
    // A positive timer holds the figure up and counts down here; once it runs out, the other
    // branch sinks the figure back.
    if (photoBomberTimer > 0.0f) {
        // Covers a share of the remaining way: at 60 frames a second 6 x dt is 0.1, a tenth per
        // frame. The cap of 1 keeps a long frame from overshooting.
        p->localPosition = glm::mix(p->localPosition, photoBomberShow, std::min(1.0f, 6.0f * dt));
        photoBomberTimer -= dt;
    } else {
        p->localPosition = glm::mix(p->localPosition, photoBomberHide, std::min(1.0f, 7.0f * dt));
    }
}

// Turns touches into a pitch and a yaw step, then places the camera around the pivot. It also
// decides canChangePlane, which AircraftSelectButton::selected checks.
void HangarHandler::updateCamera(float dt) {
    // Clicks come when a finger lifts, so the drag is remembered until every finger is up.
    if (Input::touchCount() == 0) dragged_ = false;
    if (Input::touchCount() == 0) {
        // Idle: a slow turn, and the pitch settles.
        hori = math::moveToward(hori, dt, 10.0f * dt);
        // The pitch speed left by a drag fades by a tenth per frame, while the pitch itself drifts
        // back to -15 at one degree per second. The yaw step above settles at dt, likewise one
        // degree per second.
        vertSpeed *= 0.9f;
        vert = math::moveToward(vert, -15.0f, dt);
    } else {
        for (int i = Input::touchCount() - 1; i >= 0; --i) {
            const Touch& t = Input::getTouch(i);
            if (t.phase != TouchPhase::Moved) break;
            // Touches in the lowest 30% of the screen do not turn the camera. HangarUI::scrollRow
            // takes its drags from the lowest 25%, so one finger never does both.
            if (t.position.y <= Input::screenSize.y * 0.3f) continue;
            // At 60 frames a second a movement of 6 gives 6 x 20 / 60 = 2 degrees, past the 1
            // degree that marks a drag. Vertical movement alone does not mark one.
            hori = dt * t.deltaPosition.x * 20.0f;
            vertSpeed = t.deltaPosition.y * dt * 20.0f;
            // A drag turns the camera; it does not choose an aircraft.
            if (std::fabs(hori) >= 1.0f) dragged_ = true;
        }
    }
    canChangePlane = !dragged_;
    // The pitch stays between cameraClamp and -5: -10 with a speed of 8 would reach -2 and is held
    // at -5. cameraClamp must therefore not exceed -5.
    vert = math::clamp(vert + vertSpeed, cameraClamp, -5.0f);

    if (Transform* pivot = cameraPos.get()) {
        // The photo bomber pops up a few units before the camera, however far it stands.
        if (photoBomber && photoBomber->parent() && photoBomber->parent() != pivot)
            photoBomber->parent()->localPosition =
                Vec3(0.0f, 0.0f, std::max(0.0f, camDistance - kPhotoBomberAhead));
        const Vec3 e = pivot->eulerAngles();
        // Pitch is set outright from vert, while yaw is added to the pivot's current angle, so the
        // orbit accumulates there.
        pivot->setRotation(math::euler(vert, e.y + hori, e.z));
        // Moving in is gradual and moving out quick: from 80 to 30 at 60 frames a second the first
        // step is 50 / 60, about 0.8, while from 20 to 30 it is 3.5 in one frame.
        camDistance += (distance - camDistance) * (camDistance > distance ? std::min(1.0f, dt) : 0.35f);
        if (GameCamera* cam = shared::gameCamera()) {
            Transform& c = cam->transform();
            c.setPosition(pivot->position() + pivot->forward() * camDistance);
            // Uses the camera position set just above, so the two calls must stay in this order
            // for the camera to face the pivot.
            c.setRotation(math::lookRotation(pivot->position() - c.position()));
        }
    }
}

// --- The shared accessors the hangar answers.

void shared::readAircraftOwnership(const std::function<bool(const std::string&)>& stored) {
    if (HangarHandler* hangar = shared::hangar())
        for (const auto& item : hangar->aircraftsAll)
            if (item) item->unlocked = stored(item->itemID);
}

void shared::markAircraftOwned(const std::string& itemID) {
    if (HangarHandler* hangar = shared::hangar())
        for (const auto& item : hangar->aircraftsAll)
            if (item)
                item->unlocked =
                    item->itemID == itemID || item->unlockMethod == ShopItem::unlockType::AlwaysAvailable;
    // The hangar screen's refresh reads every owned aircraft back.
    if (HangarUI* ui = HangarUI::instance.get()) ui->DelayedUpdateScreen();
}

bool shared::isCatalogueAircraft(const Object* object) {
    return refAccepts<ShopItemAircraft>(object);
}

}  // namespace aero
