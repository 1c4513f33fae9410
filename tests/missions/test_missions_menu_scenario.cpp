// The missions menu in the whole game on the island: from the main menu to the missions, a swipe
// to the second page, a mission, its confirm screen, the hangar, the start and the briefing, all
// by touches through the real hit test.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "combat/Weapon.h"
#include "content/CombatContent.h"
#include "content/FlightScene.h"
#include "core/GameData.h"
#include "missions/MissionObject.h"
#include "missions/MissionSelectButton.h"
#include "missions/MissionsMenu.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/services/PlatformServices.h"
#include "platform/store/PreferenceStore.h"
#include "platform/toolkit/TextMesh.h"
#include "platform/toolkit/UiCamera.h"
#include "shell/GameHandler.h"
#include "shell/GameTargets.h"
#include "shell/Main.h"
#include "shell/UIManager.h"

namespace aero::test {
namespace {

using Names = std::vector<std::string>;

class MissionsScenario : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        Input::reset();
        input = std::make_shared<ScriptedInput>();
        Input::setSource(input);
        Engine::get().inputHook = [] { Input::poll(); };
        PreferenceStore::openInMemory();
        scene = content::FlightScene::build();
        main = scene.main;
    }
    void TearDown() override {
        Engine::get().inputHook = nullptr;
        resetStatics();
        Input::reset();
        PreferenceStore::close();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Engine::get().step(0.02f);
    }
    void tap(const std::string& name) {
        ASSERT_EQ(targets.tap(name), "") << name;
        frames(2);
    }
    // A finger dragged across the middle of the screen by dx pixels over four frames.
    void swipe(float dx) {
        const Vec2 from = Input::screenSize * 0.5f;
        input->press(from);
        frames(1);
        for (int i = 1; i <= 4; ++i) {
            input->drag(from + Vec2(dx * static_cast<float>(i) / 4.0f, 0.0f));
            frames(1);
        }
        input->release();
        frames(1);
    }
    Names open() {
        Names names;
        const nlohmann::json fields = targets.dump("screens")[0]["fields"];
        for (const auto& [k, v] : fields.items())
            if (v.get<bool>()) names.push_back(k);
        return names;
    }

    std::shared_ptr<ScriptedInput> input;
    content::FlightScene scene;
    Main* main = nullptr;
    GameTargets targets;
};

TEST_F(MissionsScenario, MainMenuToTheBriefingOfASecondPageMission) {
    scene.openMenus();
    frames(3);  // the start-up loads the saved progress
    GameData::firstTry = false;
    GameData::star1[2] = 1;
    GameData::special[3] = true;  // the first page's special mission is done: the second page opens
    ASSERT_EQ(open(), (Names{"mainMenu"}));

    tap("missionButton");
    frames(1);
    ASSERT_EQ(open(), (Names{"missionMenu"}));
    auto* menu = main->missionMenu->GetComponent<MissionsMenu>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->titleText->text, "Flight School");

    swipe(-400.0f);
    EXPECT_EQ(menu->page, 1);
    EXPECT_EQ(menu->titleText->text, "Island Hopper");
    EXPECT_FALSE(menu->pageLock->activeSelf());
    frames(60);  // the row slides in, and presses are taken again

    tap("Mission6");
    EXPECT_EQ(main->activeMission->missionID, 6);
    ASSERT_TRUE(menu->confirmScreen->activeSelf());
    EXPECT_EQ(menu->missionTitle->text, "Round the Mountain");

    tap("UI/MissionMenu/Confirm/Panel/Fly");
    ASSERT_EQ(open(), (Names{"hangar"}));
    tap("StartButton");
    EXPECT_EQ(open(), (Names{"briefing"}));
    ASSERT_TRUE(scene.handler->activeMission);
    EXPECT_EQ(scene.handler->activeMission->missionID, 6);
}

TEST_F(MissionsScenario, ACombatMissionFromTheMenuFliesWithTheFirstWeaponOfItsSet) {
    scene.openMenus();
    frames(3);
    GameData::firstTry = false;
    GameData::special[3] = GameData::special[12] = true;  // the third page opens
    GameData::unlockAircraft("plane11");                 // the Dogfight mission's aircraft is bought
    tap("missionButton");
    auto* menu = main->missionMenu->GetComponent<MissionsMenu>();
    ASSERT_TRUE(menu);
    swipe(-400.0f);
    frames(60);
    swipe(-400.0f);
    frames(60);
    ASSERT_EQ(menu->page, 2);
    tap("Mission22");
    ASSERT_EQ(main->activeMission->missionID, 22);
    tap("UI/MissionMenu/Confirm/Panel/Fly");
    ASSERT_EQ(open(), (Names{"hangar"}));
    tap("plane11");  // the owned one of the set
    tap("StartButton");
    ASSERT_EQ(open(), (Names{"briefing"}));
    ASSERT_TRUE(scene.handler->selectedAircraftWeapon) << "a Dogfight mission carries a gun";
    const auto* gun = scene.combat.find("gun1");
    ASSERT_TRUE(gun);
    EXPECT_EQ(scene.handler->selectedAircraftWeapon.get(), gun->weapon());
}

TEST_F(MissionsScenario, TheBackKeyLeavesTheMenuForTheMainMenu) {
    scene.openMenus();
    frames(3);
    GameData::firstTry = false;
    tap("missionButton");
    ASSERT_EQ(open(), (Names{"missionMenu"}));
    input->pressBack();
    frames(2);
    EXPECT_EQ(open(), (Names{"mainMenu"}));
}

}  // namespace
}  // namespace aero::test
