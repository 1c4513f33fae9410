#include "content/AircraftCatalogue.h"

#include <fmt/format.h>

#include "content/ContentJson.h"
#include "content/TemplateLoader.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/AutoAircraftControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace aero::content {

using nlohmann::json;

namespace {

const std::vector<std::string> kEntryKeys = {
    "itemID", "name", "shape", "engineSound", "groundHeightLayers", "Rigidbody", "Aircraft"};
const std::vector<std::string> kShapeKeys = {
    "bodyLength", "bodyWidth",  "bodyHeight", "wingSpan",   "wingChord",  "wingThickness", "wingZ",
    "tailSpan",   "tailChord",  "finHeight",  "tailZ",      "gearHeight", "wheelRadius",   "wheelTrack",
    "noseWheelZ", "mainWheelZ", "cameraSeat", "cameraLook", "fireMount",  "backAnchor",    "smoke"};

// The settings table of the flight model: what an aircraft author tunes.
const char* const kTuningFields[] = {"bias",
                                     "turnSpeedAirAngleMax",
                                     "horizontalAngleAirPerSecond",
                                     "turnSpeedGroundAngleMax",
                                     "horizontalAngleGroundPerSecond",
                                     "turnRollAngleAirMax",
                                     "turnRollAngleGroundMax",
                                     "verticalSpeed",
                                     "upAngleMax",
                                     "downAngleMax",
                                     "airAcceleration",
                                     "airDeceleration",
                                     "boostPower",
                                     "minAirSpeed",
                                     "topAirSpeed",
                                     "groundAccelTakeOff",
                                     "groundAcceleration",
                                     "groundDeceleration",
                                     "minGroundSpeed",
                                     "topGroundSpeed",
                                     "armorMax",
                                     "landingAngle",
                                     "seats",
                                     "landOnWater",
                                     "landingHelper",
                                     "skyDiver",
                                     "fixedWheel",
                                     "groundHeightRaycast",
                                     "barrelRollValue",
                                     "backFlipValue",
                                     "boosterBoostTimer"};

struct Builder {
    Engine& engine = Engine::get();
    int layer = 0;

