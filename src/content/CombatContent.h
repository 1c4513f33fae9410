#pragma once
// The fight's content, content/weapons.json: every weapon the hangar can offer (one template per
// shop weapon, with its item id, kind, the weapon sets that offer it and its shop data), the
// projectile templates they launch, the enemy's shot, and the shared effects (explosion, impact,
// debris). `dress` readies the combat parts of other templates (the mission templates): models
// from their recipes, the explosion and sounds of targets that name none, the enemy's shot for
// guns that name no projectile.
//   { "effects": { "explosion": node, "impact": node, "debris": node },
//     "enemyProjectile": "name",
//     "projectiles": [ node ],
//     "weapons": [ { "itemID", "name", "sets": [...], "shop": {...}, "projectile": "name", "node": node } ] }

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {
class Weapon;
}

namespace aero::content {

class AircraftCatalogue;

// The weapon sets of the hangar, by their WeaponSet names (None excluded).
const std::vector<std::string>& weaponSetNames();

struct CatalogueWeapon {
    std::string itemID;
    std::string name;
    std::string kind;               // the weapon's class: MachineGun or DistanceBasedWeapon
    std::vector<std::string> sets;  // the weapon sets that offer it
    nlohmann::json shop;            // unlockMethod, normalPrice, unlockPage, spriteID
    GameObject* templ = nullptr;
    Weapon* weapon() const;
};

struct CombatContent {
    std::vector<CatalogueWeapon> weapons;
    std::vector<GameObject*> projectiles;
    GameObject* enemyProjectile = nullptr;
    GameObject* explosion = nullptr;  // a target's destruction
    GameObject* impact = nullptr;     // a shot's end
    GameObject* debris = nullptr;     // the main controller's debris template

    static constexpr const char* kFile = "weapons.json";

    static CombatContent load(const std::filesystem::path& file, const AircraftCatalogue& catalogue);
    static CombatContent fromJson(const nlohmann::json& j, const std::string& where,
                                  const AircraftCatalogue& catalogue);

    const CatalogueWeapon* find(const std::string& itemID) const;
    // The weapons a set offers, in file order; none for "None" or an unknown set.
    std::vector<const CatalogueWeapon*> set(const std::string& name) const;
    GameObject* projectile(const std::string& name) const;
    void dress(GameObject& root, const AircraftCatalogue& catalogue, const std::string& where) const;
    // [{itemID, name, kind, sets, price, shop}].
    nlohmann::json list() const;
};

}  // namespace aero::content
