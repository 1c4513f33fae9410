// The window front end, run for real on a virtual display: the screenshot of
// the demonstration scene (drawn by the window in this process), the window size,
// the script's screenshot step, and the message without a display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "Window.h"
#include "core/ScriptTargets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/CurvedWorld.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlPrograms.h"
#include "platform/render/GlSurface.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/TextMesh.h"
#include "support/DemoScene.h"
#include "support/EngineFixture.h"
#include "support/GlPath.h"
#include "support/RunGame.h"
#include "support/Screenshot.h"
#include "support/VirtualDisplay.h"

namespace aero::testing {
namespace {


float luminance(const glm::ivec3& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

class RenderWindow : public ::testing::Test {
protected:
    void SetUp() override { resetStatics(); }
    void TearDown() override { resetStatics(); }
};

TEST_F(RenderWindow, ScreenshotShowsTheDemonstrationScene) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display(1280, 720);
    ASSERT_TRUE(display.running()) << display.error();
    TempDir dir;
    const auto shot = dir.path() / "out.png";
    const DemoScene demo = buildDemoScene();
    app::Options o;
    o.frames = 10;
    o.screenshot = shot;
    o.dataDir = dir.path() / "tmp";
    o.gl = testGlApi();
    ScriptTargets targets;
    std::ostringstream out;
    ASSERT_EQ(app::runWindow(o, targets, out), 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    Image img;
    ASSERT_TRUE(img.load(shot));
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < img.rgb.size(); i += 3 * 97)
        colours.insert(img.rgb[i] << 16 | img.rgb[i + 1] << 8 | img.rgb[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "not a single flat colour";

    // Where things are drawn, from the scene the window showed.
    Input::screenSize = {1280, 720};
    const Camera* cam = demo.camera->GetComponent<Camera>();
    const Camera* ui = demo.uiCamera->GetComponent<Camera>();

    // The sky is the camera's clear colour.
    const glm::ivec3 sky = img.atScreen(640, 710);
    const Color bg = cam->backgroundColor;
    EXPECT_NEAR(sky.r, bg.r * 255, 2);
    EXPECT_NEAR(sky.g, bg.g * 255, 2);
    EXPECT_NEAR(sky.b, bg.b * 255, 2);

    // The sprite shows its colour where the interface camera puts it.
    const Vec3 s = ui->worldToScreenPoint(demo.sprite->transform().position());
    const glm::ivec3 sprite = img.atScreen(s.x, s.y);
    EXPECT_NEAR(sprite.r, 0.9f * 255, 3) << s.x << "," << s.y;
    EXPECT_NEAR(sprite.g, 0.2f * 255, 3);
    EXPECT_NEAR(sprite.b, 0.6f * 255, 3);

    // ... over the whole of its rectangle, and not beyond it.
    const Sprite& picture = *demo.sprite->GetComponent<Sprite>();
    Vec2 lo, hi;
    ASSERT_TRUE(picture.localRect(lo, hi));
    const Vec3 a = ui->worldToScreenPoint(demo.sprite->transform().TransformPoint(Vec3(lo, 0.0f)));
    const Vec3 b = ui->worldToScreenPoint(demo.sprite->transform().TransformPoint(Vec3(hi, 0.0f)));
    EXPECT_NEAR(b.x - a.x, 160.0f, 0.5f);
    EXPECT_NEAR(b.y - a.y, 90.0f, 0.5f);
    const glm::ivec3 tint(230, 51, 153);
    auto isTint = [&](float x, float y) {
        const glm::ivec3 c = img.atScreen(x, y);
        return std::abs(c.r - tint.r) <= 3 && std::abs(c.g - tint.g) <= 3 && std::abs(c.b - tint.b) <= 3;
    };
    for (float fx : {0.0f, 0.5f, 1.0f})
        for (float fy : {0.0f, 0.5f, 1.0f}) {
            // Inside, two pixels in from each edge; outside, three pixels beyond.
            const float x = a.x + 2.0f + fx * (b.x - a.x - 4.0f), y = a.y + 2.0f + fy * (b.y - a.y - 4.0f);
            EXPECT_TRUE(isTint(x, y)) << "inside at " << x << "," << y;
        }
    for (const Vec2 out : {Vec2(a.x - 3, (a.y + b.y) / 2), Vec2(b.x + 3, (a.y + b.y) / 2),
                           Vec2((a.x + b.x) / 2, a.y - 3), Vec2((a.x + b.x) / 2, b.y + 3)})
        EXPECT_FALSE(isTint(out.x, out.y)) << "outside at " << out.x << "," << out.y;

    // The title's inline colour code shows: yellow and white glyphs within its rectangle.
    GameObject* title = Engine::get().find("Title");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->GetComponent<TextMesh>()->localRect(lo, hi));
    const Vec3 ta = ui->worldToScreenPoint(title->transform().TransformPoint(Vec3(lo, 0.0f)));
    const Vec3 tb = ui->worldToScreenPoint(title->transform().TransformPoint(Vec3(hi, 0.0f)));
    int yellow = 0, white = 0;
    for (int y = static_cast<int>(ta.y); y < static_cast<int>(tb.y); ++y)
        for (int x = static_cast<int>(ta.x); x < static_cast<int>(tb.x); ++x) {
            const glm::ivec3 c = img.atScreen(static_cast<float>(x), static_cast<float>(y));
            yellow += c.r > 240 && c.g > 205 && c.g < 235 && c.b < 70;  // "^cfd3f"
            white += c.r > 245 && c.g > 245 && c.b > 245;
        }
    EXPECT_GT(yellow, 100);
    EXPECT_GT(white, 200);

    // The block's face toward the sun is brighter than its shadowed side.
    const Transform& block = demo.block->transform();
    // Face centres of the 2.5 box, in its own space.
    auto faceOnScreen = [&](const Vec3& local) {
        return cam->worldToScreenPoint(CurvedWorld::bentPosition(block.TransformPoint(local)));
    };
    const Vec3 litFace = faceOnScreen(Vec3(0, 0, -1.25f)), shadowFace = faceOnScreen(Vec3(1.25f, 0, 0));
    const float lit = luminance(img.atScreen(litFace.x, litFace.y));
    const float shadow = luminance(img.atScreen(shadowFace.x, shadowFace.y));
    EXPECT_GT(lit, shadow * 1.5f) << "lit " << lit << " shadow " << shadow;
    const glm::ivec3 litColour = img.atScreen(litFace.x, litFace.y);
    EXPECT_GT(litColour.r, litColour.b + 80) << "the block is orange";
}

// A mesh marked to be drawn only gives its arrays up once the renderer holds its copy, and that
// copy stays while the mesh lives, even through a long stretch unseen that lets other copies go.
TEST_F(RenderWindow, AMeshDrawnOnlyKeepsDrawingAfterItsArraysGo) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display(1280, 720);
    ASSERT_TRUE(display.running()) << display.error();
    TempDir dir;
    const auto shot = dir.path() / "out.png";
    const DemoScene demo = buildDemoScene();
    auto* block = demo.block->GetComponent<MeshRenderer>();
    const std::shared_ptr<Mesh> mesh = block->mesh;
    const std::size_t triangles = mesh->triangleCount();
    mesh->readable = false;
    // Hidden from the fifth frame to the 300th: far longer than unused copies are kept.
    int frame = 0;
    auto* toggle = demo.camera->AddComponent<test::Recorder>();
    toggle->on["update"] = [&](test::Recorder&) {
        ++frame;
        if (frame == 5) block->setEnabled(false);
        if (frame == 300) block->setEnabled(true);
    };
    app::Options o;
    o.frames = 310;
    o.screenshot = shot;
    o.dataDir = dir.path() / "tmp";
    o.gl = testGlApi();
    ScriptTargets targets;
    std::ostringstream out;
    ASSERT_EQ(app::runWindow(o, targets, out), 0);
    EXPECT_TRUE(mesh->released());
    EXPECT_TRUE(mesh->vertices().empty());
    EXPECT_EQ(mesh->triangleCount(), triangles);
    EXPECT_TRUE(block->isVisible()) << "culled by the bounds it kept";
    Image img;
    ASSERT_TRUE(img.load(shot));
    Input::screenSize = {1280, 720};
    const Camera* cam = demo.camera->GetComponent<Camera>();
    const Vec3 face = cam->worldToScreenPoint(
        CurvedWorld::bentPosition(demo.block->transform().TransformPoint(Vec3(0, 0, -1.25f))));
    const glm::ivec3 c = img.atScreen(face.x, face.y);
    EXPECT_GT(c.r, c.b + 80) << "the orange block is drawn";
}

// The demonstration scene (lit faces, fog, the curved world's bend, a sprite and text) drawn on
// desktop OpenGL and on OpenGL ES 3.0 gives the same picture, within the drivers' rounding.
class GlPathsDemo : public RenderWindow {};

TEST_F(GlPathsDemo, DesktopAndEsDrawTheSameDemonstrationScene) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display(1280, 720);
    ASSERT_TRUE(display.running()) << display.error();
    TempDir dir;
    std::vector<Image> shots;
    for (const GlApi api : {GlApi::Desktop, GlApi::Es}) {
        resetStatics();
        const auto shot = dir.path() / (std::string(glApiName(api)) + ".png");
        buildDemoScene();
        // A window run steps by the real time that passed: the particles would fly apart
        // differently in each run. Everything else stands still.
        for (ParticleSystem* p : Engine::get().findObjectsOfType<ParticleSystem>()) p->gameObject().SetActive(false);
        app::Options o;
        o.frames = 10;
        o.screenshot = shot;
        o.dataDir = dir.path() / "tmp";
        o.gl = api;
        ScriptTargets targets;
        std::ostringstream out;
        ASSERT_EQ(app::runWindow(o, targets, out), 0);
        shots.emplace_back();
        ASSERT_TRUE(shots.back().load(shot));
    }
    ASSERT_EQ(shots[0].width, shots[1].width);
    ASSERT_EQ(shots[0].height, shots[1].height);
    const ImageDifference d = difference(shots[0], shots[1], 8, 64);
    EXPECT_LE(d.beyondNear, d.pixels / 1000) << d.beyondNear << " of " << d.pixels << " pixels differ";
    EXPECT_LE(d.beyondFar, d.pixels / 10000) << d.beyondFar << " pixels differ widely";
}

// Most variants draw only in rare scenes (a smooth-shaded textured mesh under fog); each compiles.
TEST_F(RenderWindow, EveryShaderVariantCompiles) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display(320, 200);
    ASSERT_TRUE(display.running()) << display.error();
    GlSurface::Options so;
    so.width = 320;
    so.height = 200;
    so.hidden = true;
    so.api = testGlApi();
    std::string error;
    auto surface = GlSurface::open(so, error);
    ASSERT_TRUE(surface) << error;
    {
        GlBackend backend(0);
        EXPECT_EQ(backend.api(), testGlApi()) << backend.description();
    }
    GlPrograms programs(testGlApi());
    for (unsigned v = 0; v < shader::kVariants; ++v) {
        try {
            EXPECT_NE(programs.get(v).name, 0u) << "variant " << v;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(RenderWindow, WindowSizeAndTheScriptScreenshotStep) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const auto step = dir.path() / "step.png", last = dir.path() / "last.png";
    const auto script = dir.write("s.json", "[{\"frames\": 3}, {\"screenshot\": \"" + step.string() +
                                                "\"}, {\"frames\": 2}, {\"dump\": \"Time\"}]");
    GameRun r = runGameInWindow(
        {"--size", "640x360", "--script", script.string(), "--screenshot", last.string()}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& f : {step, last}) {
        Image img;
        ASSERT_TRUE(img.load(f)) << f;
        EXPECT_EQ(img.width, 640) << f;
        EXPECT_EQ(img.height, 360) << f;
    }
    auto lines = r.jsonLines();
    ASSERT_EQ(lines.size(), 1u) << r.out;
    EXPECT_EQ(lines[0]["frame"], 5) << "the script plays in window runs too";
}

// A person at the window hears the game; a script plays silently. SDL's dummy driver stands in
// for a sound card, which a test machine may not have.
TEST_F(RenderWindow, APlayedWindowOpensTheSoundDeviceAScriptedOneDoesNot) {
    if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    const GameRun played = runGameInWindow({"--size", "640x360", "--frames", "5"}, dir);
    const auto script = dir.write("s.json", "[{\"frames\": 5}]");
    const GameRun scripted = runGameInWindow({"--size", "640x360", "--script", script.string()}, dir);
    ::unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_EQ(scripted.exitCode, 0) << scripted.err;
    EXPECT_NE(played.err.find("sound: "), std::string::npos) << played.err;
    EXPECT_EQ(scripted.err.find("sound: "), std::string::npos) << scripted.err;
}

TEST_F(RenderWindow, WithoutADisplayItSuggestsHeadlessOrXvfb) {
    TempDir dir;
    GameRun r = runGameWith("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", {"--frames", "1"}, dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace aero::testing
