// The fight's content: see CombatContent.h.

#include "content/CombatContent.h"

#include <fmt/format.h>
#include <algorithm>

#include "combat/FireTarget.h"
#include "combat/MachineGun.h"
#include "combat/Projectile.h"
#include "combat/Weapon.h"
#include "content/CombatModels.h"
#include "content/TemplateLoader.h"
#include "core/GameSounds.h"

namespace aero::content {

using nlohmann::json;

// Turns the parsed weapons JSON into ready templates and answers lookups on them by item id, set
// or name. Loading runs in dependency order: the effects come first because projectiles fall back
// on the impact effect, and the projectiles come before the enemy's shot and the weapons, which
// refer to them by name. After loading, the lookups scan the lists in file order, and dress lends
// the shared effects, sounds and enemy shot to templates built elsewhere. The names below serve
// twice: as the set names an entry may use, and as the sets that must each have a weapon.
const std::vector<std::string>& weaponSetNames() {
    static const std::vector<std::string> names = {"Bomb", "DogFight", "Water", "Flares",
                                                   "Fish", "Supply",   "Homing"};
    return names;
}

// The component is looked up on each call. Null means either that there is no template or that its
// node carries no Weapon; readWeapon relies on the second case to reject an entry.
Weapon* CatalogueWeapon::weapon() const {
    return templ ? templ->GetComponent<Weapon>() : nullptr;
}

namespace {

// Joins the names for error messages, with a comma before each one but the first; an empty list
// gives an empty string.
std::string projectileNames(const std::vector<GameObject*>& list) {
    std::string out;
    for (const GameObject* p : list) out += (out.empty() ? "" : ", ") + p->name;
    return out;
}

// Builds and dresses a shared effect in one go, so it already has its models when a projectile or
// target is pointed at it.
GameObject* effect(const ContentReader& r, const char* key, const AircraftCatalogue& catalogue) {
    GameObject* g = buildNode(r.member(key), fmt::format("{}.{}", r.where(), key));
    dressModels(*g, &catalogue, r.where());
    return g;
}

// Needs c.projectiles to be filled already, because an entry's projectile name is resolved here.
// The checks rely on fail not returning: the code after them uses the values as valid.
CatalogueWeapon readWeapon(const json& e, const std::string& where, const CombatContent& c,
                           const AircraftCatalogue& catalogue) {
    const ContentReader r(e, where);
    r.onlyKeys({"itemID", "name", "sets", "shop", "projectile", "node"});
    CatalogueWeapon w;
    w.itemID = r.nonEmptyText("itemID");
    w.name = r.nonEmptyText("name");
    const json& sets = r.member("sets");
    if (!sets.is_array() || sets.empty()) r.fail("sets", "expected a list of weapon sets");
    for (const json& s : sets) {
        // A value that is not text becomes the empty name, which matches no set, so it takes the
        // same failure path; the message then shows the raw JSON, for example 5, instead of a
        // quoted name.
        const std::string name = s.is_string() ? s.get<std::string>() : "";
        const auto& known = weaponSetNames();
        // The message spells the sets out itself, so a name added to weaponSetNames has to be
        // added here too.
        if (std::find(known.begin(), known.end(), name) == known.end())
            r.fail("sets",
                   fmt::format(
                       "no weapon set {} (there are: Bomb, DogFight, Water, Flares, Fish, Supply, Homing)",
                       s.is_string() ? quote(name) : s.dump()));
        w.sets.push_back(name);
    }
    w.shop = r.member("shop");
    if (!w.shop.is_object()) r.fail("shop", "expected an object");
    const ContentReader shop(w.shop, where + ".shop");
    shop.onlyKeys({"unlockMethod", "normalPrice", "unlockPage", "spriteID"});
    // These calls only check the fields. Their results are dropped, so the default 0 for
    // unlockPage or spriteID is not written back into the stored shop object.
    shop.whole("normalPrice", 0, 10000000);
    shop.whole("unlockPage", 0, 1000, 0);
    shop.whole("spriteID", 0, 100000, 0);
    if (shop.has("unlockMethod"))
        shop.choice("unlockMethod", {"Purchase", "Unlock", "Lottery", "AlwaysAvailable"},
                    "expected Purchase, Unlock, Lottery or AlwaysAvailable");
    w.templ = buildNode(r.member("node"), where);
    dressModels(*w.templ, &catalogue, where);
    Weapon* weapon = w.weapon();
    if (!weapon) r.fail("node", "expected a Weapon component (MachineGun or DistanceBasedWeapon)");
    w.kind = weapon->typeName();
    // A named projectile replaces whatever the node set on the weapon. Only a MachineGun must name
    // one; other kinds may leave it out and keep what their node gave them.
    if (r.has("projectile")) {
        GameObject* p = c.projectile(r.nonEmptyText("projectile"));
        if (!p)
            r.fail("projectile", fmt::format("no projectile {} (there are: {})", quote(r.text("projectile")),
                                             projectileNames(c.projectiles)));
        weapon->projectile = p;
    } else if (dynamic_cast<MachineGun*>(weapon)) {
        r.fail("projectile", "a MachineGun needs a projectile");
    }
    return w;
}

}  // namespace

CombatContent CombatContent::load(const std::filesystem::path& file, const AircraftCatalogue& catalogue) {
    return fromJson(readJsonFile(file), file.string(), catalogue);
}

CombatContent CombatContent::fromJson(const json& j, const std::string& where,
                                      const AircraftCatalogue& catalogue) {
    const ContentReader r(j, where);
    r.onlyKeys({"effects", "enemyProjectile", "projectiles", "weapons"});
    CombatContent c;
    const ContentReader fx(r.member("effects"), where + ": effects");
    fx.onlyKeys({"explosion", "impact", "debris"});
    c.explosion = effect(fx, "explosion", catalogue);
    c.impact = effect(fx, "impact", catalogue);
    c.debris = effect(fx, "debris", catalogue);
    const json& projectiles = r.member("projectiles");
    if (!projectiles.is_array()) r.fail("projectiles", "expected a list");
    for (std::size_t i = 0; i < projectiles.size(); ++i) {
        const std::string pw = fmt::format("{}: projectile {}", where, i + 1);
        GameObject* p = buildNode(projectiles[i], pw);
        dressModels(*p, &catalogue, pw);
        auto* shot = p->GetComponent<Projectile>();
        if (!shot)
            throw ContentError(fmt::format("{}: expected a Projectile component (Bullet or FlyingAxe)", pw));
        if (!shot->destroyedParticle) shot->destroyedParticle = c.impact;
        c.projectiles.push_back(p);
    }
    c.enemyProjectile = c.projectile(r.nonEmptyText("enemyProjectile"));
    if (!c.enemyProjectile)
        r.fail("enemyProjectile",
               fmt::format("no projectile {} (there are: {})", quote(r.text("enemyProjectile")),
                           projectileNames(c.projectiles)));
    const json& weapons = r.member("weapons");
    if (!weapons.is_array()) r.fail("weapons", "expected a list");
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        const std::string ww =
            weapons[i].is_object() && weapons[i].contains("itemID") && weapons[i]["itemID"].is_string()
                ? fmt::format("{}: weapon {}", where, quote(weapons[i]["itemID"].get<std::string>()))
                : fmt::format("{}: weapon {}", where, i + 1);
        CatalogueWeapon w = readWeapon(weapons[i], ww, c, catalogue);
        if (c.find(w.itemID))
            throw ContentError(fmt::format("{}: itemID: {} is used twice", ww, quote(w.itemID)));
        c.weapons.push_back(std::move(w));
    }
    for (const std::string& s : weaponSetNames())
        if (c.set(s).empty()) r.fail("weapons", fmt::format("no weapon is offered in the set {}", s));
    return c;
}

