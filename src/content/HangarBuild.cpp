// The hangar's catalogue, backdrop and screen from content: see HangarBuild.h.

#include "content/HangarBuild.h"

#include <fmt/format.h>

#include "combat/Weapon.h"
#include "content/AircraftCatalogue.h"
#include "content/CombatContent.h"
#include "content/LowPoly.h"
#include "content/ScreenBuilder.h"
#include "content/TemplateLoader.h"
#include "flight/Aircraft.h"
#include "hangar/HangarHandler.h"
#include "hangar/HangarUI.h"
#include "hangar/ShopItem.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

using nlohmann::json;

namespace {

using Set = HangarHandler::Aircrafts HangarHandler::*;

// The handler's list for each set name of the catalogue.
Set setMember(const std::string& name) {
    // Pointers to members let one lookup serve ten separate lists. The match is exact and
    // case-sensitive: "jet" is lower case while the others start with a capital. An unlisted name
    // gives null, which addAircraft skips without an error, so a new set needs a row here.
    static const std::pair<const char*, Set> sets[] = {
        {"Dogfight", &HangarHandler::attackAircrafts},
        {"Water", &HangarHandler::waterAircrafts},
        {"CropDuster", &HangarHandler::cropAircrafts},
        {"PassengerSmall", &HangarHandler::passengerSmallAircrafts},
        {"PassengerLarge", &HangarHandler::passengerLargeAircrafts},
        {"Racing", &HangarHandler::racingAircrafts},
        {"Cargo", &HangarHandler::cargoAircrafts},
        {"Formation", &HangarHandler::formationAircrafts},
        {"MilitaryCargo", &HangarHandler::cargoMilitaryAircrafts},
        {"jet", &HangarHandler::jetAircrafts},
    };
    for (const auto& [n, member] : sets)
        if (name == n) return member;
    return nullptr;
}

// A name not in the table counts as Purchase, the same result as a missing "unlockMethod", so a
// misspelt method raises no error here.
ShopItem::unlockType unlockKind(const std::string& name) {
    static const std::pair<const char*, ShopItem::unlockType> kinds[] = {
        {"Purchase", ShopItem::unlockType::Purchase},
        {"Unlock", ShopItem::unlockType::Unlock},
        {"Lottery", ShopItem::unlockType::Lottery},
        {"AlwaysAvailable", ShopItem::unlockType::AlwaysAvailable},
    };
    for (const auto& [n, kind] : kinds)
        if (name == n) return kind;
    return ShopItem::unlockType::Purchase;
}

// One entry per aircraft under `catalogue` (inactive: only the hangar's copies show a model), each
// in the sets it names.
void addAircraft(HangarHandler& h, const AircraftCatalogue& catalogue, Transform& parent) {
    Engine& e = Engine::get();
    for (const CatalogueAircraft& entry : catalogue.aircraft()) {
        GameObject* obj = e.createObject(entry.itemID, &parent);
        auto* item = obj->AddComponent<ShopItemAircraft>();
        item->itemID = entry.itemID;
        // Points at the Aircraft on the catalogue's template; no aircraft is instantiated for the
        // entry.
        item->aircraft = entry.templ->GetComponent<Aircraft>();
        // The defaults here and below stand in only for missing keys. An entry with no shop values
        // at all becomes a purchase at price 0 on page 0, seen from distance 15 with a clamp of
        // -85.
        item->unlockMethod = unlockKind(entry.shop.value("unlockMethod", "Purchase"));
        item->normalPrice = entry.shop.value("normalPrice", 0);
        item->unlockPage = entry.shop.value("unlockPage", 0);
        item->spriteID = entry.shop.value("spriteID", 0);
        item->cameraDistance = entry.shop.value("cameraDistance", 15.0f);
        item->cameraClamp = entry.shop.value("cameraClamp", -85.0f);
        item->anchor = &e.createObject("Anchor", &obj->transform())->transform();
        // Each aircraft joins the full list once, in catalogue order, whatever sets it names. The
        // set lists then hold the same item, so an aircraft in "Racing" and "jet" is one
        // ShopItemAircraft in three lists. A set name written twice would add it twice, since
        // nothing filters duplicates.
        h.aircraftsAll.emplace_back(item);
        for (const std::string& set : entry.sets)
            if (Set member = setMember(set)) (h.*member).emplace_back(item);
    }
}

// The hangar's weapon sets by their names in the combat content.
using WeaponList = HangarHandler::Weapons HangarHandler::*;
// Works as setMember does, with its own spellings: the weapon set is "DogFight", the aircraft set
// "Dogfight". Each name is valid only in its own table.
WeaponList weaponSetMember(const std::string& name) {
    static const std::pair<const char*, WeaponList> sets[] = {
        {"Bomb", &HangarHandler::weaponBomb},     {"DogFight", &HangarHandler::weaponDogFight},
        {"Water", &HangarHandler::weaponsWater},  {"Flares", &HangarHandler::weaponFlares},
        {"Fish", &HangarHandler::weaponFish},     {"Supply", &HangarHandler::weaponSupply},
        {"Homing", &HangarHandler::homingWeapon}};
    for (const auto& [n, member] : sets)
        if (name == n) return member;
    return nullptr;
}

// One entry per weapon of the combat content under `parent`, each in the sets that offer it.
// Weapons are never bought: the ones always available are the ones a flight may carry.
void addWeapons(HangarHandler& h, const CombatContent& combat, Transform& parent) {
    for (const CatalogueWeapon& w : combat.weapons) {
        auto* item = Engine::get().createObject(w.itemID, &parent)->AddComponent<ShopItemWeapon>();
        item->itemID = w.itemID;
        item->weapon = w.weapon();
        item->unlockMethod = unlockKind(w.shop.value("unlockMethod", "Purchase"));
        // Decided once from the unlock method. A weapon whose shop values leave out "unlockMethod"
        // falls back to Purchase and so starts locked; it must say "AlwaysAvailable" to be usable.
        item->unlocked = item->unlockMethod == ShopItem::unlockType::AlwaysAvailable;
        item->normalPrice = w.shop.value("normalPrice", 0);
        item->unlockPage = w.shop.value("unlockPage", 0);
        item->spriteID = w.shop.value("spriteID", 0);
        // Unlike aircraft, weapons have no list of all items here: one whose sets are empty or
        // unknown still gets its object under the parent but appears in no list.
        for (const std::string& set : w.sets)
            if (WeaponList member = weaponSetMember(set)) (h.*member).emplace_back(item);
    }
}

// A small cartoon mechanic with a camera, facing the hangar camera from below its pivot.
GameObject* photoBomber(Transform& pivot) {
    // The figure is modelled standing on y = 0 and looking along +z: body from 0 to 0.9, head from
    // 0.9 to 1.4, cap up to 1.52, with the camera and its lens in front of the face.
    LowPoly lp;
    const Color overall{0.95f, 0.45f, 0.10f, 1.0f}, skin{0.92f, 0.74f, 0.60f, 1.0f},
        dark{0.12f, 0.12f, 0.14f, 1.0f};
    lp.box(placeAt({0.0f, 0.45f, 0.0f}), {0.7f, 0.9f, 0.45f}, overall);
    lp.box(placeAt({0.0f, 1.15f, 0.0f}), {0.5f, 0.5f, 0.5f}, skin);
    lp.box(placeAt({0.0f, 1.45f, 0.05f}), {0.56f, 0.14f, 0.62f}, Color(0.15f, 0.40f, 0.80f, 1.0f));
    lp.box(placeAt({0.0f, 1.1f, 0.3f}), {0.42f, 0.3f, 0.2f}, dark);  // the camera held up to the eye
    lp.box(placeAt({0.0f, 1.1f, 0.45f}), {0.16f, 0.16f, 0.12f}, Color(0.35f, 0.55f, 0.85f, 1.0f));
    lp.box(placeAt({-0.42f, 0.95f, 0.18f}), {0.16f, 0.5f, 0.16f}, overall);
    lp.box(placeAt({0.42f, 0.95f, 0.18f}), {0.16f, 0.5f, 0.16f}, overall);
    // The figure hangs on a mount below the pivot, so it follows the pivot, while its own offset,
    // turn and scale stay on the inner object. That inner object is the one returned.
    GameObject* mount = Engine::get().createObject("PhotoBomberMount", &pivot);
    GameObject* g = Engine::get().createObject("PhotoBomber", &mount->transform());
    auto mat = std::make_shared<Material>(Color(1.0f));
    mat->name = "PhotoBomber";
    mat->vertexColors = true;
    mat->fog = false;
    g->AddComponent<MeshRenderer>(lp.take("PhotoBomber"), mat);
    // With the scale of 0.6 the cap's top is 1.52 * 0.6 = 0.91 above the feet, so feet at -0.9 put
    // it just about level with the pivot. Changing the scale means changing this height too.
    g->transform().localPosition = {-1.5f, -0.9f, 0.0f};
    // A yaw of 200 degrees turns the front, modelled along +z, round to mostly -z.
    g->transform().localRotation = math::euler(0.0f, 200.0f, 0.0f);
    g->transform().localScale = Vec3(0.6f);
    return g;
}

// The hall, its light, the camera pivot and the photo bomber.
void buildBackdrop(HangarHandler& h, const json& values, const std::string& where) {
    const ContentReader r(values, where, FieldNaming::Plain);
    // Must list each key read below; a new backdrop value has to be added here as well as where it
    // is read.
    r.onlyKeys(
        {"radius", "wallHeight", "pivot", "pivotYaw", "light", "lightColor", "lightIntensity", "floorColor"});
    Engine& e = Engine::get();
    GameObject* root = e.createObject("Backdrop", &h.transform());
    h.hangar = &root->transform();
    // The arguments after the name are the lowest and highest accepted value and the default for a
    // missing key, here 30 to 500 with 62.
    const float radius = r.number("radius", 30.0f, 500.0f, 62.0f);
    const float height = r.number("wallHeight", 5.0f, 200.0f, 18.0f);
    buildHangarHall(root->transform(), radius, height,
                    r.color("floorColor", Color(0.15f, 0.17f, 0.21f, 0.8f)));

    GameObject* sun = e.createObject("Light", &root->transform());
    const Vec3 euler = r.has("light") ? r.vec3("light", -360.0f, 360.0f) : Vec3(52.0f, 35.0f, 0.0f);
    sun->transform().setRotation(math::euler(euler));
    auto* light = sun->AddComponent<Light>();
    light->color = r.color("lightColor", Color(1.0f, 0.96f, 0.9f, 1.0f));
    light->intensity = r.number("lightIntensity", 0.0f, 8.0f, 0.95f);

    GameObject* pivot = e.createObject("CameraPivot", &root->transform());
    pivot->transform().localPosition =
        r.has("pivot") ? r.vec3("pivot", -100.0f, 100.0f) : Vec3(0.0f, 2.2f, 0.0f);
    pivot->transform().localRotation = math::euler(0.0f, r.number("pivotYaw", -360.0f, 360.0f, 0.0f), 0.0f);
    // The handler keeps the pivot itself as its camera position, and the photo bomber is built
    // below that same pivot, so turning or moving it carries the figure along.
    h.cameraPos = &pivot->transform();
    h.photoBomber = &photoBomber(pivot->transform())->transform();
}

}  // namespace

