#include "content/FlightScene.h"

#include <fmt/format.h>
#include <cmath>
#include <optional>

#include "combat/Weapon.h"
#include "content/CombatModels.h"
#include "content/FlightHandlerContent.h"
#include "content/FormationContent.h"
#include "content/HangarBuild.h"
#include "content/HorizonBuild.h"
#include "content/HudBuilder.h"
#include "content/IslandWorld.h"
#include "content/MissionMenuBuilder.h"
#include "content/ScreenBuilder.h"
#include "content/SkyBuild.h"
#include "content/TemplateLoader.h"
#include "core/AudioManager.h"
#include "core/GameData.h"
#include "core/GameLayers.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "missions/FormationData.h"
#include "flight/LandingArea.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "flight/SkyDiverControl.h"
#include "flight/SpeedControl.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "missions/AreaData.h"
#include "missions/Checkpoints.h"
#include "missions/FreeMissionUI.h"
#include "missions/LandingMission.h"
#include "missions/MissionObject.h"
#include "missions/MissionsMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ContentReader.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/PlatformServices.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "shell/UIManager.h"
#include "ui/ButtonSignal.h"
#include "world/SunHandler.h"

namespace aero::content {

using nlohmann::json;

namespace {

// Makes the lookup that loadFields uses for references to objects. An empty path or "." means the
// root itself, and a path that finds nothing gives null, leaving the caller to judge it. The root
// is captured by reference, so it must outlive the resolver.
RefResolver below(GameObject& root) {
    return [&root](const std::string& path) -> GameObject* {
        if (path.empty() || path == ".") return &root;
        Transform* t = root.transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    };
}

// Fills the component's fields, resolving references below `root`, and puts `where` in front of an
// error from loadFields so that the message names the file.
void loadNamed(Component& c, const json& values, const std::string& where, GameObject& root) {
    try {
        loadFields(c, values, below(root));
    } catch (const ContentError& e) {
        throw ContentError(fmt::format("{}: {}", where, e.what()));
    }
}

// Every sound source of an authored sound object names a clip the library has.
void checkSourceClips(GameObject& obj, const std::string& where) {
    for (AudioSource* src : obj.GetComponentsInChildren<AudioSource>(true))
        if (!src->clip.empty() && !AudioClips::has(src->clip))
            throw ContentError(fmt::format("{}: {}: AudioSource.clip: no sound clip named {}", where,
                                           src->gameObject().name, quote(src->clip)));
}

// The sound service of content/audio.json: its clips, the music source, the one-shot template and
// the ambient sounds that follow the camera.
AudioManager* buildAudio(const std::filesystem::path& file) {
    // Made while the world is built, ready for the first frame.
    AudioClips::synthesizeInBackground();
    const std::string where = file.string();
    json j = readJsonFile(file);
    const ContentReader r(j, where);
    r.onlyKeys({"AudioManager", "music", "oneShot", "ambient"});
    Engine& e = Engine::get();
    GameObject* obj = e.createObject("AudioManager");
    auto* audio = obj->AddComponent<AudioManager>();
    loadNamed(*audio, r.member("AudioManager"), where, *obj);
    // An empty clip name passes, as a field may be left without a sound; any other name must be in
    // the library.
    auto checkClip = [&](const std::string& field, const std::string& clip) {
        if (!clip.empty() && !AudioClips::has(clip))
            throw ContentError(
                fmt::format("{}: AudioManager.{}: no sound clip named {}", where, field, quote(clip)));
    };
    // Pairs each field's name with its address, so that the message can name the field. A new
    // single-clip field of AudioManager needs an entry here to be checked.
    const std::pair<const char*, const std::string*> clips[] = {
        {"menuMusic", &audio->menuMusic},   {"victoryMusic", &audio->victoryMusic},
        {"failMusic", &audio->failMusic},   {"checkpointSfx", &audio->checkpointSfx},
        {"boxPickupClip", &audio->boxPickupClip}, {"wheelSkid", &audio->wheelSkid},
        {"explode", &audio->explode},       {"bombDrop", &audio->bombDrop}};
    for (const auto& [field, clip] : clips) checkClip(field, *clip);
    // List entries are reported with their index, counted from 0: the second faulty-looking name
    // would read damaged[1].
    for (std::size_t i = 0; i < audio->damaged.size(); ++i)
        checkClip(fmt::format("damaged[{}]", i), audio->damaged[i]);
    for (std::size_t i = 0; i < audio->playOnce.size(); ++i)
        checkClip(fmt::format("playOnce[{}]", i), audio->playOnce[i]);

    const std::string musicWhere = where + ": music";
    GameObject* musicObj = buildNode(r.member("music"), musicWhere, &obj->transform(), false);
    checkSourceClips(*musicObj, musicWhere);
    audio->mainAudio = musicObj->GetComponent<AudioSource>();
    if (!audio->mainAudio) throw ContentError(fmt::format("{}: expected an AudioSource", musicWhere));

    const std::string shotWhere = where + ": oneShot";
    // Built without a parent, unlike the music and the ambient sounds, which hang below the
    // service's object.
    GameObject* shot = buildNode(r.member("oneShot"), shotWhere);
    audio->audioObject = shot->GetComponent<AudioObject>();
    // The component alone is not enough: its reference to the AudioSource must have been resolved
    // too.
    if (!audio->audioObject || !audio->audioObject->source)
        throw ContentError(fmt::format("{}: expected an AudioObject with its AudioSource", shotWhere));

    if (const json* ambient = r.find("ambient")) {
        if (!ambient->is_array()) r.fail("ambient", "expected a list");
        for (std::size_t i = 0; i < ambient->size(); ++i) {
            // The index goes into the location text, so the first ambient sound is reported as
            // ambient[0] after the file's path.
            const std::string w = fmt::format("{}: ambient[{}]", where, i);
            checkSourceClips(*buildNode((*ambient)[i], w, &obj->transform(), false), w);
        }
    }
    return audio;
}

// A bare flight HUD: the throttle, the warnings and the objects the aircraft shows and hides.
GameControl* buildHud(SpeedControl*& throttle) {
    // Makes only plain objects, so a flight has something to show and hide before hud.json is
    // read; HudBuilder::build gets this same HUD later. The throttle goes back to the caller
    // through the reference parameter as well as into the HUD.
    Engine& e = Engine::get();
    GameObject* obj = e.createObject("HUD");
    auto* hud = obj->AddComponent<GameControl>();
    GameObject* throttleObj = e.createObject("Throttle", &obj->transform());
    throttle = throttleObj->AddComponent<SpeedControl>();
    throttle->slider = e.createObject("Slider", &throttleObj->transform());
    hud->speedControl = throttle;
    // Each of these parts starts hidden; the flight decides when one appears.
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

namespace {

// The camera's lens and the sky: background, fog and world bend, the sun and the ambient light.
// Returns the sky controller on the sun.
SunHandler* buildSky(const json& skyJson, const std::string& where, GameObject& cameraObj, Transform* world) {
    const ContentReader sky(skyJson, where, FieldNaming::Plain);
    sky.onlyKeys({"color", "fogStart", "fogEnd", "bend", "sun", "sunColor", "sunIntensity", "ambient", "farClip",
                  "nearClip", "dayNight"});
    Engine& e = Engine::get();
    const Color color = sky.color("color", {0.56f, 0.75f, 0.93f, 1.0f});
    auto* cam = cameraObj.GetComponent<Camera>();
    if (!cam) cam = cameraObj.AddComponent<Camera>();
    cameraObj.tag = "MainCamera";
    cam->backgroundColor = color;
    // The lens sees from a centimetre up to 10000 km, the near plane before the far one.
    cam->nearClipPlane = sky.number("nearClip", 0.01f, 1e6f, 1.0f);
    cam->farClipPlane = sky.number("farClip", 0.01f, 1e7f, 30000.0f);
    if (!(cam->farClipPlane > cam->nearClipPlane)) sky.fail("farClip", "must lie beyond nearClip");
    // Everything but the interface layer (5).
    cam->cullingMask = ~(1 << 5);

    GameObject* sunObj = e.createObject("Sun", world);
    const Vec3 sunEuler = sky.has("sun") ? sky.vec3("sun", "expected Euler angles [x, y, z]") : Vec3(50.0f, 35.0f, 0.0f);
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(sunEuler[i]) <= 360.0f))
            sky.fail("sun", "expected Euler angles [x, y, z], each within ±360");
    sunObj->transform().setRotation(math::euler(sunEuler.x, sunEuler.y, sunEuler.z));
    auto* sun = sunObj->AddComponent<Light>();
    sun->color = sky.color("sunColor", sun->color);
    sun->intensity = sky.number("sunIntensity", 0.0f, 8.0f, 1.0f);
    RenderSettings::ambientLight = sky.color("ambient", RenderSettings::ambientLight);

    auto* curve = world->gameObject().AddComponent<CurvedWorld>();
    // The bend along x and z, in the curved world's units (kBendUnit per squared unit each); the
    // authored world's is a few hundredths. Fog within 10000 km (none while fogEnd is not beyond fogStart).
    const float bend = sky.number("bend", -10.0f, 10.0f, 0.0f);
    curve->bendSize = {bend, 0.0f, bend};
    curve->fogStart = sky.number("fogStart", 0.0f, 1e7f, 4000.0f);
    curve->fogEnd = sky.number("fogEnd", 0.0f, 1e7f, 25000.0f);
    curve->fogColor = color;
    auto* handler = sunObj->AddComponent<SunHandler>();
    if (sky.has("dayNight"))
        content::buildDayNight(sky.member("dayNight"), where + ": dayNight", *handler, *cam,
                               cameraObj.GetComponent<GameCamera>(), world);
    return handler;
}

// The menu screens of every layout file below the interface root, with the HUD and the interface
// camera handed to it.
UIManager* buildScreens(const std::filesystem::path& dir, GameControl& hud) {
    GameObject* root = nullptr;
    for (const char* file : FlightScene::kScreenFiles) {
        for (GameObject* screen : ScreenBuilder::buildFile(dir / file, root ? &root->transform() : nullptr))
            if (!root) root = screen;
    }
    // The panels of the platform's services (the rewarded-video card), when the folder has them.
    if (root && std::filesystem::exists(dir / FlightScene::kServicesFile))
        ScreenBuilder::buildFile(dir / FlightScene::kServicesFile, &root->transform());
    auto* ui = root ? root->GetComponent<UIManager>() : nullptr;
    if (!ui)
        throw ContentError(fmt::format("{}: UI: the interface root has no UIManager",
                                       (dir / FlightScene::kScreenFiles[0]).string()));
    ui->gameControl = &hud;
    if (!UiCamera::all().empty()) ui->UICam = UiCamera::all().front();
    return ui;
}

// The release's settings of the main controller: its name, version, support address and privacy page.
void loadRelease(Main& main, const std::filesystem::path& file) {
    const std::string where = file.string();
    json j = readJsonFile(file);
    const ContentReader r(j, where);
    r.onlyKeys({"Main"});
    const ContentReader m(r.member("Main"), where + ": Main");
    m.onlyKeys({"productName", "appVersion", "supportAddress", "policyPage", "storePage", "reviewPage"});
    main.productName = m.nonEmptyText("productName");
    main.appVersion = m.nonEmptyText("appVersion");
    main.supportAddress = m.nonEmptyText("supportAddress");
    main.policyPage = m.nonEmptyText("policyPage");
    if (main.supportAddress.find('@') == std::string::npos)
        m.fail("supportAddress", "expected a mail address");
    auto webAddress = [&](const char* key, const std::string& page) {
        if (page.rfind("https://", 0) != 0 && page.rfind("http://", 0) != 0)
            m.fail(key, "expected a web address (http:// or https://)");
    };
    webAddress("policyPage", main.policyPage);
    // The store's page of the game and its review page, opened by the rating dialogue and the
    // review prompt; optional.
    const std::string store = m.has("storePage") ? m.nonEmptyText("storePage") : "";
    const std::string review = m.has("reviewPage") ? m.nonEmptyText("reviewPage") : "";
    if (!store.empty()) webAddress("storePage", store);
    if (!review.empty()) webAddress("reviewPage", review);
    PlatformServices::setStorePages(store, review);
}

}  // namespace

// The scene's build, part by part in the order the loader makes them; every part needs the
// parts before it.
struct FlightScene::Loading {
    FlightScene s;
    std::filesystem::path dir;
    std::string worldName;
    json world;
    std::optional<ContentReader> worldReader;
    std::string where;
    bool islands = false;
    GameObject* mapTemplate = nullptr;
    GameObject* game = nullptr;
    bool flightBuilt = false;
    HudTemplates markers;

