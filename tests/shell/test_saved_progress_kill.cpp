// Saved progress in real processes that are killed without warning: a save is all or nothing, and an
// unlock or a rewarded-advert count is kept the moment the call returns. The game's own saves (a
// purchase, a completed mission, the first run's save, the rewarded coins) are killed at every
// write they make, one run per write, and each leaves the store wholly before or wholly after.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ScreensFixture.h"
#include "core/GameData.h"
#include "core/Shared.h"
#include "hangar/AircraftSelectButton.h"
#include "hangar/HangarHandler.h"
#include "hangar/HangarUI.h"
#include "hangar/ShopItem.h"
#include "missions/MissionObject.h"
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

// The child's work: round after round, a new generation number in the coins, the name and every
// first star (as a free flight's seconds, the one star that holds more than 0 and 1), the other
// stars flipped, each round one save. It tells the parent once the first round is saved, and ends on its
// own only if nobody kills it.
[[noreturn]] void saveGenerations(const fs::path& db, int readyFd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    PreferenceStore::open(db);
    GameData::load();
    int generation = GameData::currency;
    for (int round = 0; round < 200000; ++round) {
        ++generation;
        GameData::star1.fill(-generation);
        GameData::star2.fill(generation % 2);
        GameData::star3.fill(generation % 2);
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
            ASSERT_EQ(GameData::star1[i], -generation) << "star1 of mission " << i;
            ASSERT_EQ(GameData::star2[i], generation % 2) << "star2 of mission " << i;
            ASSERT_EQ(GameData::star3[i], generation % 2) << "star3 of mission " << i;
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

// --- Every write of the game's saves ------------------------------------------------------------

// Every key the game writes: the members' keys, each aircraft's ownership and the rewarded-advert
// count.
std::vector<std::string> gameKeys(const HangarHandler* hangar) {
    struct Keys final : GameData::Visitor {
        std::vector<std::string> keys;
        void add(std::string_view k, GameData::Kept kept) {
            if (kept != GameData::Kept::RunOnly) keys.emplace_back(k);
        }
        void perMission(std::string_view k, GameData::Kept kept) {
            for (int i = 0; i < GameData::kMissions; ++i) add(std::string(k) + std::to_string(i), kept);
        }
        void field(std::string_view k, int&, GameData::Kept kept, GameData::Range) override { add(k, kept); }
        void field(std::string_view k, bool&, GameData::Kept kept) override { add(k, kept); }
        void field(std::string_view k, float&, GameData::Kept kept) override { add(k, kept); }
        void field(std::string_view k, std::string&, GameData::Kept kept, std::string (*)(), std::size_t) override {
            add(k, kept);
        }
        void field(std::string_view k, std::array<int, GameData::kMissions>&, GameData::Kept kept,
                   GameData::Range) override {
            perMission(k, kept);
        }
        void field(std::string_view k, std::array<bool, GameData::kMissions>&, GameData::Kept kept) override {
            perMission(k, kept);
        }
        void storeOnly(std::string_view k) override { keys.emplace_back(k); }
    } list;
    GameData::fields(list);
    if (hangar)
        for (const auto& item : hangar->aircraftsAll) list.keys.push_back(item->itemID);
    return list.keys;
}

// What the store holds under each key that is there, as text.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(PreferenceStore& store, const std::vector<std::string>& keys) {
    Snapshot out;
    for (const std::string& k : keys) {
        if (!store.hasKey(k)) continue;
        const std::string absent = "\x01";
        const std::string text = store.getString(k, absent);
        out[k] = text != absent ? "'" + text + "'" : std::to_string(store.getInt64(k, LLONG_MIN));
    }
    return out;
}
// The keys that differ, the first few of them by name.
std::string changes(const Snapshot& from, const Snapshot& to) {
    std::vector<std::string> changed;
    for (const auto& [k, v] : to)
        if (auto it = from.find(k); it == from.end() || it->second != v) changed.push_back(k + "=" + v);
    for (const auto& [k, v] : from)
        if (!to.count(k)) changed.push_back("-" + k);
    std::string out = " " + std::to_string(changed.size()) + " keys:";
    for (std::size_t i = 0; i < changed.size() && i < 8; ++i) out += " " + changed[i];
    return changed.size() > 8 ? out + " ..." : out;
}

class SaveSweep;

struct GameSave {
    const char* name;
    // The store as the player left it; none: a first run, whose store is created by the save's run.
    std::function<void(PreferenceStore&)> seed;
    // In the child, at the main menu: the way to the save, whose writes are not counted.
    std::function<void(SaveSweep&)> prepare;
    std::function<void(SaveSweep&)> save;
};
void PrintTo(const GameSave& s, std::ostream* os) {
    *os << s.name;
}

class SaveSweep : public ScreensFixture, public ::testing::WithParamInterface<GameSave> {
public:
    // What the saves' steps use of the game.
    using ScreensFixture::frames;
    using ScreensFixture::input;
    using ScreensFixture::main;
    using ScreensFixture::services;
    HangarHandler* hangar() const { return main->hangarHandler.get(); }

protected:
    void TearDown() override {
        PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::None);
        ScreensFixture::TearDown();
    }

    // The store back to how the player left it.
    void restore() const {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(dbFile) += suffix);
        if (fs::exists(pristine)) fs::copy_file(pristine, dbFile);
    }

    // One run of the game on the store, in a child process, from the main menu through the save
    // (or up to it); the writes are counted from the save on (from the store's creation on a first
    // run), and the fault is set there. Returns the child's wait status; `counted` gets the writes
    // it made.
    int runSave(PreferenceStore::WriteFault fault, long at, long* counted = nullptr, bool upToTheSave = false) {
        restore();
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const bool firstRun = !GetParam().seed;
            if (firstRun) PreferenceStore::injectWriteFault(fault, at);
            PreferenceStore::open(dbFile);
            openMenus();
            if (GetParam().prepare) GetParam().prepare(*this);
            if (!firstRun) PreferenceStore::injectWriteFault(fault, at);
            if (!upToTheSave) GetParam().save(*this);
            const long writes = PreferenceStore::writesCounted();
            if (write(pipeFds[1], &writes, sizeof writes) != sizeof writes) _exit(3);
            _exit(0);  // as a kill right after the last write: nothing is closed
        }
        close(pipeFds[1]);
        long writes = -1;
        if (read(pipeFds[0], &writes, sizeof writes) == sizeof writes && counted) *counted = writes;
        close(pipeFds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    // What the store holds now, read as the next run reads it, which finds it whole.
    Snapshot stored() {
        PreferenceStore::open(dbFile);
        PreferenceStore& store = PreferenceStore::instance();
        EXPECT_EQ(store.movedAside(), std::nullopt);
        EXPECT_EQ(store.trouble(), PreferenceStore::Trouble::None);
        EXPECT_EQ(store.integrityCheck(), "ok");
        Snapshot s = snapshot(store, gameKeys(hangar()));
        PreferenceStore::close();
        return s;
    }

    fs::path dbFile = dir.path() / "prefs.db";
    fs::path pristine = dir.path() / "pristine.db";
};

