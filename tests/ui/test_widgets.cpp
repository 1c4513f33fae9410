// The UI widgets: the progress ring's masks, the button bridge to the main controller, and the
// small animations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/HudBuilder.h"
#include "flight/GameControl.h"
#include "platform/engine/ContentReader.h"
#include "platform/input/Input.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/MaskedSprite.h"
#include "platform/toolkit/Sprite.h"
#include "platform/toolkit/SpriteAnimator.h"
#include "platform/toolkit/SpriteCollection.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"
#include "ui/ButtonSignal.h"
#include "ui/CircleProgressbar.h"
#include "ui/UiAnimations.h"

namespace aero::test {

namespace {

// The signed angle about the view axis of a local rotation, degrees in (-180, 180].
float rollOf(const Transform& t) {
    // An angle of 324 comes out as -36, the form in which the clockwise row of the ring table
    // writes a mask turned backwards.
    float z = math::eulerAngles(t.localRotation).z;
    return z > 180.0f ? z - 360.0f : z;
}

// A ring built by hand from four masks, each carrying one arc sprite, so the tests can read mask
// angles and tints without any authored content.
class Ring : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* root = make("Ring");
        ring = root->AddComponent<CircleProgressbar>();
        for (int i = 0; i < 4; ++i) {
            // The arc hangs under its mask, and both lists grow in the same pass, so index i
            // stands for the same quarter in masks and maskedSprites. The tests rely on that
            // pairing.
            GameObject* m = make("Mask" + std::to_string(i), root);
            ring->masks.emplace_back(&m->transform());
            ring->maskedSprites.emplace_back(make("Arc", m)->AddComponent<Sprite>());
        }
        // Red at progress 0 and blue at 1, so the tint alone tells which progress was last drawn.
        ring->color = ColorGradient({0.0f, 1.0f}, {Color(1, 0, 0, 1), Color(0, 0, 1, 1)});
        stepFrame();  // starts: draws progress 1
    }
    std::vector<float> rolls() const {
        std::vector<float> out;
        for (auto& m : ring->masks) out.push_back(rollOf(*m));
        return out;
    }
    CircleProgressbar* ring = nullptr;
};

struct RingCase {
    std::string name;
    float progress;
    bool clockWise;
    // A fully shown quarter is 90 and a hidden one 0 in both directions; a partly shown quarter is
    // positive counter-clockwise and negative clockwise.
    std::vector<float> rolls;  // masks 0..3
};
// Deriving from Ring keeps the table apart: its rows run only here, while the plain TEST_F below
// uses Ring without a parameter.
class RingMasks : public Ring, public ::testing::WithParamInterface<RingCase> {};
TEST_P(RingMasks, TurnTheirQuarters) {
    const RingCase& c = GetParam();
    // The direction has to be in place before refresh() turns the masks, because it decides which
    // end of the list fills first.
    ring->clockWise = c.clockWise;
    ring->progress = c.progress;
    ring->refresh();
    std::vector<float> got = rolls();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rolls[i], 1e-3f) << "mask " << i;
}
// Progress 0.6 is 216 degrees, which is two whole quarters and 36 left over. Counter-clockwise
// they fill from mask 0, giving 90, 90, 36, 0; clockwise they fill from mask 3 down, giving 0,
// -36, 90, 90.
INSTANTIATE_TEST_SUITE_P(Table, RingMasks,
                         ::testing::Values(RingCase{"p06_counter_clockwise", 0.6f, false, {90, 90, 36, 0}},
                                           RingCase{"p06_clockwise", 0.6f, true, {0, -36, 90, 90}},
                                           RingCase{"p1_counter_clockwise", 1.0f, false, {90, 90, 90, 90}},
                                           RingCase{"p1_clockwise", 1.0f, true, {90, 90, 90, 90}},
                                           RingCase{"p0", 0.0f, false, {0, 0, 0, 0}}),
                         ByName{});

