#include "content/AircraftCatalogue.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

#include "content/Airframes.h"
#include "content/ContentNames.h"
#include "content/LowPoly.h"
#include "content/TemplateLoader.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/AutoAircraftControl.h"
#include "flight/CanopyOpening.h"
#include "flight/JetFlame.h"
#include "flight/Propeller.h"
#include "flight/SkyDiverControl.h"
#include "flight/TrailHandler.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace aero::content {

using nlohmann::json;

namespace {

// The keys an aircraft entry may use. A new key has to be added here as well as read below,
// because the entry is checked against this list before anything is built.
const std::vector<std::string> kEntryKeys = {"itemID", "name",  "sets",        "shop",
                                             "shape",  "style", "engineSound", "groundHeightLayers",
                                             "Rigidbody", "Aircraft"};
// The error text in readShop spells these names out again, so both have to change together.
const std::vector<std::string> kUnlockMethods = {"Purchase", "Unlock", "Lottery", "AlwaysAvailable"};
const std::vector<std::string> kShapeKeys = {
    "bodyLength", "bodyWidth",  "bodyHeight", "wingSpan",   "wingChord",  "wingThickness", "wingZ",
    "tailSpan",   "tailChord",  "finHeight",  "tailZ",      "gearHeight", "wheelRadius",   "wheelTrack",
    "noseWheelZ", "mainWheelZ", "cameraSeat", "cameraLook", "fireMount",  "backAnchor",    "smoke"};

// Makes the child objects of one template. The layer has to be set before the first call to part,
// since each part copies it when created; the root is created separately and gets its layer by
// hand.
struct Builder {
    Engine& engine = Engine::get();
    int layer = 0;

