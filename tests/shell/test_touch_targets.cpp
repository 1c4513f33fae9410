// Touch targets as a phone shows them: every button of every screen the content builds is at
// least 9 mm across either way on a 2400 x 1080 phone at 400 dots an inch (a fingertip's width),
// and on the screens a player reaches, at 20:9, 16:9 and 4:3, each button lies wholly on the
// screen and no two buttons of one screen share a spot.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ScreensFixture.h"
#include "flight/Aircraft.h"
#include "hangar/HangarUI.h"
#include "missions/MissionObject.h"
#include "shell/GameHandler.h"
#include "platform/render/Camera.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/ScreenAnchor.h"
#include "platform/toolkit/UiCamera.h"

namespace aero::test {
namespace {

struct PhoneScreen {
    static constexpr Vec2 kPixels{2400.0f, 1080.0f};
    static constexpr float kDotsPerInch = 400.0f;
    static constexpr float kLeastMillimetres = 9.0f;
    static float millimetres(float pixels) { return pixels / kDotsPerInch * 25.4f; }
};

// A button's touch area on screen, in pixels (origin bottom-left); none when it has none.
struct ScreenRect {
    Vec2 lo, hi;
    Vec2 size() const { return hi - lo; }
};

std::optional<ScreenRect> screenRect(const UiControl& c) {
    Vec2 lo, hi;
    if (!c.localRect(lo, hi)) return std::nullopt;
    Camera* cam = cameraForLayer(c.gameObject().layer);
    if (!cam) return std::nullopt;
    const Transform& t = c.gameObject().transform();
    ScreenRect r{Vec2(1e30f), Vec2(-1e30f)};
    for (const Vec2 corner : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)}) {
        const Vec3 s = cam->worldToScreenPoint(t.TransformPoint(Vec3(corner, 0.0f)));
        r.lo = glm::min(r.lo, Vec2(s));
        r.hi = glm::max(r.hi, Vec2(s));
    }
    return r;
}

// Every anchor of the scene placed for the window size now set.
void placeAnchors() {
    for (UiCamera* u : UiCamera::all()) u->apply();
    for (ScreenAnchor* a : Engine::get().findObjectsOfType<ScreenAnchor>(true)) a->apply();
}

// Every button below `root` (the object itself included), active or not.
void buttonsBelow(GameObject& root, std::vector<Button*>& out) {
    for (const auto& c : root.components())
        if (auto* b = dynamic_cast<Button*>(c.get())) out.push_back(b);
    for (Transform* t : root.transform().children()) buttonsBelow(t->gameObject(), out);
}

// Whether a button's touch area is narrower than a fingertip on the phone either way.
std::string tooSmall(const Button& b) {
    const std::optional<ScreenRect> r = screenRect(b);
    if (!r) return {};
    const Vec2 mm(PhoneScreen::millimetres(r->size().x), PhoneScreen::millimetres(r->size().y));
    if (mm.x >= PhoneScreen::kLeastMillimetres && mm.y >= PhoneScreen::kLeastMillimetres) return {};
    return fmt::format("{} is {:.1f} x {:.1f} mm", b.gameObject().path(), mm.x, mm.y);
}

// The island world with the campaign's missions: every mission page the player sees.
class TouchTargets : public ScreensFixture {
protected:
    TouchTargets() { world = "world.json"; }

    // A fresh game led by its buttons to a place where a player sees `screen` (with the panel or
    // question named after a slash open over it).
    void reach(const std::string& screen) {
        reboot();
        openMenus();
        if (screen == "flight") {
            scene.fly("plane1", content::FlightStart{std::nullopt, std::array<float, 4>{0, 600, -2000, 0}});
            frames(2);
            ASSERT_TRUE(Aircraft::activeAircraft);
        } else if (screen == "mainMenu/quit") {
            input->pressBack();
        } else if (screen == "hangar") {
            tap("hangarButton");
        } else if (screen == "settings") {
            tap("initSettings");
        } else if (screen.starts_with("missionMenu")) {
            GameData::firstTry = false;
            tap("missionButton");
            frames(60);  // the page's row slides in
            if (screen == "missionMenu/confirm") tap(firstMissionEntry());
        } else if (screen != "mainMenu") {
            tap("missionButton");
            if (screen != "briefing") tap("playMission");
            if (screen == "pauseMenu") tap("PauseButton");
            if (screen == "completed") scene.handler->activeMission->gameCompleted();
            if (screen == "failed") Aircraft::activeAircraft->Kill();
        }
        frames(2);
        seconds(6.0f);  // every opening animation done (the completion screen's stars)
    }
    // The name of the first button of the mission page shown.
    static std::string firstMissionEntry() {
        for (UiControl* c : UiControl::all())
            if (c->gameObject().path().find("/PageView/") != std::string::npos && dynamic_cast<Button*>(c) &&
                c->gameObject().name != "Prev" && c->gameObject().name != "Next" && c->gameObject().name != "Lock")
                return c->gameObject().path();
        return "no mission entry";
    }
};