HangarContent buildHangar(const AircraftCatalogue& catalogue, const CombatContent& combat,
                          const std::filesystem::path& file,
                          Transform* uiParent) {
    const std::string where = file.string();
    // A content folder without the file (a test world's) has the catalogue and no screen.
    const bool hasFile = std::filesystem::exists(file);
    // A missing file becomes an empty object, so the same reading code runs and the backdrop is
    // built from its defaults.
    json j = hasFile ? readJsonFile(file) : json::object();
    const ContentReader r(j, where);
    r.onlyKeys({"backdrop", "Hangar"});

    Engine& e = Engine::get();
    GameObject* obj = e.createObject("HangarHandler");
    // Switched off before the handler is added, so the component and its lists are filled in under
    // an inactive object. It is still inactive when returned.
    obj->SetActive(false);
    HangarContent out;
    out.handler = obj->AddComponent<HangarHandler>();
    GameObject* entries = e.createObject("Catalogue", &obj->transform());
    // Inactive in its own right, apart from the handler's object, so showing the handler does not
    // bring up the entries.
    entries->SetActive(false);
    addAircraft(*out.handler, catalogue, entries->transform());
    addWeapons(*out.handler, combat, entries->transform());
    // An empty object stands in for a missing "backdrop", so each value takes its default, for
    // example radius 62 and wall height 18. Being static, it outlives the call it is passed to.
    static const json kNone = json::object();
    buildBackdrop(*out.handler, r.has("backdrop") ? r.member("backdrop") : kNone, where + ": backdrop");

    // The catalogue, weapons and backdrop are complete by now; only the screen is left out, so
    // out.screen stays null and HangarUI::instance is not touched.
    if (!hasFile) return out;
    // The screen the interface root names "Hangar" is completed; otherwise one is made.
    GameObject* screen = nullptr;
    // Without an interface root no search is made, and the new screen goes to the scene's root.
    // Reusing a found screen keeps what it already holds, and the layout is built onto it.
    if (uiParent)
        if (Transform* t = uiParent->Find("Hangar")) screen = &t->gameObject();
    if (!screen) screen = e.createObject("Hangar", uiParent);
    // Also covers a screen found under the interface root, which may have been active; it is off
    // before the layout is built onto it.
    screen->SetActive(false);
    ScreenBuilder::build(*screen, r.member("Hangar"), where + ": Hangar");
    out.screen = screen->GetComponent<HangarUI>();
    // The HangarUI may come from the layout or from the screen found earlier, but one must be
    // there once the build is done, since the hangar reaches its screen through it.
    if (!out.screen) throw ContentError(fmt::format("{}: Hangar: the screen has no HangarUI", where));
    // Reached while inactive: the hangar builds the row before it shows the screen.
    HangarUI::instance = out.screen;
    return out;
}

}  // namespace aero::content