    // The position is relative to the parent, not to the template's root.
    GameObject* part(const char* name, GameObject* parent, const Vec3& pos) const {
        GameObject* g = engine.createTemplate(name, &parent->transform());
        g->layer = layer;
        g->transform().localPosition = pos;
        return g;
    }
    static void box(GameObject* g, const Vec3& size) { g->AddComponent<BoxCollider>()->size = size; }
    static void wheel(GameObject* g, float radius) { g->AddComponent<SphereCollider>()->radius = radius; }
};

// Loads one block of the entry into a component. A missing block leaves the component's defaults
// alone, and an error is rethrown with the entry's name in front.
void loadInto(Component& c, const json& entry, const std::string& key, GameObject& root,
              const std::string& where) {
    auto it = entry.find(key);
    if (it == entry.end()) return;
    RefResolver resolve = [&root](const std::string& path) -> GameObject* {
        // Object references are paths from the template's root, with an empty path or "." meaning
        // the root itself. Only parts that exist at the time of the call can be found; others
        // resolve to null.
        if (path.empty() || path == ".") return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
    try {
        loadFields(c, *it, resolve);
    } catch (const ContentError& e) {
        throw ContentError(fmt::format("{}: {}", where, e.what()));
    }
}


Color styleColor(const json& colors, const char* key, Color def, const std::string& where) {
    return ContentReader(colors, where + ": style.colors", FieldNaming::Dotted).color(key, def);
}

std::shared_ptr<Material> vertexColored(const char* name) {
    // White, because the colours come from the mesh's vertices.
    auto m = std::make_shared<Material>(Color(1.0f));
    m->name = name;
    m->vertexColors = true;
    return m;
}

// Each style key is optional and keeps the default of Style when absent, as does the whole block.
Style readStyle(const json& entry, const std::string& where) {
    Style st;
    auto it = entry.find("style");
    if (it == entry.end()) return st;
    const json& j = *it;
    const std::string sw = where + ": style";
    const ContentReader r(j, sw);
    r.onlyKeys({"engines", "wing", "floats", "propRadius", "tail", "colors"});
    if (j.contains("engines")) {
        // A value that is not a string becomes empty text, which matches none of the names and so
        // ends in the same error as a misspelt one. The wing and tail keys work the same way.
        const std::string e = j["engines"].is_string() ? j["engines"].get<std::string>() : "";
        if (e == "nose") st.engines = Style::Engines::Nose;
        else if (e == "twin") st.engines = Style::Engines::Twin;
        else if (e == "quad") st.engines = Style::Engines::Quad;
        else if (e == "jet") st.engines = Style::Engines::Jet;
        else if (e == "twinJet") st.engines = Style::Engines::TwinJet;
        else throw ContentError(fmt::format("{}: engines: expected nose, twin, quad, jet or twinJet", sw));
    }
    if (j.contains("wing")) {
        const std::string w = j["wing"].is_string() ? j["wing"].get<std::string>() : "";
        if (w == "low") st.wing = Style::Wing::Low;
        else if (w == "mid") st.wing = Style::Wing::Mid;
        else if (w == "high") st.wing = Style::Wing::High;
        else throw ContentError(fmt::format("{}: wing: expected low, mid or high", sw));
    }
    if (j.contains("floats")) {
        if (!j["floats"].is_boolean()) throw ContentError(fmt::format("{}: floats: expected true or false", sw));
        st.floats = j["floats"].get<bool>();
    }
    if (j.contains("tail")) {
        const std::string t = j["tail"].is_string() ? j["tail"].get<std::string>() : "";
        if (t != "conventional" && t != "t")
            throw ContentError(fmt::format("{}: tail: expected conventional or t", sw));
        st.tTail = t == "t";
    }
    if (j.contains("propRadius")) st.propRadius = r.number("propRadius", 0.01f, 100.0f);
    if (j.contains("colors")) {
        const json& c = j["colors"];
        ContentReader(c, sw + ".colors").onlyKeys({"body", "wing", "trim"});
        st.body = styleColor(c, "body", st.body, where);
        st.wingColor = styleColor(c, "wing", st.wingColor, where);
        st.trim = styleColor(c, "trim", st.trim, where);
    }
    return st;
}

// Draws the aircraft on its bank transform and adds its effects: propellers, jet flames and the
// wing-tip trails.
void buildModel(Builder& b, const Style& st, const Dims& d, GameObject* root, GameObject* subModel, GameObject* gear,
                Aircraft* aircraft) {
    static const auto bodyMat = vertexColored("Aircraft");
    GameObject* frame = b.part("Airframe", subModel, Vec3(0.0f));
    frame->AddComponent<MeshRenderer>(airframeMesh(st, d), bodyMat);
    gear->AddComponent<MeshRenderer>(gearMesh(st, d), bodyMat);
    (void)root;

    const float wy = wingY(st, d);
    if (isJet(st)) {
        static const auto flameMat = [] {
            auto m = vertexColored("JetFlame");
            m->lit = false;
            m->transparent = true;
            m->blend = Material::Blend::Additive;
            return m;
        }();
        int i = 0;
        for (float x : engineXs(st, d)) {
            GameObject* nozzle = b.part(i == 0 ? "JetFlame" : "JetFlame2", subModel, {x, 0.0f, -d.length * 0.5f});
            nozzle->AddComponent<MeshRenderer>(flameMesh(d.width * 0.22f), flameMat);
            nozzle->AddComponent<JetFlame>()->plane = aircraft;
            ++i;
        }
    } else {
        int i = 0;
        for (float x : engineXs(st, d)) {
            const bool nose = st.engines == Style::Engines::Nose;
            const Vec3 at = nose ? Vec3(0.0f, 0.0f, d.length * 0.5f + 0.05f)
                                 : Vec3(x, wy - d.thick, d.wingZ + d.chord * 0.9f + 0.05f);
            GameObject* prop = b.part(i == 0 ? "Propeller" : fmt::format("Propeller{}", i + 1).c_str(), subModel, at);
            prop->AddComponent<MeshRenderer>(propellerMesh(st, st.propRadius), bodyMat);
            prop->AddComponent<Propeller>()->plane = aircraft;
            ++i;
        }
    }

    // Navigation lights, burning day and night: red on the left wing tip, green on the right, white
    // on the tail.
    static const auto lampMat = [] {
        auto m = vertexColored("NavigationLights");
        m->lit = false;
        return m;
    }();
    LowPoly lamps;
    const float lamp = std::max(0.12f, d.span * 0.03f);
    lamps.box(placeAt({-d.span * 0.5f - lamp * 0.5f, wy, d.wingZ}), Vec3(lamp), {1.0f, 0.12f, 0.1f, 1.0f});
    lamps.box(placeAt({d.span * 0.5f + lamp * 0.5f, wy, d.wingZ}), Vec3(lamp), {0.15f, 1.0f, 0.3f, 1.0f});
    lamps.box(placeAt({0.0f, 0.0f, -d.length * 0.5f - lamp * 0.5f}), Vec3(lamp), {1.0f, 1.0f, 0.95f, 1.0f});
    b.part("NavigationLights", subModel, Vec3(0.0f))->AddComponent<MeshRenderer>(lamps.take("NavigationLights"), lampMat);

    // Wing-tip trails.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* tip = b.part(side < 0 ? "WingTipLeft" : "WingTipRight", subModel,
                                 {side * d.span * 0.5f, wy, d.wingZ - d.chord * 0.5f});
        auto* trail = tip->AddComponent<TrailRenderer>();
        trail->time = 0.0f;
        trail->startWidth = 0.25f;
        trail->endWidth = 0.0f;
        trail->color = {1.0f, 1.0f, 1.0f, 0.55f};
        trail->endColor = {1.0f, 1.0f, 1.0f, 0.0f};
        trail->minVertexDistance = 0.5f;
        auto* handler = tip->AddComponent<TrailHandler>();
        handler->aircraft = aircraft;
        handler->trail = trail;
    }
}

