#pragma once
// The hangar catalogue and backdrop controller, reached through the main controller. It holds every
// aircraft and weapon of the catalogue and the sets a mission may offer, settles the player's choice
// for the chosen mission (initPlaneChooser, init), shows the chosen aircraft and weapon in the
// hangar backdrop, hands the choice to the flight (selectPlane), and runs the backdrop every frame:
// the slowly orbiting camera the player can drag and the photo bomber that pops up after a reward.

#include <vector>

#include "missions/MissionObject.h"
#include "platform/engine/GameObject.h"

namespace aero {

class AircraftSelectButton;
class ShopItemAircraft;
class ShopItemWeapon;

class HangarHandler : public Component {
    AERO_COMPONENT(HangarHandler)
public:
    // The aircraft and weapon lists a mission lets the hangar offer (the mission names them).
    using AircraftSet = aero::AircraftSet;
    using WeaponSet = aero::WeaponSet;

    // Where the backdrop stands, away from the island.
    static constexpr Vec3 kHangarPosition{1500.0f, 0.0f, 0.0f};
    // Spacing of the selection buttons along the row, in row units.
    static constexpr float kButtonSpacing = 2.5f;
    // The photo bomber's mount (its parent below the camera pivot) stays this far before the camera.
    static constexpr float kPhotoBomberAhead = 4.0f;
    static constexpr Color kAmbient{0.5f, 0.5f, 0.5f, 1.0f};  // the hangar's ambient light

    using Aircrafts = std::vector<Ref<ShopItemAircraft>>;
    using Weapons = std::vector<Ref<ShopItemWeapon>>;

    Aircrafts aircraftsAll;  // every aircraft, in catalogue order
    Aircrafts attackAircrafts, waterAircrafts, cropAircrafts, passengerSmallAircrafts,
        passengerLargeAircrafts, racingAircrafts, cargoAircrafts, formationAircrafts, cargoMilitaryAircrafts,
        jetAircrafts;
    Weapons weaponNone, weaponBomb, weaponDogFight, weaponsWater, weaponFlares, weaponFish, weaponSupply,
        homingWeapon;

    // The sets offered for the current mission; `aircraftsChosen` / `weaponsChosen` tell whether a
    // set has been chosen yet.
    Aircrafts aircrafts;
    Weapons weapons;
    // Opened from the main menu: the shop of the whole catalogue, with no mission's sets, weapons
    // or recommendation; the main controller sets it as it opens the hangar.
    bool wholeCatalogue = false;
    bool aircraftsChosen = false;
    bool weaponsChosen = false;

    Ref<ShopItemAircraft> selectedAircraft;  // catalogue entries: the player's choice for this run
    Ref<ShopItemWeapon> selectedWeapon;
    Ref<ShopItemAircraft> activeAircraft;  // the live copies shown in the hangar
    Ref<ShopItemWeapon> activeWeapon;

    Ref<Transform> cameraPos;    // the pivot the hangar camera orbits
    Ref<Transform> hangar;       // the hangar scene root
    Ref<Transform> photoBomber;  // the pop-up figure
    Vec3 photoBomberShow{0.0f}, photoBomberHide{0.0f};
    float photoBomberTimer = 0.0f;  // seconds left to stay shown

    std::vector<Ref<AircraftSelectButton>> aircraftButtons;  // the buttons of the current set
    Vec3 firstPos{0.0f, 0.0f, -1.0f};                        // the first button's local position
    // False while a finger that dragged the camera is down, and in the frame it lifts: a drag
    // does not also choose the aircraft under the finger.
    bool canChangePlane = true;
    float distance = 30.0f;      // target camera distance
    float cameraClamp = -85.0f;  // lowest camera pitch
    float camDistance = 80.0f;   // current camera distance
    // Camera pitch (degrees; starts at the idle pitch), pitch speed, and yaw step per frame (degrees).
    float vert = -15.0f, vertSpeed = 0.0f, hori = 0.0f;

    void fields(FieldVisitor& v) override;
    // The backdrop moves away from the island; the photo bomber hides.
    void awake() override;
    // The hangar is lit by its own ambient light while it shows; the world's comes back after.
    void onEnable() override;
    void onDisable() override;
    // The photo bomber and the camera.
    void update() override;

    // Prepares the hangar for the chosen mission: its sets, the row of buttons, the selection.
    void initPlaneChooser();
    // Settles the selection within the current sets and shows it.
    void init();
    // The backdrop behind a menu (the main menu, the mission menu, the settings): the hangar with
    // the aircraft last shown, in its own light.
    void showBackdrop();
    void refreshPlane(ShopItemAircraft* plane);
    void refreshWeapon(ShopItemWeapon* wep);
    void refreshScreen(ShopItemAircraft* plane, ShopItemWeapon* wep);
    // Hands the shown aircraft (and weapon) to the flight and starts it, when they are owned.
    void selectPlane();
    // The next flight continues the current free flight.
    void hangarResumeAble();

    // An entry is owned: bought (as last read from the store), always available, or an Unlock
    // entry whose special missions are complete.
    static bool owned(const ShopItemAircraft& item);
    // The set of that name; a member outside the tables gives null.
    const Aircrafts* aircraftSet(AircraftSet set) const;
    const Weapons* weaponSet(WeaponSet set) const;

private:
    void updatePhotoBomber(float dt);
    void updateCamera(float dt);
    void moveMarker(const Vec3& local);

    bool dragged_ = false;      // the fingers now down have turned the camera
    Color worldAmbient_{0.0f};  // the ambient light the hangar replaced while it shows
    bool litByHangar_ = false;
};

}  // namespace aero
