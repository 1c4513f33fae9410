// The demonstration scene of the render tests: see DemoScene.h.

#include "support/DemoScene.h"

#include <fmt/format.h>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/SpriteCollection.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"

namespace aero::testing {

// Fills the engine with a small 3D world and a 2D interface, then returns plain pointers to the
// objects that tests look at. Two cameras share the work by layer: the main one skips the
// interface layer, and the interface one draws nothing else, on top. Everything in the world hangs
// under one parent that carries the bend and the fog. Interface positions are worked out for a
// 1280 x 720 screen centred on the origin.
DemoScene buildDemoScene() {
    Engine& engine = Engine::get();
    DemoScene d;
    // Used for both the background and the fog, so distant ground melts into the sky without an
    // edge.
    const Color sky{0.55f, 0.74f, 0.92f, 1.0f};

    d.camera = engine.createObject("Main Camera");
    d.camera->tag = "MainCamera";
    d.camera->transform().setPosition({0.0f, 5.0f, -13.0f});
    // Must follow setPosition, because the direction is taken from where the camera stands.
    d.camera->transform().LookAt({0.0f, 1.2f, 0.0f});
    auto* cam = d.camera->AddComponent<Camera>();
    cam->backgroundColor = sky;
    cam->farClipPlane = 400.0f;
    // Clears bit 5 alone, so the main camera draws every layer except the interface.
    cam->cullingMask = ~(1 << kDemoInterfaceLayer);

    d.sun = engine.createObject("Sun");
    d.sun->transform().setRotation(math::euler(45.0f, 60.0f, 0.0f));
    auto* sun = d.sun->AddComponent<Light>();
    sun->color = {1.0f, 0.95f, 0.85f, 1.0f};
    sun->intensity = 0.9f;
    // Global state, not part of an object: it applies to whatever else is rendered until it is set
    // again.
    RenderSettings::ambientLight = {0.33f, 0.37f, 0.45f, 1.0f};

    GameObject* world = engine.createObject("World");
    auto* curve = world->AddComponent<CurvedWorld>();
    curve->bendSize = {0.0f, 0.0f, -6.0f};  // the ground falls away ahead
    curve->fogStart = 25.0f;
    curve->fogEnd = 100.0f;
    curve->fogColor = sky;

    d.ground = engine.createObject("Ground", &world->transform());
    {
        auto mat = std::make_shared<Material>(Color(0.42f, 0.66f, 0.32f, 1.0f));
        d.ground->AddComponent<MeshRenderer>(primitives::plane({400.0f, 400.0f}, 40), mat);
    }

    d.block = engine.createObject("Block", &world->transform());
    // Half of the 2.5 height, so the block rests on the ground at y 0.
    d.block->transform().setPosition({-1.5f, 1.25f, 0.0f});
    d.block->transform().setRotation(math::euler(0.0f, 35.0f, 0.0f));
    d.block->AddComponent<MeshRenderer>(primitives::box({2.5f, 2.5f, 2.5f}),
                                        std::make_shared<Material>(Color(0.95f, 0.55f, 0.2f, 1.0f)));

    // Pillars down the road, fading into the fog where the ground bends away.
    auto pillarMat = std::make_shared<Material>(Color(0.85f, 0.85f, 0.9f, 1.0f));
    // One mesh and one material serve all eight pillars.
    auto pillarMesh = primitives::box({1.0f, 4.0f, 1.0f});
    for (int i = 0; i < 8; ++i) {
        GameObject* p = engine.createObject(fmt::format("Pillar{}", i), &world->transform());
        // Runs from 12 to 138 in steps of 18; the pillars from i = 5 on (z 102) lie past the fog's
        // end at 100. Even ones stand on the left, odd ones on the right.
        const float z = 12.0f + 18.0f * static_cast<float>(i);
        p->transform().setPosition({(i % 2 ? 6.0f : -6.0f), 2.0f, z});
        p->AddComponent<MeshRenderer>(pillarMesh, pillarMat);
    }

    d.burst = engine.createObject("Burst", &world->transform());
    d.burst->transform().setPosition({3.5f, 2.0f, 1.0f});
    auto* ps = d.burst->AddComponent<ParticleSystem>();
    ps->shape = ParticleSystem::Shape::Sphere;
    ps->shapeRadius = 0.3f;
    ps->duration = 1.5f;
    // No steady stream: the particles come from the burst of 80 alone. The longest lifetime equals
    // the duration of 1.5, and the end colour's zero alpha fades them out.
    ps->emissionRate = 0.0f;
    ps->burstCount = 80;
    ps->startLifetime = {0.8f, 1.5f};
    ps->startSpeed = {1.5f, 4.0f};
    ps->startSize = {0.25f, 0.5f};
    ps->startRotation = {0.0f, 360.0f};
    ps->startColor = {1.0f, 0.75f, 0.25f, 1.0f};
    ps->endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    ps->gravityModifier = 0.4f;
    ps->worldSpace = true;

    // The interface: one pixel per unit, origin in the middle of the screen.
    d.uiCamera = engine.createObject("Interface Camera");
    d.uiCamera->layer = kDemoInterfaceLayer;
    d.uiCamera->transform().setPosition({0.0f, 0.0f, -10.0f});
    auto* ui = d.uiCamera->AddComponent<Camera>();
    ui->orthographic = true;
    // Half the visible height: 720 units in all, and at 16:9 x runs from -640 to 640.
    ui->orthographicSize = 360.0f;
    ui->nearClipPlane = 0.1f;
    ui->farClipPlane = 100.0f;
    ui->depth = 1.0f;
    // Keeps the picture already drawn but drops its depth, so the world can't hide the interface.
    ui->clearFlags = CameraClearFlags::DepthOnly;
    ui->cullingMask = 1 << kDemoInterfaceLayer;
    // One unit per pixel at 1280 x 720, scaled with the window.
    d.uiCamera->AddComponent<UiCamera>();

    d.sprite = engine.createObject("Sprite");
    d.sprite->layer = kDemoInterfaceLayer;
    // A margin of 24 plus half the sprite's size from the top left corner, which puts the centre
    // at (-536, 291).
    d.sprite->transform().setPosition({-640.0f + 24.0f + 80.0f, 360.0f - 24.0f - 45.0f, 0.0f});
    {
        // The collection's white square, stretched to 160 x 90 and tinted.
        auto* s = d.sprite->AddComponent<Sprite>();
        s->setSprite("white");
        // Needs setSprite first, since the definition is that of the chosen sprite. A 16 x 16
        // picture, for example, would get a scale of 10 x 5.625.
        s->scale = Vec2(160.0f, 90.0f) / Vec2(s->definition()->size);
        s->color = {0.9f, 0.2f, 0.6f, 1.0f};
    }

    // A title with an inline colour code, and a coin counter in the other corner.
    GameObject* title = engine.createObject("Title");
    title->layer = kDemoInterfaceLayer;
    title->transform().setPosition({0.0f, 360.0f - 24.0f, 0.0f});
    {
        auto* t = title->AddComponent<TextMesh>();
        // Each code is ^c and four digits: fd3f colours LUMO, and ffff starts the second line. The
        // d after ffff already belongs to the word.
        t->text = "AERO^cfd3fLUMO\n^cffffdemonstration scene";
        t->fontSize = 40.0f;
        t->bold = true;
        t->anchor = UiAnchor::UpperCenter;
    }
    GameObject* coin = engine.createObject("Coin");
    coin->layer = kDemoInterfaceLayer;
    coin->transform().setPosition({640.0f - 24.0f - 32.0f, 360.0f - 24.0f - 32.0f, 0.0f});
    coin->AddComponent<Sprite>()->setSprite("coin");
    GameObject* count = engine.createObject("Coins", &coin->transform());
    count->layer = kDemoInterfaceLayer;
    // Relative to the coin at x 584, so the text ends at x 540; anchored on its right, a longer
    // number grows away from the coin.
    count->transform().localPosition = {-44.0f, 0.0f, 0.0f};
    {
        auto* t = count->AddComponent<TextMesh>();
        t->text = "1250";
        t->fontSize = 36.0f;
        t->anchor = UiAnchor::MiddleRight;
        t->color = {1.0f, 0.85f, 0.3f, 1.0f};
    }
    return d;
}

}  // namespace aero::testing