// An entry without sets belongs to none of them. A name given twice is stored twice, which does no
// harm to set(), as it only asks whether the name is present.
std::vector<std::string> readSets(const json& e, const std::string& where) {
    std::vector<std::string> sets;
    auto it = e.find("sets");
    if (it == e.end()) return sets;
    const auto& known = aircraftSetNames();
    if (!it->is_array()) throw ContentError(fmt::format("{}: \"sets\": expected a list of set names", where));
    for (const json& s : *it) {
        // Other JSON values are turned into their text so that the error can show what was
        // written.
        const std::string name = s.is_string() ? s.get<std::string>() : s.dump();
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::string all;
            for (const auto& k : known) all += (all.empty() ? "" : ", ") + k;
            throw ContentError(fmt::format("{}: \"sets\": no aircraft set {} (there are: {})", where,
                                           s.is_string() ? quote(name) : clipped(name), all));
        }
        sets.push_back(name);
    }
    return sets;
}

// Starts from a full set of defaults and overwrites what the entry gives, so the result has all
// six keys whatever was authored.
json readShop(const json& e, const std::string& where) {
    json shop = {{"unlockMethod", "Purchase"}, {"normalPrice", 0},     {"unlockPage", 0},
                 {"spriteID", 0},              {"cameraDistance", 15}, {"cameraClamp", -85}};
    auto it = e.find("shop");
    // Without a shop block the defaults are returned as they stand and the price check at the end
    // is not reached.
    if (it == e.end()) return shop;
    const std::string sw = where + ": shop";
    const ContentReader r(*it, sw);
    r.onlyKeys({"unlockMethod", "normalPrice", "unlockPage", "spriteID", "cameraDistance", "cameraClamp"});
    if (it->contains("unlockMethod")) {
        const json& m = (*it)["unlockMethod"];
        const std::string v = m.is_string() ? m.get<std::string>() : m.dump();
        if (std::find(kUnlockMethods.begin(), kUnlockMethods.end(), v) == kUnlockMethods.end())
            throw ContentError(fmt::format(
                "{}: unlockMethod: {} is not Purchase, Unlock, Lottery or AlwaysAvailable", sw, quote(v)));
        shop["unlockMethod"] = v;
    }
    for (const char* k : {"normalPrice", "unlockPage", "spriteID"})
        if (it->contains(k))
            shop[k] = r.named(FieldNaming::Plain)
                          .whole(k, 0, std::numeric_limits<int>::max(), "expected a whole number of at least 0");
    // The hangar's camera looks from up to 1000 units away, pitched within a quarter turn.
    if (it->contains("cameraDistance")) shop["cameraDistance"] = r.number("cameraDistance", 0.1f, 1000.0f);
    if (it->contains("cameraClamp")) shop["cameraClamp"] = r.number("cameraClamp", -90.0f, 90.0f);
    // Checked after both keys are merged, because either may come from the defaults. A shop block
    // with neither method nor price fails here, being a Purchase at 0.
    if (shop["unlockMethod"] == "Purchase" && shop["normalPrice"].get<int>() <= 0)
        throw ContentError(fmt::format("{}: normalPrice: a Purchase aircraft needs a price above 0", sw));
    return shop;
}

// The child transforms every flying template has.
struct FlyingParts {
    // Plain pointers to objects that belong to the template; nothing here owns them.
    GameObject *model, *subModel, *gear, *seat, *look;
};

