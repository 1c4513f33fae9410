#pragma once
// A small flight for the mission tests: the main controller with a HUD (coin counter, radio, temp
// UI, radar anchor, survival countdown), the game camera, the completion screen, a gem template,
// the flight with one landing area ("runway", spawn point at (100, 0, 200) facing east), the
// catalogue's "plane1" made the active aircraft, and an in-memory preference store.

#include <string>
#include <vector>

#include "content/AircraftCatalogue.h"
#include "content/TemplateLoader.h"
#include "core/GameData.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/LockObject.h"
#include "flight/RadarObject.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "platform/input/Input.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"
#include "world/SunHandler.h"

namespace aero::test {

class MissionFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::reset();
        PreferenceStore::openInMemory();
        catalogue = content::AircraftCatalogue::load(content::contentDir() / "aircraft.json");
        main = make("Main")->AddComponent<Main>();
        Main::instance = main;
        hud = make("HUD")->AddComponent<GameControl>();
        hud->tempUI = &make("TempUI", &hud->gameObject())->transform();
        hud->radarAnchor = &make("RadarAnchor", &hud->gameObject())->transform();
        hud->freeMissionCompleteRewardTxt = make("FreeReward", &hud->gameObject())->AddComponent<TextMesh>();
        hud->radioText = make("RadioText", &hud->gameObject())->AddComponent<TextMesh>();
        hud->countdown = make("Countdown", &hud->gameObject());
        hud->countdownText = make("Text", hud->countdown.get())->AddComponent<TextMesh>();
        main->radarObject = makeTemplate("Blip")->AddComponent<RadarObject>();
        GameObject* marker = makeTemplate("Marker");
        main->lockObject = marker->AddComponent<LockObject>();
        main->lockObject->Name = makeTemplate("Name", marker)->AddComponent<TextMesh>();
        main->controls = hud;
        cam = make("GameCamera")->AddComponent<GameCamera>();
        cam->setEnabled(false);
        main->cam = cam;
        screen = make("Completed")->AddComponent<MissionCompleted>();
        screen->rewardText = make("Reward", &screen->gameObject())->AddComponent<TextMesh>();
        screen->gameObject().SetActive(false);
        main->missionCompleted = screen;
        main->gemObject = makeTemplate("Gem");

        GameObject* game = make("Game");
        runway = make("Runway", make("Map", game))->AddComponent<LandingArea>();
        runway->areaID = "runway";
        runway->areaName = "Runway";
        runway->spawnPoint = &make("Spawn", &runway->gameObject())->transform();
        runway->spawnPoint->setPosition(Vec3(100.0f, 0.0f, 200.0f));
        runway->spawnPoint->setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        handler = game->AddComponent<GameHandler>();
        handler->pointA = Vec2(-100000.0f);
        handler->pointB = Vec2(100000.0f);
        handler->maxHeight = 100000.0f;
        handler->sun = make("Sun")->AddComponent<SunHandler>();
        main->gameHandler = handler;

        auto* templ = catalogue.find("plane1")->templ->GetComponent<AirplaneControl>();
        aircraft = instantiate(templ->gameObject(), &handler->transform())->GetComponent<Aircraft>();
        Aircraft::activeAircraft = aircraft;
        handler->airplane = aircraft->GetComponent<AirplaneControl>();
    }
    void TearDown() override {
        Input::reset();
        PreferenceStore::close();
        EngineFixture::TearDown();
    }

    // A live mission of the class under the flight, made its running mission.
    template <class M = MissionObject>
    M* liveMission(int id = 7) {
        auto* m = make("Mission", &handler->gameObject())->AddComponent<M>();
        m->missionID = id;
        m->setEnabled(false);
        handler->activeMission = m;
        return m;
    }
    // Puts the aircraft in the air at a height above flat ground of `ground` below it.
    void inAir(const Vec3& at, float groundHeight) {
        aircraft->transform().setPosition(at);
        aircraft->onGround = false;
        aircraft->groundHeight = groundHeight;
    }

    // The radar blips the HUD has made for `target` (new ones in the temp UI, started ones on the
    // radar).
    std::vector<RadarObject*> blipsOf(const Transform* target) const {
        std::vector<RadarObject*> out;
        for (const Transform* parent : {hud->tempUI.get(), hud->radarAnchor.get()})
            for (Transform* c : parent->children())
                if (auto* b = c->gameObject().GetComponent<RadarObject>(); b && b->target.get() == target)
                    out.push_back(b);
        return out;
    }

    content::AircraftCatalogue catalogue;
    Main* main = nullptr;
    GameControl* hud = nullptr;
    GameCamera* cam = nullptr;
    MissionCompleted* screen = nullptr;
    LandingArea* runway = nullptr;
    GameHandler* handler = nullptr;
    Aircraft* aircraft = nullptr;
};

}  // namespace aero::test