TEST_P(SaveSweep, AKillAtAnyWriteLeavesItWholeOrNotAtAll) {
    if (GetParam().seed) {
        PreferenceStore::open(pristine);
        GetParam().seed(PreferenceStore::instance());
        PreferenceStore::close();
    }
    // The store as the save finds it: the way there may save too.
    const int prepared = runSave(PreferenceStore::WriteFault::None, 0, nullptr, true);
    ASSERT_TRUE(WIFEXITED(prepared) && WEXITSTATUS(prepared) == 0) << "the way to the save failed";
    const Snapshot before = stored();

    long writes = 0;
    const int finished = runSave(PreferenceStore::WriteFault::Count, 0, &writes);
    ASSERT_TRUE(WIFEXITED(finished) && WEXITSTATUS(finished) == 0) << "the run without a kill failed";
    const Snapshot after = stored();
    ASSERT_NE(after, before) << "the save stored nothing";
    ASSERT_GT(writes, 0);
    SCOPED_TRACE("the save changes" + changes(before, after));

    for (long at = 1; at <= writes; ++at) {
        SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(writes));
        const int status = runSave(PreferenceStore::WriteFault::Exit, at);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == PreferenceStore::kExitedAtWrite)
            << "the run did not reach that write";
        const Snapshot left = stored();
        if (left != before && left != after)
            FAIL() << "half a save: it changed" << changes(before, left);
    }
}

ShopItemAircraft* forSale(const HangarHandler& h) {
    for (const auto& b : h.aircraftButtons)
        if (b && b->shopItem && !b->shopItem->unlocked &&
            b->shopItem->unlockMethod == ShopItem::unlockType::Purchase)
            return b->shopItem.get();
    return nullptr;
}

void seedProgress(PreferenceStore& s) {
    s.setInt("currency", 1000000);
    s.setInt("firstTry", 1);
    s.setInt("star10", 1);
    s.setString("username", "Ace");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveSweep,
    ::testing::Values(
        GameSave{"Purchase", seedProgress,
                 [](SaveSweep& t) {
                     t.main->onButtonPress("hangarButton");  // from the main menu
                     t.frames(2);
                     ShopItemAircraft* item = forSale(*t.hangar());
                     if (!item) _exit(4);
                     for (const auto& b : t.hangar()->aircraftButtons)
                         if (b && b->shopItem.get() == item) b->selected();
                     t.frames(1);
                 },
                 [](SaveSweep& t) {
                     t.main->hangarUI->GetComponent<HangarUI>()->purchaseNormal();
                     if (GameData::currency == 1000000) _exit(5);  // nothing was bought
                 }},
        // The first mission, from the first run's missions button to its completion.
        GameSave{"Completion",
                 [](PreferenceStore& s) {
                     s.setInt("currency", 300);
                     s.setString("username", "Ace");
                 },
                 [](SaveSweep& t) {
                     t.main->onButtonPress("missionButton");
                     t.input->setTilt({0.0f, -0.5f, -0.85f});
                     t.frames(2);
                     t.main->onButtonPress("playMission");
                     t.frames(2);
                 },
                 [](SaveSweep&) {
                     MissionObject* m = shared::runningMission();
                     if (!m) _exit(6);
                     m->gameCompleted();
                 }},
        GameSave{"FirstRun", nullptr, nullptr,
                 [](SaveSweep& t) { t.main->onButtonPress("missionButton"); }},
        // The coin offer is the hangar's.
        GameSave{"RewardedCoins", seedProgress,
                 [](SaveSweep& t) {
                     t.main->onButtonPress("hangarButton");
                     t.frames(2);
                 },
                 [](SaveSweep& t) {
                     t.services->earnRewards = true;
                     t.main->onButtonPress("purchaseOffer3");
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace aero::test