// The rigid body and the Aircraft wired to its parts; authored Aircraft values are loaded by the caller,
// after it has set the parts of its own kind.
Aircraft* addFlyingBody(GameObject& root, const FlyingParts& p, const json& entry, const std::string& where) {
    // The body is added and loaded first because the Aircraft is given a pointer to it below.
    auto* body = root.AddComponent<Rigidbody>();
    loadInto(*body, entry, "Rigidbody", root, where);
    auto* aircraft = root.AddComponent<Aircraft>();
    aircraft->model = &p.model->transform();
    aircraft->subModel = &p.subModel->transform();
    aircraft->landingGear = &p.gear->transform();
    aircraft->camPosTarget = &p.seat->transform();
    aircraft->camLookTarget = &p.look->transform();
    aircraft->rBody = body;
    // The mask comes from the entry's own groundHeightLayers key, outside the Aircraft block that
    // the caller loads later.
    aircraft->groundHeightRaycast = layerMask(ContentReader(entry, where), "groundHeightLayers");
    return aircraft;
}

}  // namespace

// Builds one aircraft and hands its root to the caller, who has to destroy it. The order matters:
// mount points come before the Aircraft that refers to them, and the Aircraft before the effects
// and controllers that point back to it.
GameObject* buildAircraftTemplate(const json& entry, const std::string& where) {
    const ContentReader reader(entry, where);
    reader.onlyKeys(kEntryKeys);
    const std::string id = reader.nonEmptyText("itemID");
    if (id.find('/') != std::string::npos)
        throw ContentError(fmt::format("{}: \"itemID\": {} must not contain '/'", where, quote(id)));
    const ContentReader shape(reader.member("shape"), where + ": shape");
    const std::string& sw = shape.where();
    shape.onlyKeys(kShapeKeys);
    // An airframe's sizes run up to 1000 units (the largest aircraft is 34 wide), its parts sit
    // within 1000 units of its centre.
    constexpr float kMostSize = 1000.0f;
    auto dim = [&](const char* k) {
        const float f = shape.positive(k);
        // Written as a negated comparison so that a NaN fails too; f > kMostSize would let it
        // through.
        if (!(f <= kMostSize)) shape.fail(k, "expected a number above 0 and at most 1000");
        return f;
    };
    auto at = [&](const char* k) { return shape.number(k, -kMostSize, kMostSize); };
    auto point = [&](const char* k) { return shape.vec3(k, -kMostSize, kMostSize); };

    Builder b;
    b.layer = Physics::nameToLayer("Player");
    // A negative result means the project names no such layer, and 11 is used instead. This has to
    // be settled before the root and parts copy it.
    if (b.layer < 0) b.layer = 11;
    GameObject* root = b.engine.createTemplate(id);
    root->layer = b.layer;
    try {
        // The drawn attitude: pitch on Model, bank on SubModel. The colliders stay on the body,
        // which never tumbles.
        GameObject* model = b.part("Model", root, Vec3(0.0f));
        GameObject* subModel = b.part("SubModel", model, Vec3(0.0f));

        const float length = dim("bodyLength"), width = dim("bodyWidth"), height = dim("bodyHeight");
        // Box sizes are in x, y, z order, hence width, height, length. The box is centred on the
        // root, so the body reaches half of each size to either side.
        Builder::box(b.part("Body", root, Vec3(0.0f)), {width, height, length});
        // The wing's collider stays at the height of the body's centre whatever wing position the
        // style asks for; only the drawn parts use wingY.
        Builder::box(b.part("Wings", root, {0.0f, 0.0f, at("wingZ")}),
                     {dim("wingSpan"), dim("wingThickness"), dim("wingChord")});
        const float tailZ = at("tailZ"), tailChord = dim("tailChord"), fin = dim("finHeight");
        GameObject* tail = b.part("Tail", root, {0.0f, 0.0f, tailZ});
        Builder::box(tail, {dim("tailSpan"), dim("wingThickness"), tailChord});
        // The fin stands on top of the body. With a height of 2 and a fin of 1.5 its centre is at
        // 1 + 0.75 = 1.75, so it spans 1 to 2.5 above the centre line.
        Builder::box(b.part("Fin", tail, {0.0f, height * 0.5f + fin * 0.5f, 0.0f}),
                     {dim("wingThickness"), fin, tailChord});

        // The gear: its origin is where the wheels meet the ground; the wheels go with it.
        const float gearHeight = dim("gearHeight"), r = dim("wheelRadius"), track = dim("wheelTrack");
        // Equality fails as well: for a body 2 high, a gearHeight of 1 would put the wheels level
        // with the belly, while 1.5 leaves 0.5 of clearance.
        if (gearHeight <= height * 0.5f)
            throw ContentError(
                fmt::format("{}: \"gearHeight\": {} does not reach below the body (half its height is {})",
                            sw, gearHeight, height * 0.5f));
        GameObject* gear = b.part("LandingGear", root, {0.0f, -gearHeight, 0.0f});
        // Raising each wheel by its radius makes it touch the gear's origin. With gearHeight 1.5
        // and radius 0.3 the centre is at -1.2 and the bottom at -1.5. The main wheels stand half
        // the track to each side.
        Builder::wheel(b.part("NoseWheel", gear, {0.0f, r, at("noseWheelZ")}), r);
        Builder::wheel(b.part("LeftWheel", gear, {-track * 0.5f, r, at("mainWheelZ")}), r);
        Builder::wheel(b.part("RightWheel", gear, {track * 0.5f, r, at("mainWheelZ")}), r);

        GameObject* seat = b.part("CamPosTarget", root, point("cameraSeat"));
        GameObject* look = b.part("CamLookTarget", root, point("cameraLook"));
        GameObject* fire = b.part("BottomFire", root, point("fireMount"));
        GameObject* anchor = b.part("BackAnchor", root, point("backAnchor"));

        GameObject* smokeObj = b.part("Smoke", root, point("smoke"));
        auto* smoke = smokeObj->AddComponent<ParticleSystem>();
        smokeObj->transform().localRotation = math::euler(0.0f, 180.0f, 0.0f);  // streams out behind
        // Switched off as built, so a new aircraft does not trail smoke until its smoke object is
        // activated.
        smokeObj->SetActive(false);

        GameObject* engineObj = b.part("EngineAudio", root, Vec3(0.0f));
        auto* engineAudio = engineObj->AddComponent<AudioSource>();
        engineAudio->clip = clipName(reader, "engineSound");
        engineAudio->loop = true;
        // A copy of the template stays silent until its engine sound is started.
        engineAudio->playOnAwake = false;
        engineAudio->spatialBlend = 1.0f;
        engineAudio->minDistance = 30.0f;  // full volume at the chase camera
        engineAudio->maxDistance = 1500.0f;

        Aircraft* aircraft = addFlyingBody(*root, {model, subModel, gear, seat, look}, entry, where);
        aircraft->bottomFire = &fire->transform();
        aircraft->backAnchor = &anchor->transform();
        aircraft->smoke = smoke;
        aircraft->engineAudio = engineAudio;
        // Loaded after the references above are set, so an authored value has the last word. Paths
        // in this block can reach the parts built so far, but not the airframe, flames, propellers
        // or wing tips, which buildModel adds later.
        loadInto(*aircraft, entry, "Aircraft", *root, where);

        // Filled by position, so this order must match the declaration of Dims. The values are the
        // same shape keys that sized the colliders, which keeps the drawn aircraft and its
        // colliders to one set of measures.
        const Dims dims{length,        width,        height,     dim("wingSpan"),   dim("wingChord"),
                        dim("wingThickness"), at("wingZ"), dim("tailSpan"), tailChord,  fin,
                        tailZ,         gearHeight,   r,          track,             at("noseWheelZ"),
                        at("mainWheelZ")};
        buildModel(b, readStyle(entry, where), dims, root, subModel, gear, aircraft);

        auto* control = root->AddComponent<AirplaneControl>();
        control->aircraft = aircraft;
        aircraft->controller = control;
        // Both controllers are present on the template, but the autopilot starts disabled and the
        // Aircraft's controller is the other one, so the two do not steer together.
        auto* autopilot = root->AddComponent<AutoAircraftControl>();
        autopilot->aircraft = aircraft;
        autopilot->setEnabled(false);

        // Tested on the loaded component rather than on the JSON, so a value left at its default
        // is checked too. A speed equal to kTakeOffSpeed passes.
        const float topGround = aircraft->topGroundSpeed;
        if (topGround < Aircraft::kTakeOffSpeed)
            throw ContentError(fmt::format(
                "{}: Aircraft.topGroundSpeed: {} is below {}, so the aircraft could never take off", where,
                topGround, Aircraft::kTakeOffSpeed));
    } catch (...) {
        // Destroying the root takes its children with it. Any exception gets here, not only
        // content errors, and goes on to the caller unchanged.
        b.engine.destroyImmediate(root);
        throw;
    }
    return root;
}