    // A file of the content folder that the world names.
    std::filesystem::path namedFile(const char* key) const {
        const std::string file = worldReader->nonEmptyText(key);
        if (file.find('/') != std::string::npos || file.find("..") != std::string::npos)
            worldReader->fail(key, "expected a file name in the content folder");
        return dir / file;
    }

    // The catalogues, the world file, the main controller's object and the sound service.
    GameObject* audio() {
        Engine& e = Engine::get();
        // The player's aircraft and the sky-diver who jumps out of it never touch each other.
        Physics::ignoreLayerCollision(GameLayers::kPlayer, GameLayers::kPlayer);
        GameLayers::setupCombatCollisions();
        GameLayers::setupPickupCollisions();
        s.catalogue = AircraftCatalogue::load(dir / "aircraft.json");
        if (std::filesystem::exists(dir / CombatContent::kFile))
            s.combat = CombatContent::load(dir / CombatContent::kFile, s.catalogue);

        const std::filesystem::path worldFile = dir / worldName;
        where = worldFile.string();
        world = readJsonFile(worldFile);
        worldReader.emplace(world, where);
        worldReader->onlyKeys(
            {"GameHandler", "map", "sky", "missions", "missionPages", "horizon", "waterSplash", "formations"});
        const json& mapJson = worldReader->member("map");
        // A world with a terrain recipe is an island world; otherwise the map is a tree of nodes.
        islands = mapJson.is_object() && mapJson.contains("terrain");
        if (!islands) {
            mapTemplate = buildNode(mapJson, where + ": map");
            if (mapTemplate->GetComponentsInChildren<LandingArea>(true).empty())
                throw ContentError(fmt::format("{}: map: the world has no LandingArea", where));
        }
        // Made first, switched on last: it starts once every part is there.
        s.main = e.createObject("Main")->AddComponent<Main>();
        s.main->gameObject().SetActive(false);
        s.audio = buildAudio(dir / "audio.json");
        return &s.audio->gameObject();
    }

