#pragma once
// A flight in the development world with the catalogue's first aircraft, stepped by hand at
// 50 frames a second (one physics step per frame), with the tilt and the throttle set directly.
// A frame holds 2.4 target frames (1/120 s), the unit of the rules written per frame.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/FlightScene.h"
#include "core/GameData.h"
#include "flight/Aircraft.h"
#include "flight/AircraftControl.h"
#include "flight/GameCamera.h"
#include "flight/GameControl.h"
#include "flight/LandingArea.h"
#include "flight/SpeedControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"

namespace aero::test {

class FlightFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;
    static constexpr float kTargetFrames = kDt * 120.0f;

    void SetUp() override {
        resetStatics();
        Input::reset();
        scene = content::FlightScene::build(content::contentDir(), "devworld.json");
    }
    void TearDown() override {
        resetStatics();
        Input::reset();
    }

    Aircraft* onRunway(const std::string& area = "devfield") {
        a = scene.fly("plane1", content::FlightStart{area, std::nullopt});
        frames(1);
        return a;
    }
    Aircraft* inAir(float x, float y, float z, float yaw = 0.0f) {
        a = scene.fly("plane1", content::FlightStart{std::nullopt, std::array<float, 4>{x, y, z, yaw}});
        frames(1);
        return a;
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().step(kDt);
    }
    static void seconds(float s) { frames(static_cast<int>(std::lround(s / kDt))); }
    // Runs until `done` holds or `limit` seconds pass; returns the seconds it took (or -1).
    template <class F>
    static float until(F done, float limit) {
        for (int i = 0; i * kDt < limit; ++i) {
            if (done()) return static_cast<float>(i) * kDt;
            Engine::get().step(kDt);
        }
        return done() ? limit : -1.0f;
    }

    // The device tilted sideways by `x` and toward the player by `pull` from its resting posture
    // (a positive pull raises the nose).
    static void tilt(float x, float pull) {
        Input::acceleration = Input::kRestingTilt + Vec3(x, -pull, 0.0f);
    }
    void throttle(float v) { scene.throttle->setValue(v); }

    Rigidbody& body() const { return *a->rBody; }
    float height() const { return a->transform().position().y; }
    GameObject* mapObject(const std::string& path) const {
        Transform* t = scene.map->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }

    content::FlightScene scene;
    Aircraft* a = nullptr;
};

}  // namespace aero::test