// Builds the sky-diver on the same Model, SubModel and LandingGear layout as an aircraft, so
// Aircraft can drive both. As with an aircraft, the caller owns the root returned, and a failure
// destroys it.
GameObject* buildSkyDiverTemplate(const json& entry, const std::string& where) {
    const ContentReader r(entry, where);
    r.onlyKeys({"name", "height", "parachuteSize", "cameraLook", "parachuteLook", "colors", "groundHeightLayers",
                "Rigidbody", "Aircraft"});
    Builder b;
    b.layer = Physics::nameToLayer("Player");
    if (b.layer < 0) b.layer = 11;
    GameObject* root = b.engine.createTemplate("SkyDiver");
    root->layer = b.layer;
    try {
        // A person up to 10 units tall under a canopy up to 100 units wide.
        const float h = r.number("height", 0.1f, 10.0f);
        const float canopy = r.number("parachuteSize", 0.1f, 100.0f);
        Color suit{0.95f, 0.45f, 0.1f, 1.0f}, chute{0.15f, 0.55f, 0.95f, 1.0f}, skin{0.9f, 0.72f, 0.58f, 1.0f};
        // Colours are optional one by one; those left out keep the values above.
        if (auto c = entry.find("colors"); c != entry.end()) {
            ContentReader(*c, where + ": colors").onlyKeys({"suit", "parachute", "skin"});
            suit = styleColor(*c, "suit", suit, where);
            chute = styleColor(*c, "parachute", chute, where);
            skin = styleColor(*c, "skin", skin, where);
        }
        GameObject* model = b.part("Model", root, Vec3(0.0f));
        GameObject* subModel = b.part("SubModel", model, Vec3(0.0f));
        // The gear's origin is at the soles. For a height of 1.8 it lies at -0.9, where the body
        // box also ends, and the feet's sphere, raised by its own radius of 0.15, touches the same
        // level.
        GameObject* gear = b.part("LandingGear", root, {0.0f, -h * 0.5f, 0.0f});
        Builder::box(b.part("Body", root, Vec3(0.0f)), {h * 0.3f, h, h * 0.25f});
        Builder::wheel(b.part("Feet", gear, {0.0f, 0.15f, 0.0f}), 0.15f);

        b.part("Person", subModel, Vec3(0.0f))
            ->AddComponent<MeshRenderer>(skyDiverMesh(h, suit, skin), vertexColored("SkyDiver"));

        // The canopy hangs above the diver; its cords reach down to the shoulders.
        const float hang = canopy * 1.1f;
        GameObject* parachute = b.part("Parachute", root, {0.0f, hang, 0.0f});
        static const auto canopyMat = [] {
            auto m = vertexColored("Parachute");
            m->doubleSided = true;  // seen from below, from inside
            return m;
        }();
        parachute->AddComponent<MeshRenderer>(parachuteMesh(canopy, hang - h * 0.24f, chute), canopyMat);
        parachute->AddComponent<CanopyOpening>();
        // Hidden as built; the controller below receives the object so that it can bring it out.
        parachute->SetActive(false);

        GameObject* look = b.part("CamLookTarget", root, r.vec3("cameraLook", -1000.0f, 1000.0f));
        // The camera's seat is derived and not authored: one height up and four heights behind, or
        // (0, 1.8, -7.2) for a height of 1.8.
        GameObject* seat = b.part("CamPosTarget", root, {0.0f, h, -h * 4.0f});
        GameObject* parachuteLook = b.part("ParachuteLook", root, r.vec3("parachuteLook", -1000.0f, 1000.0f));

        Aircraft* aircraft = addFlyingBody(*root, {model, subModel, gear, seat, look}, entry, where);
        loadInto(*aircraft, entry, "Aircraft", *root, where);
        // addFlyingBody does not set this flag, so it has to come from the Aircraft block; hence
        // the check after loading.
        if (!aircraft->skyDiver)
            throw ContentError(fmt::format("{}: Aircraft.skyDiver: the sky-diver must have skyDiver set", where));
        auto* control = root->AddComponent<SkyDiverControl>();
        control->aircraft = aircraft;
        control->parachute = parachute;
        control->parachuteLook = &parachuteLook->transform();
        aircraft->controller = control;
        auto* autopilot = root->AddComponent<AutoAircraftControl>();
        autopilot->aircraft = aircraft;
        autopilot->setEnabled(false);
    } catch (...) {
        b.engine.destroyImmediate(root);
        throw;
    }
    return root;
}

