// The line on the main menu and on the completion screen while progress is not being saved: shown
// with its reason whenever the store cannot reach the device (at start-up, or once the disk fills
// during the run), and the progress already stored is shown as it is.

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "core/Shared.h"
#include "missions/MissionCompleted.h"
#include "missions/MissionObject.h"
#include "platform/toolkit/TextMesh.h"
#include "shell/MainMenuHandler.h"
#include "shell/UIManager.h"

namespace aero::test {
namespace {

enum class DiskFills { Never, BeforeTheRun, BeforeTheCompletion };

struct NoticeCase {
    const char* name;
    DiskFills fills;
    const char* onTheMenu;       // the line at start-up; empty: none shown
    const char* onCompletion;    // on the completion screen and the menu after it
};
void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class SavingNotice : public ScreensFixture, public ::testing::WithParamInterface<NoticeCase> {
protected:
    void TearDown() override {
        PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::None);
        ScreensFixture::TearDown();
    }
    static std::string shown(const Ref<TextMesh>& notice) {
        return notice && notice->gameObject().activeInHierarchy() ? notice->text : "";
    }
};

TEST_P(SavingNotice, SaysWhyProgressIsNotSaved) {
    const NoticeCase& c = GetParam();
    const auto dbFile = dir.path() / "prefs.db";
    PreferenceStore::open(dbFile);
    PreferenceStore::instance().setInt("currency", 200);
    PreferenceStore::instance().setInt("star10", 1);
    PreferenceStore::close();
    if (c.fills == DiskFills::BeforeTheRun) PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::DiskFull);
    PreferenceStore::open(dbFile);

    openMenus();
    EXPECT_EQ(shown(main->mainMenu->savingNotice), c.onTheMenu);
    EXPECT_EQ(scene.ui->coinText->text, "200");
    EXPECT_EQ(scene.ui->starText->text, "1");

    main->onButtonPress("missionButton");  // the first run's mission
    input->setTilt({0.0f, -0.5f, -0.85f});
    frames(2);
    main->onButtonPress("playMission");
    frames(2);
    if (c.fills == DiskFills::BeforeTheCompletion)
        PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::DiskFull);
    ASSERT_NE(shared::runningMission(), nullptr);
    shared::runningMission()->gameCompleted();
    seconds(MissionCompleted::kOpeningWait + 0.1f);  // the result panel
    EXPECT_EQ(shown(main->missionCompleted->savingNotice), c.onCompletion);

    main->onButtonPress("confirmComplete");  // to the mission menu, then back to the main menu
    frames(1);
    main->onButtonPress("initMainMenu");
    frames(1);
    EXPECT_EQ(shown(main->mainMenu->savingNotice), c.onCompletion);
}

INSTANTIATE_TEST_SUITE_P(
    Disks, SavingNotice,
    ::testing::Values(NoticeCase{"Saved", DiskFills::Never, "", ""},
                      NoticeCase{"FullAtStartUp", DiskFills::BeforeTheRun,
                                 "Progress is not being saved: the disk is full",
                                 "Progress is not being saved: the disk is full"},
                      NoticeCase{"FillsDuringTheRun", DiskFills::BeforeTheCompletion, "",
                                 "Progress is not being saved: the disk is full"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aero::test
