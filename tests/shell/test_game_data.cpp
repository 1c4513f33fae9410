// The saved progress against a real (in-memory) preference store: the keys and their format, what a
// fresh installation and odd stored values read as, the star totals, aircraft ownership and the
// values kept in the store only.

#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "hangar/HangarHandler.h"
#include "hangar/ShopItem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Main.h"
#include "support/EngineFixture.h"

namespace aero::test {
namespace {

using Kind = ShopItem::unlockType;

class SavedProgress : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PreferenceStore::openInMemory();
        log::setSink([this](log::Level, std::string_view text) { logLines.emplace_back(text); });
    }
    void TearDown() override {
        log::setSink(nullptr);
        PreferenceStore::close();
        EngineFixture::TearDown();
    }
    static PreferenceStore& store() { return PreferenceStore::instance(); }

    // A hangar catalogue under the main controller, one entry per (itemID, unlock kind).
    HangarHandler* hangar(const std::vector<std::pair<std::string, Kind>>& entries) {
        auto* main = make("Main")->AddComponent<Main>();
        auto* h = make("Hangar")->AddComponent<HangarHandler>();
        for (const auto& [id, kind] : entries) {
            auto* item = make(id, &h->gameObject())->AddComponent<ShopItemAircraft>();
            item->itemID = id;
            item->unlockMethod = kind;
            h->aircraftsAll.emplace_back(item);
        }
        main->hangarHandler = h;
        return h;
    }
    static std::vector<bool> owned(const HangarHandler& h) {
        std::vector<bool> out;
        for (const auto& item : h.aircraftsAll) out.push_back(item->unlocked);
        return out;
    }

    std::vector<std::string> logLines;
};

TEST_F(SavedProgress, FreshInstallation) {
    // Before any load: the initial values.
    EXPECT_TRUE(GameData::firstTry);
    EXPECT_TRUE(GameData::tutorial2Completed);

    GameData::load();
    EXPECT_EQ(GameData::currency, 0);
    for (int i = 0; i < GameData::kMissions; ++i) {
        EXPECT_EQ(GameData::star1[i], 0);
        EXPECT_EQ(GameData::star2[i], 0);
        EXPECT_EQ(GameData::star3[i], 0);
        EXPECT_FALSE(GameData::special[i]);
    }
    EXPECT_TRUE(GameData::firstTry);
    EXPECT_FALSE(GameData::tutorial2Completed);
    for (bool flag :
         {GameData::haveRated, GameData::takeoffTutorialDone, GameData::landingTutorialDone,
          GameData::radarTutorialDone, GameData::rescueTutorialDone, GameData::destroyTutorialDone})
        EXPECT_FALSE(flag);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(GameData::username, m, std::regex("Player (0|[1-9][0-9]{0,2})")))
        << GameData::username;
    EXPECT_EQ(GameData::getStarCount(), 0);
    EXPECT_EQ(GameData::getSpecialCount(), 0);
}

// The name's number is drawn at every load, over the whole range, until a save stores one.
TEST_F(SavedProgress, NameIsDrawnUntilSaved) {
    std::set<std::string> names;
    for (int i = 0; i < 200; ++i) {
        GameData::load();
        names.insert(GameData::username);
    }
    EXPECT_GT(names.size(), 150u);
    for (const auto& n : names) {
        const int number = std::stoi(n.substr(7));
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 999);
    }

    GameData::load();
    const std::string saved = GameData::username;
    GameData::save();
    for (int i = 0; i < 5; ++i) {
        GameData::load();
        EXPECT_EQ(GameData::username, saved);
    }
}