    // The game camera and the flight HUD.
    GameObject* camera() {
        Engine& e = Engine::get();
        s.camera = e.createObject("GameCamera")->AddComponent<GameCamera>();
        s.camera->gameObject().AddComponent<AudioListener>();  // sounds are heard from the camera
        s.hud = buildHud(s.throttle);
        s.hud->gameObject().SetActive(false);
        return &s.camera->gameObject();
    }

    // The flight, with the world below it so that it finds the landing areas when created, the
    // sky and the missions.
    GameObject* flight() {
        while (flightWorld()) {
        }
        return flightRest();
    }

    // The flight's object and its world, a share at a time: false once the world is whole.
    std::unique_ptr<IslandWorldSteps> islandSteps;
    bool flightWorld() {
        if (!game) {
            game = Engine::get().createObject("Game");
            if (islands) islandSteps = std::make_unique<IslandWorldSteps>(worldReader->member("map"), where + ": map", &game->transform());
            return true;
        }
        if (islandSteps) {
            if (islandSteps->step()) return true;
            s.map = islandSteps->world().root;
            s.terrain = islandSteps->world().terrain;
            islandSteps.reset();
        } else if (!s.map) {
            s.map = instantiate(*mapTemplate, &game->transform());
        }
        return false;
    }

    GameObject* flightRest() {
        SunHandler* sky = nullptr;
        if (islands || world.contains("sky")) {
            static const json kNoSky = json::object();
            sky = buildSky(world.contains("sky") ? world["sky"] : kNoSky, where + ": sky", s.camera->gameObject(),
                           &s.map->transform());
        }
        // The world's horizon band and water splash; the flight hands them to the camera below.
        const HorizonAndSplash sea = buildHorizonAndSplash(*worldReader, &s.map->transform());
        s.handler = game->AddComponent<GameHandler>();
        loadFlightHandler(*s.handler, worldReader->member("GameHandler"), where + ": GameHandler", s.catalogue);
        // The world's own horizon and splash, unless the flight's values name others.
        if (!s.handler->horizon) s.handler->horizon = sea.horizon;
        if (!s.handler->waterSplash) s.handler->waterSplash = sea.waterSplash;
        if (s.handler->landingAreas.empty())
            throw ContentError(fmt::format("{}: map: the world has no LandingArea", where));
        for (const auto& area : s.handler->landingAreas)
            if (!area->spawnPoint)
                throw ContentError(
                    fmt::format("{}: map: LandingArea {} has no spawnPoint", where, quote(area->areaID)));

        s.handler->sun = sky;
        // The formation figures the flight holds, before the missions that fly them.
        if (worldReader->has("formations"))
            for (FormationData* figure : loadFormations(namedFile("formations")))
                s.handler->formations.emplace_back(figure);
        // The world names the file of the missions flown in it; a world without one has none.
        if (worldReader->has("missions")) {
            const std::filesystem::path file = namedFile("missions");
            s.missions = MissionContent::load(file, *s.handler, &s.catalogue);
            for (const MissionObject* m : s.missions.missions)
                checkFormationMission(*m, *s.handler,
                                      fmt::format("{}: mission {}", file.string(), quote(m->gameObject().name)));
            for (MissionObject* m : s.missions.missions) {
                s.combat.dress(m->gameObject(), s.catalogue,
                               fmt::format("{}: mission {}", file.filename().string(), m->missionID));
                if (s.terrain) placeOnGround(m->gameObject(), *s.terrain);
            }
        for (GameObject* blimp : s.missions.blimps)
            s.combat.dress(*blimp, s.catalogue, fmt::format("{}: blimps", file.filename().string()));
        }
        return game;
    }