TEST_F(Ring, TintsWithTheGradientAndRedrawsOnlyOnChange) {
    EXPECT_FLOAT_EQ(ring->currentProgress, 1.0f);
    EXPECT_EQ(ring->maskedSprites[2]->color, Color(0, 0, 1, 1));
    ring->progress = 0.5f;
    stepFrame();  // refreshed every frame
    // Progress 0.5 lies halfway between the red and the blue key, so each of those channels is
    // 0.5.
    EXPECT_EQ(ring->maskedSprites[0]->color, Color(0.5f, 0.0f, 0.5f, 1.0f));

    // The same value again changes nothing, not even a colour set in between.
    ring->maskedSprites[0]->color = Color(0, 1, 0, 1);
    // At progress 0.5 a redraw would leave this mask at a whole quarter, 0 or 90. Finding 10
    // afterwards proves that the frame did not touch it.
    ring->masks[3]->localRotation = math::euler(0, 0, 10);
    // The new gradient is white throughout, so a redraw would also replace the green set above. A
    // changed gradient alone does not trigger one.
    ring->color = ColorGradient({0.0f}, {Color(1, 1, 1, 1)});
    stepFrame();
    EXPECT_EQ(ring->maskedSprites[0]->color, Color(0, 1, 0, 1));
    EXPECT_NEAR(rollOf(*ring->masks[3]), 10.0f, 1e-3f);
}

// --- The authored ammunition ring of content/hud.json shows exactly its progress.

class AuthoredRing : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hud = make("HUD")->AddComponent<GameControl>();
        content::HudBuilder::build(*hud, contentDir() / "hud.json");
        // The indicator is switched on here so that its ring takes part in the frame stepped
        // below.
        hud->weaponIndicator1->SetActive(true);
        ring = hud->weaponIndicator1->GetComponent<CircleProgressbar>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use ring
        // without checking it again.
        ASSERT_TRUE(ring);
        stepFrame();
    }

    // What a sprite inks: the quads it shows, where its picture is opaque.
    struct Ink {
        // Mesh vertices are in the sprite's own space, so a world point is brought there once
        // instead of moving every vertex out.
        glm::mat4 toLocal;
        // The mesh and atlas are borrowed, not owned. An Ink must not outlive its sprite, and is
        // best taken anew after each refresh.
        const Mesh* mesh;
        const Texture* atlas;

        // Finds a triangle that covers the point, blends its corner texture coordinates and looks
        // up the texel there. This measures what is visible, including transparent parts of the
        // picture, rather than trusting the mask angles.
        bool at(const Vec3& world) const {
            const Vec3 p(toLocal * glm::vec4(world, 1.0f));
            const auto& v = mesh->vertices();
            const auto& t = mesh->triangles();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                const Vec2 a(v[t[i]]), b(v[t[i + 1]]), c(v[t[i + 2]]);
                // Twice the signed area of the triangle. Its sign depends on the winding but
                // cancels in the divisions below, so both windings work; a collapsed triangle is
                // skipped, as it would divide by almost zero.
                const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
                if (std::fabs(d) < 1e-9f) continue;
                // The weights say how near the point is to each corner and sum to 1. For corners
                // (0,0), (4,0), (0,4) and the point (1,1), d is 16 and the weights are 0.5, 0.25
                // and 0.25. A negative weight means the point lies outside; zero, on an edge,
                // still counts.
                const float wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
                const float wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const Vec2 uv = mesh->uv()[t[i]] * wa + mesh->uv()[t[i + 1]] * wb + mesh->uv()[t[i + 2]] * wc;
                // A coordinate of exactly 1 would give the index width, one past the last texel,
                // so it is clamped to width - 1.
                const int x = std::clamp(static_cast<int>(uv.x * atlas->width()), 0, atlas->width() - 1);
                const int y = std::clamp(static_cast<int>(uv.y * atlas->height()), 0, atlas->height() - 1);
                // A transparent texel does not end the search, because another triangle may cover
                // the same point with opaque ink.
                if (atlas->pixel(x, y).a >= 128) return true;
            }
            return false;
        }
    };
    static Ink inkOf(const Sprite& s) {
        // A masked sprite is measured by the mesh it shows after masking, a plain one by its
        // ordinary mesh. The pointer cast yields null for the plain kind.
        const auto* masked = dynamic_cast<const MaskedSprite*>(&s);
        return {s.transform().worldToLocalMatrix(), masked ? &masked->shownMesh() : &s.mesh(),
                s.collection().atlas().get()};
    }
    // For each degree counter-clockwise from the ring's right, whether any of its sprites inks a
    // point at that angle, within 250 units of its centre.
    std::vector<bool> inkedDegrees() const {
        // Collected on each call, since refresh() may have changed transforms and meshes since the
        // last one.
        std::vector<Ink> inks;
        for (const auto& s : ring->maskedSprites)
            if (s) inks.push_back(inkOf(*s));
        const Transform& t = ring->transform();
        std::vector<bool> out(360, false);
        for (int deg = 0; deg < 360; ++deg) {
            // Sampling in the middle of each degree keeps the rays off the exact multiples of 90,
            // where the quarters meet.
            const float a = (static_cast<float>(deg) + 0.5f) * math::kDeg2Rad;
            // The walk starts at 2 because at radius 0 all angles share one point, and it stops at
            // the first ink found.
            for (float r = 2.0f; r < 250.0f && !out[deg]; r += 2.0f) {
                // Going through the ring's transform makes the angles and radii the ring's own,
                // whatever its place, turn or scale in the HUD.
                const Vec3 p = t.TransformPoint(Vec3(std::cos(a), std::sin(a), 0.0f) * r);
                for (const Ink& ink : inks)
                    if (ink.at(p)) out[deg] = true;
            }
        }
        return out;
    }

    GameControl* hud = nullptr;
    CircleProgressbar* ring = nullptr;
};