TEST_F(TouchTargets, EveryButtonTheContentBuildsIsAFingertipWideOnAPhone) {
    openMenus();
    Input::screenSize = PhoneScreen::kPixels;
    placeAnchors();
    // The live scene's buttons, shown or not, and those of the templates screens copy at run time.
    std::vector<Button*> buttons = engine().findObjectsOfType<Button>(true);
    for (const auto& t : engine().templates()) buttonsBelow(*t, buttons);
    ASSERT_GT(buttons.size(), 20u);
    for (Button* b : buttons)
        if (std::string problem = tooSmall(*b); !problem.empty()) ADD_FAILURE() << problem;
}

// The hangar's row of aircraft scrolls sideways under the finger.
bool inScrollingRow(const Button& b) {
    for (const HangarUI* h : Engine::get().findObjectsOfType<HangarUI>(true))
        for (const Transform* t = &b.transform(); t; t = t->parent())
            if (h->aircraftButtonHolder && t == h->aircraftButtonHolder.get()) return true;
    return false;
}

// A button over (nearly) the whole screen is a backdrop that takes the taps beside a panel's
// buttons; it overlaps them by design.
bool backdrop(const ScreenRect& r) {
    const Vec2 s = r.size();
    return s.x * s.y >= 0.5f * Input::screenSize.x * Input::screenSize.y;
}

TEST_F(TouchTargets, RoadThroughEveryScreenKeepsItsButtonsOnScreenApartAndWideAtEveryShape) {
    const std::vector<std::string> places = {"mainMenu", "mainMenu/quit", "settings", "hangar", "missionMenu",
                                             "missionMenu/confirm", "briefing", "hud", "pauseMenu",
                                             "completed", "failed", "flight"};
    const std::vector<Vec2> sizes = {{2400, 1080}, {1280, 720}, {1024, 768}};
    for (const std::string& place : places) {
        reach(place);
        for (const Vec2 size : sizes) {
            SCOPED_TRACE(fmt::format("{} at {}x{}", place, size.x, size.y));
            Input::screenSize = size;
            frames(1);
            placeAnchors();
            std::vector<std::pair<Button*, ScreenRect>> shown;
            for (UiControl* c : UiControl::all()) {
                auto* b = dynamic_cast<Button*>(c);
                if (!b) continue;
                const std::optional<ScreenRect> touch = screenRect(*b);
                if (!touch) continue;
                // The picture (not the grown touch area) lies wholly on the screen, but for the
                // entries of a row that scrolls sideways, cut by the screen's edge as they pass.
                // A button wholly beside the screen is on a page not shown (a menu page to
                // swipe to), and takes no touch.
                Vec2 lo, hi;
                ASSERT_TRUE(b->UiControl::localRect(lo, hi));
                const Transform& t = b->gameObject().transform();
                Camera* cam = cameraForLayer(b->gameObject().layer);
                const Vec2 a = Vec2(cam->worldToScreenPoint(t.TransformPoint(Vec3(lo, 0.0f))));
                const Vec2 z = Vec2(cam->worldToScreenPoint(t.TransformPoint(Vec3(hi, 0.0f))));
                const Vec2 pictureLo = glm::min(a, z), pictureHi = glm::max(a, z);
                if (pictureHi.x <= 0.0f || pictureLo.x >= size.x || pictureHi.y <= 0.0f || pictureLo.y >= size.y)
                    continue;
                if (!inScrollingRow(*b)) {
                    EXPECT_TRUE(pictureLo.x >= -0.5f && pictureLo.y >= -0.5f && pictureHi.x <= size.x + 0.5f &&
                                pictureHi.y <= size.y + 0.5f)
                        << b->gameObject().path() << " is cut by the screen's edge: " << pictureLo.x << ","
                        << pictureLo.y << " to " << pictureHi.x << "," << pictureHi.y;
                }
                if (size == PhoneScreen::kPixels)
                    if (std::string problem = tooSmall(*b); !problem.empty()) ADD_FAILURE() << problem;
                if (!backdrop(*touch)) shown.emplace_back(b, *touch);
            }
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    const ScreenRect& a = shown[i].second;
                    const ScreenRect& b = shown[j].second;
                    const Vec2 lo = glm::max(a.lo, b.lo), hi = glm::min(a.hi, b.hi);
                    EXPECT_FALSE(hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f)
                        << shown[i].first->gameObject().path() << " and " << shown[j].first->gameObject().path()
                        << " share " << hi.x - lo.x << " x " << hi.y - lo.y << " pixels";
                }
        }
    }
}

}  // namespace
}  // namespace aero::test
