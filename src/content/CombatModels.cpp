// The procedural models of the fight: see CombatModels.h.

#include "content/CombatModels.h"

#include <fmt/format.h>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "content/AircraftCatalogue.h"
#include "content/LowPoly.h"
#include "content/ModelRecipe.h"
#include "content/Terrain.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace aero::content {

namespace {

using Mat = glm::mat4;

// Draws the fight's models in code and hangs them on objects that carry a ModelRecipe. dressModels
// walks the recipes under a root: most names lead through a table to a drawing function that fills
// a LowPoly, whose mesh then gets one of two shared materials, while "aircraft" copies parts of a
// catalogue template instead. The drawing functions place their parts with the helper below, which
// turns a part first, by angles in degrees, and then moves it. placeOnGround is a separate step
// that sets marked objects on the terrain.
Mat at(const Vec3& p, const Vec3& euler = Vec3(0.0f)) {
    return glm::translate(Mat(1.0f), p) * glm::mat4_cast(math::euler(euler));
}

// Alpha is kept. Factors above 1 brighten and are not clamped: 0.9 at 1.2 gives 1.08.
Color shade(const Color& c, float f) {
    return Color(c.r * f, c.g * f, c.b * f, c.a);
}

// Made on the first call and shared by the lit recipes, so a change to it shows on all of them.
// The base is white because the colours come from the vertices.
std::shared_ptr<Material> litColours() {
    static const auto m = [] {
        auto mat = std::make_shared<Material>(Color(1.0f));
        mat->name = "CombatModel";
        mat->vertexColors = true;
        return mat;
    }();
    return m;
}

// A material of its own, since switching off light and fog on the shared lit one would change the
// solid models too.
std::shared_ptr<Material> glowing() {
    static const auto m = [] {
        auto mat = std::make_shared<Material>(Color(1.0f));
        mat->name = "Glow";
        mat->vertexColors = true;
        mat->lit = false;
        mat->fog = false;
        return mat;
    }();
    return m;
}

// --- Projectiles (along +z).

void tracer(LowPoly& lp, const Color& c) {
    // A streak drawn a frame's flight ahead of the shot (a fast shot covers 25 units a frame), so
    // that it never shows as a block at the muzzle; its head is fat enough to show at a few
    // hundred units.
    lp.box(at(Vec3(0, 0, 30)), Vec3(0.9f, 0.9f, 22.0f), c);
    // The streak runs from z = 19 to 41 and the head from 39.5 to 42.5, so they overlap and show
    // no gap.
    lp.box(at(Vec3(0, 0, 41)), Vec3(2.4f, 2.4f, 3.0f), Color(1.0f, 1.0f, 0.85f, 1.0f));
}

void axe(LowPoly& lp, const Color& c) {
    lp.box(at(Vec3(0, 0, 0)), Vec3(0.5f, 5.0f, 0.5f), Color(0.5f, 0.32f, 0.16f, 1.0f));
    lp.box(at(Vec3(0, 2.0f, 1.1f)), Vec3(0.3f, 1.8f, 2.2f), c);
    // Tipped by 90 degrees to point along +z, the cone starts at z = 2.2, where the blade box
    // (centre 1.1, depth 2.2) ends.
    lp.cone(at(Vec3(0, 2.0f, 2.2f), Vec3(90, 0, 0)), 1.0f, 0.8f, 4, shade(c, 0.8f));
}

void bomb(LowPoly& lp, const Color& c) {
    lp.tube(Mat(1.0f), -2.0f, 0.5f, 1.2f, 0.8f, 8, c);
    lp.tube(Mat(1.0f), 1.2f, 0.8f, 2.4f, 0.0f, 8, c);
    // Both ends lie at z = -2 and the radius goes from 0 to 0.5, which makes a flat disc that
    // closes the tail.
    lp.tube(Mat(1.0f), -2.0f, 0.0f, -2.0f, 0.5f, 8, c);
    for (int i = 0; i < 4; ++i)
        lp.box(at(Vec3(0, 0, -2.2f), Vec3(0, 0, 45.0f + 90.0f * i)), Vec3(2.2f, 0.12f, 0.9f), shade(c, 0.7f));
}

void dart(LowPoly& lp, const Color& c) {
    lp.tube(Mat(1.0f), -2.5f, 0.35f, 2.0f, 0.35f, 6, Color(0.92f, 0.92f, 0.9f, 1.0f));
    lp.tube(Mat(1.0f), 2.0f, 0.35f, 3.2f, 0.0f, 6, c);
    lp.box(at(Vec3(0, 0, -2.2f)), Vec3(1.8f, 0.1f, 0.8f), c);
    lp.box(at(Vec3(0, 0, -2.2f)), Vec3(0.1f, 1.8f, 0.8f), c);
    // Centred at -3.2 and 1.4 long, this block ends at z = -2.5, exactly where the body begins.
    lp.box(at(Vec3(0, 0, -3.2f)), Vec3(0.6f, 0.6f, 1.4f), Color(1.0f, 0.8f, 0.3f, 1.0f));
}

void flare(LowPoly& lp, const Color& c) {
    lp.box(Mat(1.0f), Vec3(1.6f), c);
    // The turned cube's edges reach about 0.92 from the centre (0.65 times the root of 2), past
    // the 0.8 of the first cube, so they stick out of its faces.
    lp.box(at(Vec3(0), Vec3(45, 45, 0)), Vec3(1.3f), shade(c, 1.2f));
}

void crate(LowPoly& lp, const Color& c) {
    lp.box(Mat(1.0f), Vec3(3.0f), c);
    // The crate is centred on its origin, so its top is at y = 1.5; the strap spans 1.5 to 1.7 and
    // rests on it.
    lp.box(at(Vec3(0, 1.6f, 0)), Vec3(3.1f, 0.2f, 0.5f), shade(c, 0.6f));
}

// --- Ground targets (standing on y = 0, facing +z).

void hangar(LowPoly& lp, const Color& c) {
    // Boxes are placed by their centre: half the height, 9 of 18, puts the floor on y = 0.
    lp.box(at(Vec3(0, 9, 0)), Vec3(50, 18, 70), c);
    lp.roof(at(Vec3(0, 18, 0)), 54, 72, 10, shade(c, 0.7f));
    // The door's front is at z = 35.45 and the wall's at 35; in the same plane the two would
    // flicker.
    lp.box(at(Vec3(0, 7, 35.2f)), Vec3(30, 14, 0.5f), Color(0.25f, 0.27f, 0.3f, 1.0f));
}

void radarDome(LowPoly& lp, const Color& c) {
    lp.box(at(Vec3(0, 8, 0)), Vec3(8, 16, 8), Color(0.55f, 0.55f, 0.52f, 1.0f));
    // This cone and the upturned one below share radius 11 at y = 16, so they meet in one rim.
    lp.cone(at(Vec3(0, 16, 0)), 11.0f, 12.0f, 10, c);
    lp.cone(at(Vec3(0, 16, 0), Vec3(180, 0, 0)), 11.0f, 4.0f, 10, shade(c, 0.8f), false);
}

void tank(LowPoly& lp, const Color& c) {
    lp.box(at(Vec3(0, 1.5f, 0)), Vec3(6, 2.2f, 9), c);
    lp.box(at(Vec3(-3.2f, 1, 0)), Vec3(1.2f, 2, 9.5f), Color(0.2f, 0.2f, 0.2f, 1.0f));
    lp.box(at(Vec3(3.2f, 1, 0)), Vec3(1.2f, 2, 9.5f), Color(0.2f, 0.2f, 0.2f, 1.0f));
    lp.box(at(Vec3(0, 3.4f, -0.5f)), Vec3(4, 1.8f, 4.5f), shade(c, 0.85f));
    // The barrel starts at z = 1.5, inside the turret, whose front is at 1.75, so no gap shows.
    lp.tube(at(Vec3(0, 3.5f, 1.5f)), 0.0f, 0.35f, 6.0f, 0.3f, 6, shade(c, 0.6f));
}

void boat(LowPoly& lp, const Color& c) {
    lp.box(at(Vec3(0, 1.5f, -2)), Vec3(7, 3, 18), c);
    lp.roof(at(Vec3(0, 0, 9)), 7, 6, 0.01f, c);
    // The hull box ends at z = 7 (centre -2, length 18), and the bow cone continues from there.
    lp.cone(at(Vec3(0, 1.5f, 7), Vec3(90, 0, 0)), 3.5f, 6.0f, 4, c);
    lp.box(at(Vec3(0, 4.5f, -4)), Vec3(5, 3, 6), Color(0.92f, 0.92f, 0.9f, 1.0f));
    lp.box(at(Vec3(0, 7, -5)), Vec3(0.6f, 3, 0.6f), Color(0.3f, 0.3f, 0.3f, 1.0f));
}

// The y of a spot is also half its block's height, so before the tilt the block stands on y = 0.
// The turn grows by 37 degrees a block: 0, 37 and 74 give the darker shade, 111, 148 and 185 the
// full colour.
void rubble(LowPoly& lp, const Color& c) {
    const Vec3 spots[] = {{-8, 1, -5}, {6, 1.5f, 3}, {-2, 0.8f, 9}, {10, 0.6f, -9}, {0, 2, 0}, {-11, 1, 6}};
    float turn = 0.0f;
    for (const Vec3& s : spots) {
        lp.box(at(s, Vec3(10, turn, 15)), Vec3(6, s.y * 2, 4), turn > 100 ? c : shade(c, 0.7f));
        turn += 37.0f;
    }
}

// --- Pickups (along +z).

// A coin blimp, 120 long: the envelope in its colour with a white band, four tail fins, the gondola
// and a gold coin on each flank, so that it reads as a blimp from far away.
void blimp(LowPoly& lp, const Color& c) {
    const float profile[][2] = {{-60, 0}, {-54, 11}, {-40, 21}, {-20, 26}, {0, 27}, {20, 26}, {40, 21}, {52, 13}, {60, 0}};
    const int n = static_cast<int>(sizeof(profile) / sizeof(profile[0]));
    for (int i = 0; i + 1 < n; ++i) {
        const bool band = profile[i][0] == 0.0f || profile[i][0] == -20.0f;
        lp.tube(Mat(1.0f), profile[i][0], profile[i][1], profile[i + 1][0], profile[i + 1][1], 12,
                band && profile[i][0] == 0.0f ? Color(0.97f, 0.97f, 0.95f, 1.0f) : shade(c, i % 2 ? 1.0f : 0.92f));
    }
    const Color fin = shade(c, 0.7f);
    for (int k = 0; k < 4; ++k)
        lp.box(at(Vec3(0, 0, -46), Vec3(0, 0, 90.0f * k)), Vec3(1.5f, 40.0f, 16.0f), fin);
    lp.box(at(Vec3(0, -28, 4)), Vec3(9, 6, 24), Color(0.25f, 0.27f, 0.3f, 1.0f));
    const Color gold(1.0f, 0.82f, 0.15f, 1.0f);
    lp.cone(at(Vec3(26.5f, 0, 12), Vec3(0, 0, -90)), 9.0f, 1.5f, 12, gold);
    lp.cone(at(Vec3(-26.5f, 0, 12), Vec3(0, 0, 90)), 9.0f, 1.5f, 12, gold);
}

using Recipe = void (*)(LowPoly&, const Color&);
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> all = {
        {"tracer", tracer}, {"axe", axe},     {"bomb", bomb},     {"dart", dart},
        {"flare", flare},   {"crate", crate}, {"hangar", hangar}, {"radarDome", radarDome},
        {"tank", tank},     {"boat", boat},   {"rubble", rubble}, {"blimp", blimp}};
    return all;
}