// Keys are the name and the id in plain digits; flags are 0 or 1; "firstTry" is inverted; the
// save writes nothing else.
TEST_F(SavedProgress, SaveWritesTheKeysOfTheFormat) {
    GameData::star1[17] = 1;
    GameData::star2[0] = 1;
    GameData::star3[99] = 1;
    GameData::star1[1] = -3;
    GameData::special[5] = true;
    GameData::currency = 2500;
    GameData::haveRated = true;
    GameData::radarTutorialDone = true;
    GameData::username = "Ace";
    GameData::save();

    EXPECT_EQ(store().getInt("star117"), 1);
    EXPECT_EQ(store().getInt("star11"), -3);
    EXPECT_EQ(store().getInt("star20"), 1);
    EXPECT_EQ(store().getInt("star399"), 1);
    EXPECT_EQ(store().getInt("special5"), 1);
    EXPECT_EQ(store().getInt("special6", -1), 0);
    for (const char* absent : {"star1017", "star1_17", "star1-17", "special05"})
        EXPECT_FALSE(store().hasKey(absent));
    for (int i = 0; i < GameData::kMissions; ++i)
        for (const char* name : {"special", "star1", "star2", "star3"})
            EXPECT_TRUE(store().hasKey(name + std::to_string(i))) << name << i;
    EXPECT_EQ(store().getInt("currency"), 2500);
    EXPECT_EQ(store().getInt("haveRated"), 1);
    EXPECT_EQ(store().getInt("radarTutorialDone"), 1);
    EXPECT_EQ(store().getInt("tutorial2Completed"), 1);  // true before the first load
    for (const char* off :
         {"takeoffTutorialDone", "landingTutorialDone", "rescueTutorialDone", "destroyTutorialDone"})
        EXPECT_EQ(store().getInt(off, -1), 0) << off;
    EXPECT_EQ(store().getString("username"), "Ace");
    EXPECT_FALSE(store().hasKey("RewardedVideosWatched"));
    EXPECT_FALSE(store().hasKey("calibrateValue"));
    EXPECT_FALSE(store().hasKey("lowQuality"));

    for (bool first : {true, false}) {
        GameData::firstTry = first;
        GameData::save();
        EXPECT_EQ(store().getInt("firstTry", -1), first ? 0 : 1);
        GameData::firstTry = !first;
        GameData::load();
        EXPECT_EQ(GameData::firstTry, first);
    }
}

// Everything saved loads back; the run-time values are left alone.
TEST_F(SavedProgress, RoundTrip) {
    for (int i = 0; i < GameData::kMissions; ++i) {
        GameData::star1[i] = i % 3 == 0 ? 1 : -i;
        GameData::star2[i] = i % 2;
        GameData::star3[i] = i % 5 == 0;
        GameData::special[i] = i % 7 == 0;
    }
    GameData::currency = 123456;
    GameData::firstTry = false;
    GameData::tutorial2Completed = true;
    GameData::haveRated = true;
    GameData::takeoffTutorialDone = true;
    GameData::landingTutorialDone = true;
    GameData::radarTutorialDone = true;
    GameData::rescueTutorialDone = true;
    GameData::destroyTutorialDone = true;
    GameData::username = "Grüße, \"Ace\"";
    GameData::save();
    const auto s1 = GameData::star1, s2 = GameData::star2, s3 = GameData::star3;
    const auto sp = GameData::special;

    GameData::resetData();
    GameData::firstTry = true;
    GameData::tutorial2Completed = GameData::haveRated = GameData::takeoffTutorialDone =
        GameData::landingTutorialDone = GameData::radarTutorialDone = GameData::rescueTutorialDone =
            GameData::destroyTutorialDone = false;
    GameData::username.clear();
    GameData::calibrateValue = 0.4f;
    GameData::load();
    EXPECT_EQ(GameData::star1, s1);
    EXPECT_EQ(GameData::star2, s2);
    EXPECT_EQ(GameData::star3, s3);
    EXPECT_EQ(GameData::special, sp);
    EXPECT_EQ(GameData::currency, 123456);
    EXPECT_FALSE(GameData::firstTry);
    for (bool flag : {GameData::tutorial2Completed, GameData::haveRated, GameData::takeoffTutorialDone,
                      GameData::landingTutorialDone, GameData::radarTutorialDone,
                      GameData::rescueTutorialDone, GameData::destroyTutorialDone})
        EXPECT_TRUE(flag);
    EXPECT_EQ(GameData::username, "Grüße, \"Ace\"");
    EXPECT_EQ(GameData::calibrateValue, 0.4f);
}