// The pointer leads into the weapons vector: adding or removing weapons can invalidate it, and it
// must not outlive this object.
const CatalogueWeapon* CombatContent::find(const std::string& itemID) const {
    for (const CatalogueWeapon& w : weapons)
        if (w.itemID == itemID) return &w;
    return nullptr;
}

// The pointers have the same lifetime as those from find. A weapon appears once even if its entry
// lists the set twice.
std::vector<const CatalogueWeapon*> CombatContent::set(const std::string& name) const {
    std::vector<const CatalogueWeapon*> out;
    for (const CatalogueWeapon& w : weapons)
        if (std::find(w.sets.begin(), w.sets.end(), name) != w.sets.end()) out.push_back(&w);
    return out;
}

// The first template with the name wins. On null, the loading code reports the unknown name
// together with the known ones.
GameObject* CombatContent::projectile(const std::string& name) const {
    for (GameObject* p : projectiles)
        if (p->name == name) return p;
    return nullptr;
}

// Fills gaps only: values the template already has stay, so a second call on the same tree changes
// nothing more.
void CombatContent::dress(GameObject& root, const AircraftCatalogue& catalogue,
                          const std::string& where) const {
    dressModels(root, &catalogue, where);
    for (ParticleFireTarget* t : root.GetComponentsInChildren<ParticleFireTarget>(true))
        if (!t->particle) t->particle = explosion;
    for (FireTarget* t : root.GetComponentsInChildren<FireTarget>(true)) {
        if (t->destroyAudio.empty()) t->destroyAudio = {GameSounds::kExplosion};
        // Targets of type Fire get no default hit sound, though they do get the explosion sound
        // above.
        if (t->hitAudio.empty() && t->uid != FireTarget::enemyType::Fire)
            t->hitAudio = {GameSounds::kHit1, GameSounds::kHit3};
    }
    for (MachineGun* g : root.GetComponentsInChildren<MachineGun>(true))
        if (!g->projectile) g->projectile = enemyProjectile;
}

// The price is lifted out of the shop data for convenience and is 0 when the entry has none; the
// shop object is passed on whole beside it.
json CombatContent::list() const {
    json out = json::array();
    for (const CatalogueWeapon& w : weapons)
        out.push_back({{"itemID", w.itemID},
                       {"name", w.name},
                       {"kind", w.kind},
                       {"sets", w.sets},
                       {"price", w.shop.value("normalPrice", 0)},
                       {"shop", w.shop}});
    return out;
}

}  // namespace aero::content