    GameObject* part(const char* name, GameObject* parent, const Vec3& pos) const {
        GameObject* g = engine.createTemplate(name, &parent->transform());
        g->layer = layer;
        g->transform().localPosition = pos;
        return g;
    }
    static void box(GameObject* g, const Vec3& size) { g->AddComponent<BoxCollider>()->size = size; }
    static void wheel(GameObject* g, float radius) { g->AddComponent<SphereCollider>()->radius = radius; }
};

void loadInto(Component& c, const json& entry, const std::string& key, GameObject& root,
              const std::string& where) {
    auto it = entry.find(key);
    if (it == entry.end()) return;
    RefResolver resolve = [&root](const std::string& path) -> GameObject* {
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

}  // namespace

GameObject* buildAircraftTemplate(const json& entry, const std::string& where) {
    onlyKeys(entry, kEntryKeys, where);
    const std::string id = text(entry, "itemID", where);
    if (id.find('/') != std::string::npos)
        throw ContentError(fmt::format("{}: \"itemID\": \"{}\" must not contain '/'", where, id));
    const json& shape = member(entry, "shape", where);
    const std::string sw = where + ": shape";
    onlyKeys(shape, kShapeKeys, sw);
    auto dim = [&](const char* k) { return positive(shape, k, sw); };
    auto at = [&](const char* k) { return number(shape, k, sw); };
    auto point = [&](const char* k) { return vec3(shape, k, sw); };

    Builder b;
    b.layer = Physics::nameToLayer("Player");
    if (b.layer < 0) b.layer = 11;
    GameObject* root = b.engine.createTemplate(id);
    root->layer = b.layer;
    try {
        // The drawn attitude: pitch on Model, bank on SubModel. The colliders stay on the body,
        // which never tumbles.
        GameObject* model = b.part("Model", root, Vec3(0.0f));
        GameObject* subModel = b.part("SubModel", model, Vec3(0.0f));

        const float length = dim("bodyLength"), width = dim("bodyWidth"), height = dim("bodyHeight");
        Builder::box(b.part("Body", root, Vec3(0.0f)), {width, height, length});
        Builder::box(b.part("Wings", root, {0.0f, 0.0f, at("wingZ")}),
                     {dim("wingSpan"), dim("wingThickness"), dim("wingChord")});
        const float tailZ = at("tailZ"), tailChord = dim("tailChord"), fin = dim("finHeight");
        GameObject* tail = b.part("Tail", root, {0.0f, 0.0f, tailZ});
        Builder::box(tail, {dim("tailSpan"), dim("wingThickness"), tailChord});
        Builder::box(b.part("Fin", tail, {0.0f, height * 0.5f + fin * 0.5f, 0.0f}),
                     {dim("wingThickness"), fin, tailChord});

        // The gear: its origin is where the wheels meet the ground; the wheels go with it.
        const float gearHeight = dim("gearHeight"), r = dim("wheelRadius"), track = dim("wheelTrack");
        if (gearHeight <= height * 0.5f)
            throw ContentError(
                fmt::format("{}: \"gearHeight\": {} does not reach below the body (half its height is {})",
                            sw, gearHeight, height * 0.5f));
        GameObject* gear = b.part("LandingGear", root, {0.0f, -gearHeight, 0.0f});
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
        smokeObj->SetActive(false);

        GameObject* engineObj = b.part("EngineAudio", root, Vec3(0.0f));
        auto* engineAudio = engineObj->AddComponent<AudioSource>();
        engineAudio->clip = clipName(entry, "engineSound", where);
        engineAudio->loop = true;
        engineAudio->playOnAwake = false;
        engineAudio->spatialBlend = 1.0f;

        auto* body = root->AddComponent<Rigidbody>();
        loadInto(*body, entry, "Rigidbody", *root, where);

        auto* aircraft = root->AddComponent<Aircraft>();
        aircraft->model = &model->transform();
        aircraft->subModel = &subModel->transform();
        aircraft->landingGear = &gear->transform();
        aircraft->camPosTarget = &seat->transform();
        aircraft->camLookTarget = &look->transform();
        aircraft->bottomFire = &fire->transform();
        aircraft->backAnchor = &anchor->transform();
        aircraft->smoke = smoke;
        aircraft->engineAudio = engineAudio;
        aircraft->rBody = body;
        aircraft->groundHeightRaycast = layerMask(entry, "groundHeightLayers", where);
        loadInto(*aircraft, entry, "Aircraft", *root, where);

        auto* control = root->AddComponent<AirplaneControl>();
        control->aircraft = aircraft;
        aircraft->controller = control;
        auto* autopilot = root->AddComponent<AutoAircraftControl>();
        autopilot->aircraft = aircraft;
        autopilot->setEnabled(false);

        const float topGround = aircraft->topGroundSpeed;
        if (topGround < Aircraft::kTakeOffSpeed)
            throw ContentError(fmt::format(
                "{}: Aircraft.topGroundSpeed: {} is below {}, so the aircraft could never take off", where,
                topGround, Aircraft::kTakeOffSpeed));
    } catch (...) {
        b.engine.destroyImmediate(root);
        throw;
    }
    return root;
}

AircraftCatalogue AircraftCatalogue::load(const std::filesystem::path& file) {
    return fromJson(readJsonFile(file), file.string());
}

AircraftCatalogue AircraftCatalogue::fromJson(const json& j, const std::string& file) {
    onlyKeys(j, {"aircraft"}, file);
    const json& list = member(j, "aircraft", file);
    if (!list.is_array() || list.empty())
        throw ContentError(fmt::format("{}: \"aircraft\": expected a list of at least one aircraft", file));
    AircraftCatalogue cat;
    try {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            std::string where = fmt::format("{}: aircraft {}", file, i + 1);
            if (e.is_object() && e.contains("itemID") && e["itemID"].is_string())
                where = fmt::format("{}: {}", file, e["itemID"].get<std::string>());
            CatalogueAircraft a;
            a.itemID = text(e, "itemID", where);
            if (cat.find(a.itemID))
                throw ContentError(fmt::format("{}: \"itemID\": \"{}\" is used twice", where, a.itemID));
            a.name = text(e, "name", where);
            a.templ = buildAircraftTemplate(e, where);
            cat.aircraft_.push_back(std::move(a));
        }
    } catch (...) {
        for (auto& a : cat.aircraft_) Engine::get().destroyImmediate(a.templ);
        throw;
    }
    return cat;
}

const CatalogueAircraft* AircraftCatalogue::find(const std::string& itemID) const {
    for (const auto& a : aircraft_)
        if (a.itemID == itemID) return &a;
    return nullptr;
}

std::string AircraftCatalogue::ids() const {
    std::string s;
    for (const auto& a : aircraft_) s += (s.empty() ? "" : ", ") + a.itemID;
    return s;
}

json AircraftCatalogue::tuning(const GameObject& templ) {
    json out = json::object();
    auto* aircraft = templ.GetComponent<Aircraft>();
    if (!aircraft) return out;
    json all = dumpFields(*aircraft);
    for (const char* k : kTuningFields)
        if (all.contains(k)) out[k] = all[k];
    return out;
}

}  // namespace aero::content
