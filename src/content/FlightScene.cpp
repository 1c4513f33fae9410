#include "content/FlightScene.h"

#include <fmt/format.h>

#include "content/ContentJson.h"
#include "content/TemplateLoader.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/SpeedControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "shell/AudioManager.h"
#include "shell/GameData.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"

namespace aero::content {

using nlohmann::json;

namespace {

RefResolver below(GameObject& root) {
    return [&root](const std::string& path) -> GameObject* {
        if (path.empty() || path == ".") return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
}

void loadNamed(Component& c, const json& values, const std::string& where, GameObject& root) {
    try {
        loadFields(c, values, below(root));
    } catch (const ContentError& e) {
        throw ContentError(fmt::format("{}: {}", where, e.what()));
    }
}

// The sound service of content/audio.json: its clips, the music source, the one-shot template.
AudioManager* buildAudio(const std::filesystem::path& file) {
    const std::string where = file.string();
    json j = readJsonFile(file);
    onlyKeys(j, {"AudioManager"}, where);
    Engine& e = Engine::get();
    GameObject* obj = e.createObject("AudioManager");
    auto* audio = obj->AddComponent<AudioManager>();
    loadNamed(*audio, member(j, "AudioManager", where), where, *obj);
    auto checkClip = [&](const std::string& field, const std::string& clip) {
        if (!clip.empty() && !AudioClips::has(clip))
            throw ContentError(
                fmt::format("{}: AudioManager.{}: no sound clip named \"{}\"", where, field, clip));
    };
    checkClip("explode", audio->explode);
    checkClip("wheelSkid", audio->wheelSkid);
    checkClip("failMusic", audio->failMusic);
    for (std::size_t i = 0; i < audio->damaged.size(); ++i)
        checkClip(fmt::format("damaged[{}]", i), audio->damaged[i]);

    auto* music = e.createObject("Music", &obj->transform())->AddComponent<AudioSource>();
    music->loop = true;
    music->playOnAwake = false;
    music->spatialBlend = 0.0f;
    audio->mainAudio = music;

    GameObject* shot = e.createTemplate("AudioObject");
    auto* source = shot->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    auto* oneShot = shot->AddComponent<AudioObject>();
    oneShot->source = source;
    audio->audioObject = oneShot;
    return audio;
}

// A bare flight HUD: the throttle, the warnings and the objects the aircraft shows and hides.
GameControl* buildHud(SpeedControl*& throttle) {
    Engine& e = Engine::get();
    GameObject* obj = e.createObject("HUD");
    auto* hud = obj->AddComponent<GameControl>();
    GameObject* throttleObj = e.createObject("Throttle", &obj->transform());
    throttle = throttleObj->AddComponent<SpeedControl>();
    throttle->slider = e.createObject("Slider", &throttleObj->transform());
    hud->speedControl = throttle;
    auto child = [&](const char* name, bool active) {
        GameObject* g = e.createObject(name, &obj->transform());
        g->SetActive(active);
        return g;
    };
    hud->stallingWarning = child("StallingWarning", false);
    hud->outboundWarning = child("OutboundWarning", false);
    hud->landingButton = child("LandingButton", false);
    hud->weaponIndicator1 = child("WeaponIndicator", false);
    hud->manualTarget = child("ManualTarget", false);
    return hud;
}

}  // namespace

FlightScene FlightScene::build(const std::filesystem::path& dir) {
    FlightScene s;
    Engine& e = Engine::get();
    s.catalogue = AircraftCatalogue::load(dir / "aircraft.json");

    const std::filesystem::path worldFile = dir / "devworld.json";
    const std::string where = worldFile.string();
    json world = readJsonFile(worldFile);
    onlyKeys(world, {"GameHandler", "map"}, where);
    GameObject* mapTemplate = buildNode(member(world, "map", where), where + ": map");
    if (mapTemplate->GetComponentsInChildren<LandingArea>(true).empty())
        throw ContentError(fmt::format("{}: map: the world has no LandingArea", where));

    s.main = e.createObject("Main")->AddComponent<Main>();
    s.audio = buildAudio(dir / "audio.json");
    s.camera = e.createObject("GameCamera")->AddComponent<GameCamera>();
    s.hud = buildHud(s.throttle);

    // The flight, with the world below it so that it finds the landing areas when created.
    GameObject* game = e.createObject("Game");
    s.map = instantiate(*mapTemplate, &game->transform());
    s.handler = game->AddComponent<GameHandler>();
    loadNamed(*s.handler, member(world, "GameHandler", where), where + ": GameHandler", *game);
    s.handler->map = &s.map->transform();
    for (const auto& area : s.handler->landingAreas)
        if (!area->spawnPoint)
            throw ContentError(
                fmt::format("{}: map: LandingArea \"{}\" has no spawnPoint", where, area->areaID));

    s.main->controls = s.hud;
    s.main->cam = s.camera;
    s.main->map = s.handler->map;
    s.main->gameHandler = s.handler;
    return s;
}

Aircraft* FlightScene::fly(const std::string& itemID, const FlightStart& start) {
    const CatalogueAircraft* entry = catalogue.find(itemID);
    if (!entry)
        throw ContentError(fmt::format("--fly: no aircraft \"{}\" in the catalogue (there are: {})", itemID,
                                       catalogue.ids()));
    LandingArea* area = nullptr;
    if (!start.air) {
        if (start.areaID) {
            area = handler->getlandingArea(*start.areaID);
            if (!area) {
                std::string known;
                for (const auto& a : handler->landingAreas) known += (known.empty() ? "" : ", ") + a->areaID;
                throw ContentError(fmt::format("--on: no landing area \"{}\" in the world (there are: {})",
                                               *start.areaID, known));
            }
        } else if (!handler->landingAreas.empty()) {
            area = handler->landingAreas.front().get();
        } else {
            throw ContentError("--fly: the world has no landing area to start on; give --air X,Y,Z,YAW");
        }
    }

    GameObject* obj = instantiate(*entry->templ, &handler->transform());
    auto* aircraft = obj->GetComponent<Aircraft>();
    handler->airplane = obj->GetComponent<AirplaneControl>();
    Aircraft::activeAircraft = aircraft;

    // Placed as a mission places it.
    Transform& t = obj->transform();
    if (area) {
        aircraft->onGround = true;
        if (Rigidbody* rb = aircraft->rBody.get()) {
            rb->sleep();
            rb->setVelocity(Vec3(0.0f));
            rb->setAngularVelocity(Vec3(0.0f));
        }
        const Transform& spawn = *area->spawnPoint;
        const Vec3 gearOffset =
            aircraft->landingGear ? aircraft->landingGear->position() - t.position() : Vec3(0.0f);
        t.setPosition(spawn.position() - gearOffset);
        t.setRotation(spawn.rotation());
    } else {
        const auto& a = *start.air;
        t.setPosition({a[0], a[1], a[2]});
        t.setRotation(math::euler(0.0f, a[3], 0.0f));
        aircraft->onGround = false;
    }
    aircraft->UpdateGround();
    if (hud->landingButton) hud->landingButton->SetActive(!aircraft->fixedWheel);

    // The tilt held now is the neutral tilt.
    GameData::calibrateValue = -Input::acceleration.y;

    // The flight begins: HUD ready, the aircraft handed to the pilot.
    hud->gameObject().SetActive(true);
    throttle->setValue(0.0f);
    if (hud->stallingWarning) hud->stallingWarning->SetActive(false);
    if (hud->outboundWarning) hud->outboundWarning->SetActive(false);
    obj->SetActive(true);
    if (aircraft->controller) aircraft->controller->init();
    return aircraft;
}

json FlightScene::list() const {
    json out = {{"aircraft", json::array()}, {"landingAreas", json::array()}};
    for (const auto& a : catalogue.aircraft())
        out["aircraft"].push_back(
            {{"itemID", a.itemID}, {"name", a.name}, {"tuning", AircraftCatalogue::tuning(*a.templ)}});
    for (const auto& area : handler->landingAreas) {
        Vec3 p = area->spawnPoint ? area->spawnPoint->position() : Vec3(0.0f);
        float yaw = area->spawnPoint ? math::eulerAngles(area->spawnPoint->rotation()).y : 0.0f;
        out["landingAreas"].push_back({{"areaID", area->areaID},
                                       {"areaName", area->areaName},
                                       {"spawn", {floatJson(p.x), floatJson(p.y), floatJson(p.z)}},
                                       {"spawnYaw", floatJson(yaw + 0.0f)}});
    }
    return out;
}

}  // namespace aero::content