    // The HUD's markers and the menu screens with the mission menu's pages.
    GameObject* ui() {
        markers = HudBuilder::build(*s.hud, dir / "hud.json");
        // A content folder without menu layouts (a test's small copy) has no menu screens.
        if (std::filesystem::exists(dir / kScreenFiles[0])) s.ui = buildScreens(dir, *s.hud);
        return s.ui ? &s.ui->gameObject() : nullptr;
    }

    void pages() {
        // The pages of the mission menu that offer them; without them the menu has no pages.
        if (worldReader->has("missionPages")) {
            auto* menu = s.ui && s.ui->missionMenu ? s.ui->missionMenu->GetComponent<MissionsMenu>() : nullptr;
            if (!menu) worldReader->fail("missionPages", "the interface's mission menu has no MissionsMenu");
            MissionMenuBuilder::addPages(*menu, namedFile("missionPages"), s.missions);
        }
    }

    GameObject* hangar() {
        s.hangar =
            buildHangar(s.catalogue, s.combat, dir / "hangar.json", s.ui ? &s.ui->transform() : nullptr).handler;
        return s.hangar ? &s.hangar->gameObject() : nullptr;
    }

    // The release's settings of the main controller.
    GameObject* main() {
        if (std::filesystem::exists(dir / "release.json")) loadRelease(*s.main, dir / "release.json");
        return &s.main->gameObject();
    }