// The inked part of the ring is one run of 360 x progress degrees that starts at the top and
// runs clockwise (the authored ring fills clockwise).
TEST_F(AuthoredRing, ShowsExactlyItsProgress) {
    // The degree walk below counts down from the top, which is right only for a clockwise ring.
    ASSERT_TRUE(ring->clockWise);
    for (float p : {1.0f, 0.9f, 0.6f, 0.5f, 0.3f, 0.1f, 0.0f}) {
        SCOPED_TRACE(p);
        ring->progress = p;
        ring->refresh();
        const std::vector<bool> ink = inkedDegrees();
        const int shown = static_cast<int>(std::count(ink.begin(), ink.end(), true));
        // Progress 0.3 must ink 108 degrees, give or take 3 for the edges. With 108 shown, the
        // loop below checks k from 2 to 105, that is degree 88 down to -15, read as 345. Together,
        // count and walk rule out gaps and stray ink elsewhere.
        EXPECT_NEAR(shown, 360.0f * p, 3.0f);
        // Clockwise from the top (90 degrees), every degree up to the shown amount is inked.
        for (int k = 2; k + 2 < shown; ++k) EXPECT_TRUE(ink[(90 - k + 360) % 360]) << "degree " << (90 - k);
    }
}

// --- ButtonSignal: a real touch on a real button reaches the main controller's entry points.

class Signals : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Input::reset();
        input = std::make_shared<ScriptedInput>();
        Input::setSource(input);
        engine().inputHook = [] { Input::poll(); };
        createUiCamera();
        // The HUD over a flight that has begun, where the time boost acts.
        auto* main = make("Main")->AddComponent<Main>();
        main->controls = make("HUD")->AddComponent<GameControl>();
        main->gameHandler = make("Flight")->AddComponent<GameHandler>();
        main->gameHandler->gameStarted = true;
        GameObject* b = make("TimeButton");
        b->layer = UiCamera::kLayer;
        auto* sprite = b->AddComponent<Sprite>();
        sprite->setSprite(0);
        sprite->scale = Vec2(6.0f);
        b->AddComponent<Button>();
        signal = b->AddComponent<ButtonSignal>();
        signal->ID = "timeBoost";
        stepFrame();
    }
    void TearDown() override {
        Input::reset();
        EngineFixture::TearDown();
    }
    Vec2 where() const { return *uiScreenPosition(signal->gameObject()); }
    std::shared_ptr<ScriptedInput> input;
    ButtonSignal* signal = nullptr;
};

