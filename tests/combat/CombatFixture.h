#pragma once
// A small fight for the combat tests: the mission fixture's flight and HUD, with the game camera
// seeing along +z from (0, 1000, -20), a UI camera, the HUD's ammunition ring and aiming marker,
// the player's aircraft held still at (0, 1000, 0) looking along +z, and makers for bullets,
// machine guns and targets.

#include "combat/FireTarget.h"
#include "combat/MachineGun.h"
#include "combat/Projectile.h"
#include "core/GameLayers.h"
#include "missions/MissionFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/UiCamera.h"
#include "ui/CircleProgressbar.h"

namespace aero::test {

class CombatFixture : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        GameLayers::setupCombatCollisions();
        Physics::gravity = Vec3(0.0f);
        aircraft->setEnabled(false);
        aircraft->transform().setPosition(Vec3(0.0f, 1000.0f, 0.0f));
        aircraft->transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (auto* body = aircraft->rBody.get()) body->isKinematic = true;
        camera = cam->gameObject().AddComponent<Camera>();
        cam->transform().setPosition(Vec3(0.0f, 1000.0f, -20.0f));
        GameObject* ui = make("UICam");
        ui->AddComponent<UiCamera>();
        ui->layer = UiCamera::kLayer;
        main->map = &make("World", &handler->gameObject())->transform();
        hud->weaponIndicator1 = make("Ring", &hud->gameObject());
        ringBar = hud->weaponIndicator1->AddComponent<CircleProgressbar>();
        hud->manualTarget = make("Aim", &hud->gameObject());
        hud->manualTarget->layer = UiCamera::kLayer;
    }

    // A bullet template: a small continuous-collision ball flying at `speed`.
    GameObject* bulletTemplate(float speed = 1500.0f) {
        GameObject* b = makeTemplate("Bullet");
        b->layer = GameLayers::kPlayerProjectile;
        b->AddComponent<SphereCollider>()->radius = 0.3f;
        auto* rb = b->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 0.01f;
        rb->collisionDetection = CollisionDetectionMode::Continuous;
        b->AddComponent<Bullet>()->velocity = speed;
        return b;
    }
    // A player's machine gun mounted on the aircraft, as the aircraft mounts one.
    MachineGun* mountGun(int maxLock = 0, GameObject* shot = nullptr) {
        GameObject* g = make("Gun", &aircraft->gameObject());
        auto* gun = g->AddComponent<MachineGun>();
        gun->projectile = shot ? shot : bulletTemplate();
        gun->maxLock = maxLock;
        gun->owner = &aircraft->gameObject();
        gun->indicator = hud->weaponIndicator1;
        gun->init();
        return gun;
    }
    // A target of a kind with a 10-unit box, under the flight.
    template <class T = FireTarget>
    T* target(const Vec3& at, FireTarget::enemyType kind = FireTarget::enemyType::Building,
              float health = 16.0f, GameObject* parent = nullptr) {
        GameObject* o = make("Target", parent ? parent : &handler->gameObject());
        o->transform().setPosition(at);
        o->AddComponent<BoxCollider>()->size = Vec3(10.0f);
        auto* t = o->AddComponent<T>();
        t->uid = kind;
        t->health = health;
        return t;
    }
    // Live bullets.
    static int liveBullets() {
        return static_cast<int>(ComponentRegistry::get().liveOfKind("Bullet").size());
    }

    Camera* camera = nullptr;
    CircleProgressbar* ringBar = nullptr;
};

}  // namespace aero::test