bool isGlowing(const std::string& recipe) {
    return recipe == "tracer" || recipe == "flare";
}

// "aircraft" is added by hand because dressModels handles it outside the table.
std::string recipeNames() {
    std::string out = "aircraft";
    for (const auto& [name, f] : recipes()) out += ", " + name;
    return out;
}

// The catalogue aircraft's airframe and gear, tinted.
void dressAircraft(GameObject& obj, const ModelRecipe& r, const AircraftCatalogue* catalogue,
                   const std::string& where) {
    // A missing catalogue and an unknown id end in the same error.
    const CatalogueAircraft* entry = catalogue ? catalogue->find(r.aircraft) : nullptr;
    if (!entry)
        throw ContentError(fmt::format("{}: ModelRecipe.aircraft: no aircraft {} in the catalogue", where,
                                       quote(r.aircraft)));
    // Made anew on each call, so every dressed aircraft can have its own colour without tinting
    // the others.
    auto tint = std::make_shared<Material>(r.color);
    tint->name = "EnemyLivery";
    tint->vertexColors = true;
    for (MeshRenderer* part : entry->templ->GetComponentsInChildren<MeshRenderer>(true)) {
        const std::string& n = part->gameObject().name;
        // Parts are picked by object name, so renaming them in the aircraft templates would leave
        // them out here; propellers and other parts are skipped.
        if (n != "Airframe" && n != "Gear" && n != "LandingGear") continue;
        Engine& e = Engine::get();
        // The copy is made as a template or a live object to match its parent.
        GameObject* copy =
            obj.isTemplate() ? e.createTemplate(n, &obj.transform()) : e.createObject(n, &obj.transform());
        // Measures the part from the aircraft's root, so a part nested deeper in the template
        // still lands in the right place as a direct child of obj.
        copy->transform().localPosition =
            entry->templ->transform().InverseTransformPoint(part->transform().position());
        copy->AddComponent<MeshRenderer>(part->mesh, tint);
    }
}

}  // namespace