    // Wired as the main controller's start-up wires the loaded parts.
    void wire() {
        s.main->controls = s.hud;
        s.main->radarObject = markers.radarObject;
        s.main->lockObject = markers.lockObject;
        s.main->cam = s.camera;
        s.main->gameHandler = s.handler;
        s.main->hangarHandler = s.hangar;
        s.main->map = s.handler->map;
        s.main->sun = s.handler->sun;
        s.main->gemObject = s.missions.gem;
        for (GameObject* blimp : s.missions.blimps) s.main->blimps.emplace_back(blimp);
        // The job panel copies the free flight's job templates.
        if (auto* panel =
                s.ui && s.ui->freeMissionUI ? s.ui->freeMissionUI->GetComponent<FreeMissionUI>() : nullptr) {
            if (s.missions.jobLanding)
                panel->baseLandingMission = s.missions.jobLanding->GetComponent<LandingMission>();
            if (s.missions.jobDropPoint)
                panel->normalCheckpoint = s.missions.jobDropPoint->GetComponent<NormalCheckpoint>();
        }
        s.main->explodeObject = s.combat.debris;
        s.main->wireScreens();
        s.hud->gameObject().SetActive(true);
    }
};

std::shared_ptr<FlightScene::Loading> FlightScene::startLoading(const std::filesystem::path& dir,
                                                                const std::string& world) {
    auto l = std::make_shared<Loading>();
    l->dir = dir;
    l->worldName = world;
    return l;
}

FlightScene& FlightScene::scene(Loading& l) { return l.s; }

MainLoader::Parts FlightScene::parts(const std::shared_ptr<Loading>& l) {
    MainLoader::Parts p;
    p.audio = [l] { return l->audio(); };
    // The camera and the HUD go with the interface; the loader switches the interface root off.
    p.ui = [l] {
        l->camera();
        l->s.camera->gameObject().SetActive(false);
        return l->ui();
    };
    // The flight over several frames: its world a share at a time, then the flight itself with
    // its missions, then the mission menu's pages.
    // Built switched on, as the whole build makes it, and switched off between the frames, so that
    // nothing of it starts before it is whole.
    p.gameHandlerSteps = [l]() -> GameObject* {
        if (l->game) l->game->SetActive(true);
        struct Off {
            Loading& l;
            ~Off() {
                if (l.game) l.game->SetActive(false);
            }
        } off{*l};
        if (l->flightWorld()) return nullptr;
        if (!l->flightBuilt) {
            l->flightRest();
            l->flightBuilt = true;
            return nullptr;
        }
        l->pages();
        return l->game;
    };
    p.gameCamera = [l] { return &l->s.camera->gameObject(); };
    p.hangar = [l] { return l->hangar(); };
    p.main = [l] { return l->main(); };
    p.wire = [l] { l->wire(); };
    return p;
}

FlightScene FlightScene::build(const std::filesystem::path& dir, const std::string& worldName) {
    Loading l;
    l.dir = dir;
    l.worldName = worldName;
    l.audio();
    l.camera();
    l.flight();
    l.ui();
    l.pages();
    l.hangar();
    l.main();
    l.wire();
    l.s.main->gameObject().SetActive(true);
    return l.s;
}

// Angles are in degrees, and euler takes them as x, y, z: pitch turns about x, yaw about y, and
// there is no roll. Does nothing when the scene has no camera.
void FlightScene::placeCamera(const Vec3& position, float yaw, float pitch) const {
    if (!camera) return;
    Transform& t = camera->transform();
    t.setPosition(position);
    t.setRotation(math::euler(pitch, yaw, 0.0f));
}

// Starts a free flight with the named aircraft and returns it. A position in the air wins over a
// landing area; with neither given, the first landing area of the world is used. The scene must
// have been built, because handler, main and catalogue are used directly.
Aircraft* FlightScene::fly(const std::string& itemID, const FlightStart& start) {
    const CatalogueAircraft* entry = catalogue.find(itemID);
    if (!entry)
        throw ContentError(fmt::format("--fly: no aircraft {} in the catalogue (there are: {})",
                                       quote(itemID), catalogue.ids()));
    LandingArea* area = nullptr;
    if (!start.air) {
        if (start.areaID) {
            area = handler->getlandingArea(*start.areaID);
            if (!area) {
                std::string known;
                // The separator goes before every name except the first, so areas A and B read "A,
                // B" in the message.
                for (const auto& a : handler->landingAreas) known += (known.empty() ? "" : ", ") + a->areaID;
                throw ContentError(fmt::format("--on: no landing area {} in the world (there are: {})",
                                               quote(*start.areaID), known));
            }
        } else if (!handler->landingAreas.empty()) {
            area = handler->landingAreas.front().get();
        } else {
            throw ContentError("--fly: the world has no landing area to start on; give --air X,Y,Z,YAW");
        }
    }

    // The aircraft chosen as the hangar would choose it; the flight makes it, with no mission.
    handler->selectedAircraft = entry->templ->GetComponent<AirplaneControl>();
    // The selection above must be set before init, and the active aircraft is read only
    // afterwards, since init is what creates it.
    handler->init();
    Aircraft* aircraft = Aircraft::activeAircraft.get();

    // Placed as a mission places it.
    Transform& t = aircraft->transform();
    if (area) {
        aircraft->onGround = true;
        // Any speed left in the body is cleared, so the aircraft stands still at the start and
        // does not drift off its spawn point.
        if (Rigidbody* rb = aircraft->rBody.get()) {
            rb->sleep();
            rb->setVelocity(Vec3(0.0f));
            rb->setAngularVelocity(Vec3(0.0f));
        }
        const Transform& spawn = *area->spawnPoint;
        // The spawn point marks where the wheels go, not the aircraft's origin. With the gear 2
        // below the origin, the offset is (0, -2, 0); a spawn height of 10 then puts the origin at
        // 12 and the gear at 10. Without a landing gear, the origin itself goes to the spawn
        // point.
        const Vec3 gearOffset =
            aircraft->landingGear ? aircraft->landingGear->position() - t.position() : Vec3(0.0f);
        t.setPosition(spawn.position() - gearOffset);
        t.setRotation(spawn.rotation());
    } else {
        // The four numbers are x, y, z and the yaw in degrees; the aircraft starts level, with no
        // pitch or roll.
        const auto& a = *start.air;
        t.setPosition({a[0], a[1], a[2]});
        t.setRotation(math::euler(0.0f, a[3], 0.0f));
        aircraft->onGround = false;
    }
    // Called once position, rotation and onGround are settled in either branch.
    aircraft->UpdateGround();

    // The tilt held now is the neutral tilt; the flight begins.
    GameData::calibrateValue = -Input::acceleration.y;
    handler->startGame();
    offerTheJump();
    return aircraft;
}

// Sets up the action button for the jump, but only with a HUD that has the button and a flight
// with both a sky-diver and an airplane; otherwise nothing changes. airplaneMode is set before the
// label is chosen, and the button is shown last, so it does not appear with an old label.
void FlightScene::offerTheJump() const {
    if (!hud || !hud->actionButton || !handler->skyDiver || !handler->airplane) return;
    hud->actionButton->ID = "action";
    main->airplaneMode = true;
    main->labelActionButton();
    hud->actionButton->gameObject().SetActive(true);
}

// Selects the mission, an aircraft and a weapon, then has Main make the flight. With `start`
// false, it stops at the briefing; with true, it goes on from there.
Aircraft* FlightScene::startMission(int missionID, const std::optional<std::string>& itemID, bool start) {
    MissionObject* templ = missions.find(missionID);
    if (!templ)
        throw ContentError(
            fmt::format("--mission: no mission {} in the content (there are: {})", missionID, missions.ids()));
    // An aircraft named by the caller wins, then the mission's recommended one, then plane1.
    // Whichever is taken must be in the catalogue, so a wrong recommendation fails here too.
    const std::string item = itemID ? *itemID : !templ->recommended.empty() ? templ->recommended : "plane1";
    const CatalogueAircraft* entry = catalogue.find(item);
    if (!entry)
        throw ContentError(fmt::format("--fly: no aircraft \"{}\" in the catalogue (there are: {})", item,
                                       catalogue.ids()));
    handler->selectedAircraft = entry->templ->GetComponent<AirplaneControl>();
    // Reset first, so a weapon chosen for an earlier flight is not carried into a mission that
    // offers none.
    handler->selectedAircraftWeapon = nullptr;
    // ValidWeapons counts the weapon sets from 1, with 0 for none: a value of 2 picks
    // weaponSetNames()[1]. A value beyond the list, or a negative one that the cast turns into a
    // huge number, leaves the aircraft without a selected weapon. From the set, the first weapon
    // offered is taken.
    const auto weaponSet = static_cast<std::size_t>(templ->ValidWeapons);
    if (weaponSet > 0 && weaponSet <= weaponSetNames().size()) {
        const auto offered = combat.set(weaponSetNames()[weaponSet - 1]);
        if (!offered.empty()) handler->selectedAircraftWeapon = offered.front()->weapon();
    }
    // Must be set before initGame, which builds the flight for the active mission.
    main->activeMission = templ;
    // As the hangar's start: a fresh flight with its briefing.
    main->initGame();
    // "playMission" with the device at rest.
    if (start) main->startFromBriefing();
    return Aircraft::activeAircraft.get();
}

// Only prepares the menus: it sets the flag that Main reads at its start, makes the first mission
// the active one, if there is any, and hides the flight HUD.
void FlightScene::openMenus() const {
    main->openMenuAtStart = true;
    if (!missions.missions.empty()) main->activeMission = missions.missions.front();
    if (hud) hud->gameObject().SetActive(false);
}

// Collects the loaded content for reading outside the game. The aircraft's tuning comes from its
// template, so no flight has to be started first, but the scene must be built, since the areas
// come from the handler.
json FlightScene::list() const {
    json out = {{"aircraft", json::array()}, {"landingAreas", json::array()}, {"deliveryAreas", json::array()}};
    for (const auto& a : catalogue.aircraft())
        out["aircraft"].push_back({{"itemID", a.itemID},
                                   {"name", a.name},
                                   {"sets", a.sets},
                                   {"shop", a.shop},
                                   {"tuning", AircraftCatalogue::tuning(*a.templ)}});
    for (const auto& area : handler->landingAreas) {
        Vec3 p = area->spawnPoint ? area->spawnPoint->position() : Vec3(0.0f);
        // Adding 0.0f to the yaw below turns a negative zero into plain zero, so the output does
        // not show -0.0 for an unturned spawn point.
        float yaw = area->spawnPoint ? math::eulerAngles(area->spawnPoint->rotation()).y : 0.0f;
        out["landingAreas"].push_back({{"areaID", area->areaID},
                                       {"areaName", area->areaName},
                                       {"spawn", {floatJson(p.x), floatJson(p.y), floatJson(p.z)}},
                                       {"spawnYaw", floatJson(yaw + 0.0f)},
                                       {"missionTypeList", area->missionTypeList},
                                       {"missionType", area->missionType}});
    }
    // References that no longer lead to an object are skipped, both here and among the sub-areas,
    // so the lists can be shorter than the authored ones.
    for (const auto& ref : handler->deliveryAreas) {
        const AreaData* d = ref.get();
        if (!d) continue;
        Vec3 p = d->transform().position();
        json subs = json::array();
        for (const auto& sub : d->subArea)
            if (sub) subs.push_back(sub->AreaName);
        out["deliveryAreas"].push_back({{"AreaName", d->AreaName},
                                        {"position", {floatJson(p.x), floatJson(p.y), floatJson(p.z)}},
                                        {"radius", floatJson(d->radius)},
                                        {"subArea", subs},
                                        {"deliveryItemName", d->deliveryItemName}});
    }
    out["missions"] = missions.list();
    out["weapons"] = combat.list();
    return out;
}

}  // namespace aero::content