// A free flight keeps minus the whole seconds flown; the star total ignores it, the mission's own
// sum shows it.
TEST_F(SavedProgress, FreeFlightTimeIsNoStar) {
    const float flown = 125.7f;
    GameData::star1[12] = -static_cast<int>(std::floor(flown));
    GameData::star1[3] = GameData::star2[3] = GameData::star3[3] = 1;
    GameData::star1[4] = 1;
    GameData::save();
    EXPECT_EQ(store().getInt("star112"), -125);
    GameData::load();
    EXPECT_EQ(GameData::getStarInLevel(12), -125);
    EXPECT_EQ(GameData::getStarInLevel(3), 3);
    EXPECT_EQ(GameData::getStarCount(), 4);
    EXPECT_EQ(GameData::getStarInLevel(-1), 0);
    EXPECT_EQ(GameData::getStarInLevel(100), 0);
}

struct OddStore {
    const char* name;
    std::function<void(PreferenceStore&)> fill;
    std::function<void()> expect;
};
void PrintTo(const OddStore& c, std::ostream* os) {
    *os << c.name;
}

class SavedProgressOddStore : public SavedProgress, public ::testing::WithParamInterface<OddStore> {};

// Stored values are read by the rules, never validated: out of range reads as stored, a flag other
// than 1 is false, "firstTry" other than 0 is over, a value of the wrong kind is absent, and keys
// that are not ours are ignored.
TEST_P(SavedProgressOddStore, ReadByTheRules) {
    GetParam().fill(store());
    GameData::load();
    GetParam().expect();
    EXPECT_GE(GameData::getStarCount(), 0);
    EXPECT_GE(GameData::getSpecialCount(), 0);
    GameData::save();  // and saving it again is fine
}

INSTANTIATE_TEST_SUITE_P(Stores, SavedProgressOddStore,
                         ::testing::Values(OddStore{"OutOfRange",
                                                    [](PreferenceStore& s) {
                                                        s.setInt("star15", 7);
                                                        s.setInt("currency", -50);
                                                    },
                                                    [] {
                                                        EXPECT_EQ(GameData::star1[5], 7);
                                                        EXPECT_EQ(GameData::currency, -50);
                                                        EXPECT_EQ(GameData::getStarCount(), 7);
                                                    }},
                                           OddStore{"FlagsOtherThanOne",
                                                    [](PreferenceStore& s) {
                                                        s.setInt("special3", 2);
                                                        s.setInt("special4", -1);
                                                        s.setInt("haveRated", 2);
                                                        s.setInt("tutorial2Completed", 1);
                                                        s.setInt("firstTry", 5);
                                                    },
                                                    [] {
                                                        EXPECT_FALSE(GameData::special[3]);
                                                        EXPECT_FALSE(GameData::special[4]);
                                                        EXPECT_FALSE(GameData::haveRated);
                                                        EXPECT_TRUE(GameData::tutorial2Completed);
                                                        EXPECT_FALSE(GameData::firstTry);
                                                    }},
                                           OddStore{"WrongKinds",
                                                    [](PreferenceStore& s) {
                                                        s.setString("star10", "1");
                                                        s.setFloat("currency", 12.5f);
                                                        s.setString("firstTry", "1");
                                                        s.setInt("username", 7);
                                                    },
                                                    [] {
                                                        EXPECT_EQ(GameData::star1[0], 0);
                                                        EXPECT_EQ(GameData::currency, 0);
                                                        EXPECT_TRUE(GameData::firstTry);
                                                        EXPECT_EQ(GameData::username.rfind("Player ", 0), 0u)
                                                            << GameData::username;
                                                    }},
                                           OddStore{"KeysNotOurs",
                                                    [](PreferenceStore& s) {
                                                        s.setInt("star1100", 1);
                                                        s.setInt("star1-1", 1);
                                                        s.setString("", "x");
                                                        s.setInt("bogus", 3);
                                                    },
                                                    [] { EXPECT_EQ(GameData::getStarCount(), 0); }},
                                           OddStore{"HugeStars",
                                                    [](PreferenceStore& s) {
                                                        for (int i = 0; i < GameData::kMissions; ++i)
                                                            for (const char* k : {"star1", "star2", "star3"})
                                                                s.setInt(k + std::to_string(i), INT_MAX);
                                                        s.setInt("star29", INT_MIN);
                                                        s.setInt("star39", INT_MIN);
                                                    },
                                                    [] {
                                                        EXPECT_EQ(GameData::getStarCount(), INT_MAX);
                                                        EXPECT_EQ(GameData::getStarInLevel(0), INT_MAX);
                                                        EXPECT_EQ(GameData::getStarInLevel(9), INT_MIN);
                                                    }}),
                         ByName{});