void dressModels(GameObject& root, const AircraftCatalogue* catalogue, const std::string& where) {
    for (ModelRecipe* r : root.GetComponentsInChildren<ModelRecipe>(true)) {
        // The mark keeps a second pass over the same tree from adding a second renderer.
        if (r->dressed) continue;
        GameObject& obj = r->gameObject();
        // Inside this loop the name hides the placement helper at().
        const std::string at = fmt::format("{}: {}", where, obj.name);
        r->dressed = true;
        if (r->recipe == "aircraft") {
            dressAircraft(obj, *r, catalogue, at);
            continue;
        }
        auto it = recipes().find(r->recipe);
        if (it == recipes().end())
            throw ContentError(fmt::format("{}: ModelRecipe.recipe: no model {} (there are: {})", at,
                                           quote(r->recipe), recipeNames()));
        LowPoly lp;
        it->second(lp, r->color);
        auto mesh = lp.take(r->recipe);
        // The size goes into the vertices, not the transform's scale, so child objects are not
        // stretched. The mesh was just made for this object, so no other model changes, but its
        // bounds must be recomputed to match.
        if (r->size != Vec3(1.0f)) {
            for (Vec3& v : mesh->editVertices()) v *= r->size;
            mesh->recalculateBounds();
        }
        obj.AddComponent<MeshRenderer>(mesh, isGlowing(r->recipe) ? glowing() : litColours());
    }
}

// Meant for models drawn with their base on y = 0: the object's origin goes to the surface, while
// x and z stay.
void placeOnGround(GameObject& root, const Terrain& terrain) {
    for (ModelRecipe* r : root.GetComponentsInChildren<ModelRecipe>(true)) {
        if (!r->onGround) continue;
        Transform& t = r->transform();
        Vec3 p = t.position();
        // Over water the sea's surface counts as ground: with the bed at -12 and the sea level at
        // 0, the object is put at 0.
        p.y = std::max(terrain.heightAt(p.x, p.z), terrain.recipe().seaLevel);
        t.setPosition(p);
    }
}

}  // namespace aero::content