TEST_F(Signals, ATapReachesTheMainController) {
    EXPECT_TRUE(signal->but);
    input->tap(where());
    // The tap gets two frames to run through before its effect is checked.
    stepFrame();
    stepFrame();
    EXPECT_EQ(Time::timeScale, 2.0f);
    // The id may change while the game runs.
    signal->ID = "nothing to do";
    input->tap(where());
    stepFrame();
    stepFrame();
    EXPECT_EQ(Time::timeScale, 2.0f);
}

TEST_F(Signals, AFingerDraggedOffSendsNoTap) {
    // Press, drag and release each get their own frame, so the button sees the finger leave before
    // it lifts. The extra frame at the end gives a wrongly sent tap time to show up.
    input->press(where());
    stepFrame();
    input->drag(where() + Vec2(300.0f, 200.0f));
    stepFrame();
    input->release();
    stepFrame();
    stepFrame();
    EXPECT_EQ(Time::timeScale, 1.0f);
}

// --- Animations.

class Animations : public EngineFixture {};

TEST_F(Animations, TextFadeWaitsFadesAndHides) {
    GameObject* g = make("Note");
    auto* text = g->AddComponent<TextMesh>();
    text->color = Color(1, 0.5f, 0.25f, 1);
    auto* fade = g->AddComponent<TextFade>();
    fade->text = text;
    fade->init();
    for (int i = 0; i < 12; ++i) stepFrame(0.25f);  // 3 s fully visible
    EXPECT_TRUE(g->activeSelf());
    EXPECT_EQ(text->color.a, 1.0f);
    // The wait is over, and alpha now falls by 1 a second, 0.25 a frame. The other colour channels
    // must stay as they were.
    stepFrame(0.25f);
    EXPECT_FLOAT_EQ(text->color.a, 0.75f);
    EXPECT_FLOAT_EQ(text->color.r, 1.0f);
    stepFrame(0.25f);
    stepFrame(0.25f);
    EXPECT_FLOAT_EQ(text->color.a, 0.25f);
    stepFrame(0.25f);
    EXPECT_EQ(text->color.a, 0.0f);
    // Reaching alpha 0 and hiding the object are separate steps: the object stays active for one
    // more frame.
    EXPECT_TRUE(g->activeSelf());
    stepFrame(0.25f);
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(Animations, TextFadeWithoutInitHidesAtOnce) {
    GameObject* g = make("Note");
    // The right side of an assignment is evaluated first, so the TextMesh is added before the
    // TextFade.
    g->AddComponent<TextFade>()->text = g->AddComponent<TextMesh>();
    stepFrame();
    EXPECT_FALSE(g->activeSelf());
}

TEST_F(Animations, AnimDelayWithoutAnimatorSwitchesItselfOff) {
    GameObject* g = make("Sparkle");
    auto* sprite = g->AddComponent<Sprite>();
    auto* delay = g->AddComponent<AnimDelay>();
    // Ten frames make about 3.3 seconds. With no clip to wait for, the component disables only
    // itself and leaves the sprite showing.
    for (int i = 0; i < 10; ++i) stepFrame(1.0f / 3.0f);
    EXPECT_FALSE(delay->enabled());
    EXPECT_TRUE(sprite->enabled());
}

TEST_F(Animations, AnimDelayShowsTheSpriteOnlyWhileItsClipPlays) {
    GameObject* g = make("Sparkle");
    auto* sprite = g->AddComponent<Sprite>();
    auto* anim = g->AddComponent<SpriteAnimator>();
    anim->clips.push_back(SpriteClip::parse("shine 4 once 0 1"));  // half a second
    auto* delay = g->AddComponent<AnimDelay>();
    delay->delay = 1.0f;
    stepFrame(0.25f);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(anim->isPlaying());
    // Together with the first frame this makes 1.25 seconds, past the delay of 1.
    for (int i = 0; i < 4; ++i) stepFrame(0.25f);  // the delay runs out
    EXPECT_TRUE(sprite->enabled());
    EXPECT_TRUE(anim->isPlaying());
    for (int i = 0; i < 3; ++i) stepFrame(0.25f);  // the clip has ended
    EXPECT_FALSE(sprite->enabled());
}

// AnimDelay hides the sprite when the clip completes without taking the notification away from
// whoever else listens to the animator.
TEST_F(Animations, AnimDelayKeepsTheAnimatorsOtherListeners) {
    GameObject* g = make("Sparkle");
    auto* sprite = g->AddComponent<Sprite>();
    auto* anim = g->AddComponent<SpriteAnimator>();
    anim->clips.push_back(SpriteClip::parse("shine 4 once 0 1"));
    int heard = 0;
    // Registered before AnimDelay is added, so an AnimDelay that replaced the listeners instead of
    // joining them would leave heard at 0.
    anim->addClipCompletedListener([&heard](SpriteAnimator&, const SpriteClip&) { ++heard; });
    g->AddComponent<AnimDelay>()->delay = 1.0f;
    for (int i = 0; i < 5; ++i) stepFrame(0.25f);  // the delay runs out
    EXPECT_TRUE(sprite->enabled());
    for (int i = 0; i < 3; ++i) stepFrame(0.25f);  // the clip has ended
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(sprite->enabled());
}

// The animations share one object without clashing because they drive different things: position,
// scale, sprite alpha and rotation.
TEST_F(Animations, BouncePulsateBlinkRotate) {
    GameObject* g = make("Badge");
    g->transform().setPosition({10, 0, 0});
    // A base scale other than 1 shows that the pulse multiplies it: 2 x 1.25 is 2.5, and 2 x 1.5
    // at the top is 3.
    g->transform().localScale = Vec3(2.0f);
    auto* bounce = g->AddComponent<BounceAnim>();
    // The timer advances by speed times frame time, 0.5 a frame here. It rises to the full
    // distance at 1 and is back at 2, so y goes 2, 4 and finally 0.
    bounce->distance = Vec3(0, 4, 0);
    bounce->speed = 2.0f;
    auto* pulse = g->AddComponent<ScalePulsate>();
    pulse->value = 0.5f;
    pulse->speed = 1.0f;
    auto* sprite = g->AddComponent<Sprite>();
    g->AddComponent<SpriteBlink>()->sprite = sprite;
    g->AddComponent<SpriteRotate>()->speed = 40.0f;

    stepFrame(0.25f);  // bounce timer 0.5, pulse num 0.25, game clock 0.25
    EXPECT_NEAR(g->transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(g->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(g->transform().localScale.x, 2.0f * 1.25f, 1e-4f);
    EXPECT_NEAR(sprite->color.a, 0.25f, 1e-4f);
    stepFrame(0.25f);  // bounce 1.0 (top), pulse 0.5 (top), clock 0.5
    EXPECT_NEAR(g->transform().position().y, 4.0f, 1e-4f);
    EXPECT_NEAR(g->transform().localScale.x, 3.0f, 1e-4f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4f);
    stepFrame(0.25f);
    stepFrame(0.25f);  // bounce 2.0: back at the anchor; clock 1: opaque
    EXPECT_NEAR(g->transform().position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(sprite->color.a, 1.0f, 1e-4f);
    // Four frames of 40 degrees a second about the view axis.
    EXPECT_NEAR(rollOf(g->transform()), 40.0f, 0.05f);
}

// A warning authored hidden and first shown by a physics step, as the aircraft shows its stall
// warning, is drawn at the blink's alpha from that frame on, not at its own opaque colour.
TEST_F(Animations, BlinkFirstShownInAFrameBlinksFromThatFrame) {
    GameObject* warning = make("Warning");
    auto* sprite = warning->AddComponent<Sprite>();
    warning->AddComponent<SpriteBlink>()->sprite = sprite;
    warning->SetActive(false);
    auto* flight = make("Flight")->AddComponent<Recorder>();
    stepFrame(0.25f);
    flight->on["fixedUpdate"] = [warning](Recorder&) { warning->SetActive(true); };
    stepFrame(0.25f);  // clock 0.5: half way up
    ASSERT_TRUE(warning->activeSelf());
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-4f);
}

}  // namespace

}  // namespace aero::test