// The path is also passed on as the prefix of the error messages.
AircraftCatalogue AircraftCatalogue::load(const std::filesystem::path& file) {
    return fromJson(readJsonFile(file), file.string());
}

// The aircraft list is required and must not be empty, while the sky-diver may be absent.
AircraftCatalogue AircraftCatalogue::fromJson(const json& j, const std::string& file) {
    const ContentReader r(j, file);
    r.onlyKeys({"aircraft", "skyDiver"});
    const json& list = r.member("aircraft");
    if (!list.is_array() || list.empty())
        throw ContentError(fmt::format("{}: \"aircraft\": expected a list of at least one aircraft", file));
    AircraftCatalogue cat;
    try {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            // Entries are counted from 1 in messages until a usable id is found, which then
            // replaces the number.
            std::string where = fmt::format("{}: aircraft {}", file, i + 1);
            if (e.is_object() && e.contains("itemID") && e["itemID"].is_string())
                where = fmt::format("{}: {}", file, clipped(e["itemID"].get<std::string>()));
            CatalogueAircraft a;
            const ContentReader entry(e, where);
            a.itemID = entry.nonEmptyText("itemID");
            // Only the entries accepted so far are searched, so the later of two equal ids is the
            // one reported, before a template is built for it.
            if (cat.find(a.itemID))
                throw ContentError(fmt::format("{}: \"itemID\": {} is used twice", where, quote(a.itemID)));
            a.name = entry.nonEmptyText("name");
            a.sets = readSets(e, where);
            a.shop = readShop(e, where);
            // Built after the name, sets and shop have passed. If one of those threw with the
            // template already made, it would not yet be in the list that the handler below cleans
            // up.
            a.templ = buildAircraftTemplate(e, where);
            cat.aircraft_.push_back(std::move(a));
        }
        // A failure here is cleaned up in two steps: the builder destroys its own half-built root,
        // and the handler below destroys the finished aircraft.
        if (j.contains("skyDiver")) cat.skyDiver_ = buildSkyDiverTemplate(j["skyDiver"], file + ": skyDiver");
    } catch (...) {
        for (auto& a : cat.aircraft_) Engine::get().destroyImmediate(a.templ);
        throw;
    }
    return cat;
}