// Ownership is read for every aircraft of the catalogue: true only at exactly 1.
TEST_F(SavedProgress, LoadReadsOwnershipOfTheCatalogue) {
    HangarHandler* h = hangar({{"plane1", Kind::AlwaysAvailable},
                               {"plane2", Kind::Purchase},
                               {"plane3", Kind::Purchase},
                               {"plane4", Kind::Purchase}});
    h->aircraftsAll[0]->unlocked = true;
    store().setInt("plane2", 1);
    store().setInt("plane3", 2);
    store().setString("plane4", "1");
    GameData::load();
    EXPECT_EQ(owned(*h), (std::vector<bool>{false, true, false, false}));
}

// An unlock is stored at once; until the next load only that aircraft and the always-available
// ones are marked owned; then it saves.
TEST_F(SavedProgress, UnlockAircraft) {
    HangarHandler* h = hangar({{"plane1", Kind::AlwaysAvailable},
                               {"plane2", Kind::Purchase},
                               {"plane3", Kind::Purchase},
                               {"plane5", Kind::Unlock}});
    store().setInt("plane3", 1);
    GameData::load();
    ASSERT_EQ(owned(*h), (std::vector<bool>{false, false, true, false}));
    GameData::currency = 1000;  // after paying

    GameData::unlockAircraft("plane2");
    EXPECT_THAT(logLines, ::testing::Contains("unlocked plane2"));
    EXPECT_EQ(store().getInt("plane2"), 1);
    EXPECT_EQ(owned(*h), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(store().getInt("currency"), 1000);

    GameData::load();
    EXPECT_EQ(owned(*h), (std::vector<bool>{false, true, true, false}));
}

TEST_F(SavedProgress, UnlockWithoutACatalogueStillStores) {
    GameData::unlockAircraft("plane9");
    EXPECT_EQ(store().getInt("plane9"), 1);
    EXPECT_TRUE(store().hasKey("currency"));
}

// The rewarded-advert count lives in the store only: save and load leave it alone.
TEST_F(SavedProgress, RewardedVideosGoStraightToTheStore) {
    EXPECT_EQ(GameData::RewardedVideosWatched(), 0);
    GameData::RewardedVideosWatched(3);
    EXPECT_EQ(store().getInt("RewardedVideosWatched"), 3);
    store().setInt("RewardedVideosWatched", 5);
    EXPECT_EQ(GameData::RewardedVideosWatched(), 5);
    GameData::save();
    GameData::load();
    EXPECT_EQ(GameData::RewardedVideosWatched(), 5);
}

// The maintenance operations change memory only.
TEST_F(SavedProgress, UnlockAllAndResetData) {
    GameData::save();
    GameData::unlockAll();
    EXPECT_EQ(GameData::currency, 999999);
    EXPECT_EQ(GameData::getSpecialCount(), 100);
    EXPECT_EQ(GameData::getStarCount(), 300);
    EXPECT_EQ(store().getInt("currency"), 0);
    EXPECT_EQ(store().getInt("special7"), 0);

    GameData::resetData();
    EXPECT_EQ(GameData::currency, 0);
    EXPECT_EQ(GameData::getStarCount(), 0);
    EXPECT_EQ(GameData::getSpecialCount(), 1);
    EXPECT_TRUE(GameData::special[0]);
    EXPECT_EQ(store().getInt("special0"), 0);
}

}  // namespace
}  // namespace aero::test
