// Saved progress in real processes that are killed without warning: a save is all or nothing, and an
// unlock or a rewarded-advert count is kept the moment the call returns.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/GameData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/store/PreferenceStore.h"
#include "support/RunGame.h"

namespace aero::test {
namespace {

namespace fs = std::filesystem;

class KilledProgress : public ::testing::Test {
protected:
    void SetUp() override {
        resetStatics();
        PreferenceStore::close();  // no connection may cross a fork
        log::setSink([this](log::Level level, std::string_view text) {
            if (level != log::Level::Info) trouble.emplace_back(text);
        });
    }
    void TearDown() override {
        PreferenceStore::close();
        log::setSink(nullptr);
        resetStatics();
    }

    testing::TempDir dir;
    fs::path dbFile = dir.path() / "prefs.db";
    std::vector<std::string> trouble;
};

// The child's work: round after round, a new generation number in every star, the coins and the
// name, each round one save. It tells the parent once the first round is saved, and ends on its
// own only if nobody kills it.
[[noreturn]] void saveGenerations(const fs::path& db, int readyFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    PreferenceStore::open(db);
    GameData::load();
    int generation = GameData::currency;
    for (int round = 0; round < 200000; ++round) {
        ++generation;
        GameData::star1.fill(generation);
        GameData::star2.fill(generation);
        GameData::star3.fill(generation);
        GameData::currency = generation;
        GameData::username = "Pilot " + std::to_string(generation);
        GameData::save();
        if (round == 0) {
            const char saved = 1;
            if (write(readyFd, &saved, 1) != 1) _exit(3);
        }
    }
    _exit(0);
}

TEST_F(KilledProgress, SaveIsWholeAfterEveryKill) {
    constexpr int kKills = 60;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 dice(seed);
    std::uniform_int_distribution<int> delayMicros(0, 6000);

    int last = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(ready[0]);
            saveGenerations(dbFile, ready[1]);
        }
        close(ready[1]);
        char saved = 0;
        const bool started = read(ready[0], &saved, 1) == 1;
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(dice)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(started) << "the child never finished its first save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";

        PreferenceStore::open(dbFile);
        ASSERT_EQ(PreferenceStore::instance().movedAside(), std::nullopt);
        ASSERT_EQ(PreferenceStore::instance().integrityCheck(), "ok");
        GameData::load();
        const int generation = GameData::currency;
        // At least the child's first save is there, and nothing saved before is lost.
        ASSERT_GT(generation, last);
        for (int i = 0; i < GameData::kMissions; ++i) {
            ASSERT_EQ(GameData::star1[i], generation) << "star1 of mission " << i;
            ASSERT_EQ(GameData::star2[i], generation) << "star2 of mission " << i;
            ASSERT_EQ(GameData::star3[i], generation) << "star3 of mission " << i;
        }
        ASSERT_EQ(GameData::username, "Pilot " + std::to_string(generation));
        PreferenceStore::close();
        last = generation;
    }
    EXPECT_GT(last, kKills);
    EXPECT_EQ(trouble, std::vector<std::string>{});
}

// Killed right after they return, an unlock and a rewarded-advert count are both kept.
TEST_F(KilledProgress, UnlockAndRewardedCountAreKeptAtOnce) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PreferenceStore::open(dbFile);
        GameData::currency = 500;
        GameData::unlockAircraft("plane4");
        GameData::RewardedVideosWatched(3);
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore::open(dbFile);
    PreferenceStore& store = PreferenceStore::instance();
    EXPECT_EQ(store.getInt("plane4"), 1);
    EXPECT_EQ(GameData::RewardedVideosWatched(), 3);
    EXPECT_EQ(store.getInt("currency"), 500);
    EXPECT_EQ(trouble, std::vector<std::string>{});
}

}  // namespace
}  // namespace aero::test