// Returns the aircraft of a set in the order of the JSON list, and an empty list for an unknown
// name. The pointers lead into the catalogue's own storage, so they must not outlive it.
std::vector<const CatalogueAircraft*> AircraftCatalogue::set(const std::string& name) const {
    std::vector<const CatalogueAircraft*> out;
    for (const auto& a : aircraft_)
        if (std::find(a.sets.begin(), a.sets.end(), name) != a.sets.end()) out.push_back(&a);
    return out;
}

// Compares ids exactly, one after the other, and returns null when none matches; fromJson relies
// on that to detect duplicates. The pointer leads into the catalogue's storage.
const CatalogueAircraft* AircraftCatalogue::find(const std::string& itemID) const {
    for (const auto& a : aircraft_)
        if (a.itemID == itemID) return &a;
    return nullptr;
}

// Joins the ids for display, such as "a, b"; the separator is added only once there is text before
// it, so an empty catalogue gives an empty string.
std::string AircraftCatalogue::ids() const {
    std::string s;
    for (const auto& a : aircraft_) s += (s.empty() ? "" : ", ") + a.itemID;
    return s;
}

json AircraftCatalogue::tuning(const GameObject& templ) {
    // The flight model's settings table: what an aircraft author tunes.
    auto* aircraft = templ.GetComponent<Aircraft>();
    // A template without an Aircraft gives an empty object rather than null. Fields marked as
    // state are left out of the dump.
    return aircraft ? dumpFields(*aircraft, Use::Setting) : json::object();
}

}  // namespace aero::content
