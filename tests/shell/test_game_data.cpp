// The saved progress against a real (in-memory) preference store: the keys and their format, every
// member through save, load and the reset, what a fresh installation, an earlier save and odd stored
// values read as, the star totals, aircraft ownership, the values kept in the store only, and the
// coin balance's add and spend.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <array>
#include <climits>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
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
#include "support/RunGame.h"

namespace aero::test {
namespace {

using Kind = ShopItem::unlockType;

// Each test runs on its own empty store and collects the log text in logLines. The tests read
// GameData's static members, so several of them count on those having their initial values when
// the body begins.
class SavedProgress : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        PreferenceStore::openInMemory();
        // The sink captures this, so it must be taken out before the fixture goes away; TearDown
        // does that first.
        log::setSink([this](log::Level, std::string_view text) { logLines.emplace_back(text); });
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the sink pointing at this fixture goes first, then the store,
        // and the engine last.
        log::setSink(nullptr);
        PreferenceStore::close();
        EngineFixture::TearDown();
    }
    static PreferenceStore& store() { return PreferenceStore::instance(); }

    // A hangar catalogue under the main controller, one entry per (itemID, unlock kind).
    HangarHandler* hangar(const std::vector<std::pair<std::string, Kind>>& entries) {
        // The tests never hand GameData a catalogue. The link is hangarHandler on the main
        // controller, so a test that skips this helper runs without one.
        auto* main = make("Main")->AddComponent<Main>();
        auto* h = make("Hangar")->AddComponent<HangarHandler>();
        for (const auto& [id, kind] : entries) {
            // The item's id doubles as the store key for its ownership, which is why the tests
            // below write keys such as "plane2" directly.
            auto* item = make(id, &h->gameObject())->AddComponent<ShopItemAircraft>();
            item->itemID = id;
            item->unlockMethod = kind;
            // The order of the entries is kept, so tests may address aircraft by index and compare
            // owned() with a plain list.
            h->aircraftsAll.emplace_back(item);
        }
        main->hangarHandler = h;
        return h;
    }
    // Reads the flags held in memory, not the store, in catalogue order. The two can differ
    // between an unlock and the next load.
    static std::vector<bool> owned(const HangarHandler& h) {
        std::vector<bool> out;
        for (const auto& item : h.aircraftsAll) out.push_back(item->unlocked);
        return out;
    }

    std::vector<std::string> logLines;
};

// Checks two states that differ: the values before any load, and those a load gives from an empty
// store. tutorial2Completed tells them apart, as it starts true but an absent key reads as false.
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
    // This flag is stored inverted, so an absent key, read as 0, means the first try is still
    // ahead. The plain flags below read the same absence as false.
    EXPECT_TRUE(GameData::firstTry);
    EXPECT_FALSE(GameData::tutorial2Completed);
    for (bool flag :
         {GameData::haveRated, GameData::takeoffTutorialDone, GameData::landingTutorialDone,
          GameData::radarTutorialDone, GameData::rescueTutorialDone, GameData::destroyTutorialDone})
        EXPECT_FALSE(flag);
    // Accepts a lone 0 or one to three digits without a leading zero: "Player 0" and "Player 999"
    // match, "Player 007" does not.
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
    // With 200 even draws from 1000 numbers about 181 distinct ones are expected, as some repeat.
    // The bound of 150 leaves room for chance yet fails if the name is fixed or drawn from a small
    // range.
    EXPECT_GT(names.size(), 150u);
    for (const auto& n : names) {
        // "Player " is seven characters long, so "Player 42" leaves "42" to convert.
        const int number = std::stoi(n.substr(7));
        EXPECT_GE(number, 0);
        EXPECT_LE(number, 999);
    }

    GameData::load();
    const std::string saved = GameData::username;
    GameData::save();
    // A single equal name could be a lucky draw, one in a thousand; five in a row show that the
    // stored name is read.
    for (int i = 0; i < 5; ++i) {
        GameData::load();
        EXPECT_EQ(GameData::username, saved);
    }
}

// Keys are the name and the id in plain digits; flags are 0 or 1; "firstTry" is inverted; the
// save writes nothing else.
TEST_F(SavedProgress, SaveWritesTheKeysOfTheFormat) {
    // The ids cover the first slot, the last slot and one between. The key is the array's name
    // followed directly by the id, so star1[17] goes to "star117" and star1[1] to "star11".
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
    // The default of -1 tells a stored 0 from a missing key; with the usual default both would
    // read as 0.
    EXPECT_EQ(store().getInt("special6", -1), 0);
    // Other spellings of the same slots: padded with zeros or with a separator between name and
    // id.
    for (const char* absent : {"star1017", "star1_17", "star1-17", "special05"})
        EXPECT_FALSE(store().hasKey(absent));
    // Every slot is written, including those still at 0, so one save leaves 400 keys for the four
    // arrays.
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

    // Between save and load the flag in memory is flipped, so the last check passes only if the
    // load restores it. With first true, 0 is stored, memory is set to false, and the load brings
    // back true.
    for (bool first : {true, false}) {
        GameData::firstTry = first;
        GameData::save();
        EXPECT_EQ(store().getInt("firstTry", -1), first ? 0 : 1);
        GameData::firstTry = !first;
        GameData::load();
        EXPECT_EQ(GameData::firstTry, first);
    }
}

// --- Member by member. Every member of the saved progress is one row: its store key, whether it is
// stored, its value at process start, what load gives when nothing usable is stored (a pattern), and
// two different values to carry through the store. Values are compared as text, so that one table
// holds every type and a failure shows what was there.

using Kept = GameData::Kept;
using Ints = std::array<int, GameData::kMissions>;
using Flags = std::array<bool, GameData::kMissions>;

std::string text(int v) {
    return std::to_string(v);
}
std::string text(bool v) {
    return v ? "true" : "false";
}
std::string text(float v) {
    return fmt::format("{}", v);
}
std::string text(const std::string& v) {
    return "'" + v + "'";
}
// An array as its entries that are not 0: "12=-125 17=1", or "none".
template <class T>
std::string text(const std::array<T, GameData::kMissions>& a) {
    std::string out;
    for (int i = 0; i < GameData::kMissions; ++i)
        if (a[i] != T{}) out += (out.empty() ? "" : " ") + std::to_string(i) + "=" + text(a[i]);
    return out.empty() ? "none" : out;
}
Ints ints(std::initializer_list<std::pair<int, int>> entries) {
    Ints a{};
    for (auto [id, v] : entries) a[id] = v;
    return a;
}
// Every id its own entry, so that no two keys of an array meet.
template <class T>
std::array<T, GameData::kMissions> everyId(T (*entry)(int)) {
    std::array<T, GameData::kMissions> a{};
    for (int i = 0; i < GameData::kMissions; ++i) a[i] = entry(i);
    return a;
}
Flags flags(std::initializer_list<int> ids) {
    Flags a{};
    for (int id : ids) a[id] = true;
    return a;
}

struct Member {
    std::string name;  // the store key
    bool stored;
    std::function<std::string()> value;
    std::function<void(int)> set;  // to values[0] or values[1]
    std::array<std::string, 2> values;
    std::string initial;
    std::string absent;  // a pattern; empty for a run-only member
};
void PrintTo(const Member& m, std::ostream* os) {
    *os << m.name;
}

template <class T>
Member member(std::string key, bool stored, T& m, T initial, std::string absent, T a, T b) {
    return {std::move(key),           stored,
            [&m] { return text(m); }, [&m, a, b](int i) { m = i == 0 ? a : b; },
            {text(a), text(b)},       text(initial),
            std::move(absent)};
}
template <class T>
Member saved(std::string key, T& m, T initial, T absent, T a, T b) {
    return member(std::move(key), true, m, initial, text(absent), a, b);
}
Member flag(std::string key, bool& m, bool initial) {
    return saved(std::move(key), m, initial, false, true, false);
}
template <class T>
Member runOnly(std::string key, T& m, T initial, T a, T b) {
    return member(std::move(key), false, m, initial, "", a, b);
}

std::vector<Member> members() {
    using G = GameData;
    return {
        saved("currency", G::currency, 0, 0, 123456, INT_MAX),
        saved("star1", G::star1, Ints{}, Ints{}, ints({{0, 1}, {3, -INT_MAX}, {12, -125}, {17, 1}, {99, 1}}),
              everyId<int>([](int i) { return -i; })),
        saved("star2", G::star2, Ints{}, Ints{}, ints({{17, 1}, {99, 1}}),
              everyId<int>([](int i) { return i % 2; })),
        saved("star3", G::star3, Ints{}, Ints{}, ints({{0, 1}, {5, 1}}),
              everyId<int>([](int i) { return (i + 1) % 2; })),
        saved("special", G::special, Flags{}, Flags{}, flags({0, 5, 99}),
              everyId<bool>([](int i) { return i % 7 == 0; })),
        saved("firstTry", G::firstTry, true, true, false, true),
        flag("tutorial2Completed", G::tutorial2Completed, true),
        flag("haveRated", G::haveRated, false),
        flag("takeoffTutorialDone", G::takeoffTutorialDone, false),
        flag("landingTutorialDone", G::landingTutorialDone, false),
        flag("radarTutorialDone", G::radarTutorialDone, false),
        flag("rescueTutorialDone", G::rescueTutorialDone, false),
        flag("destroyTutorialDone", G::destroyTutorialDone, false),
        member("username", true, G::username, std::string(), "'Player (0|[1-9][0-9]{0,2})'",
               std::string("Grüße, \"Ace\""), std::string("B")),
        flag("invertPitch", G::invertPitch, false),
        saved("tiltSensitivity", G::tiltSensitivity, 0, 0, 2, -1),
        flag("mouseFlying", G::mouseFlying, false),
        runOnly("calibrateValue", G::calibrateValue, 0.0f, 0.4f, -0.55f),
        runOnly("lowQuality", G::lowQuality, false, true, false),
    };
}
const Member& memberNamed(const std::string& name) {
    static const std::vector<Member> all = members();
    for (const Member& m : all)
        if (m.name == name) return m;
    throw std::invalid_argument("no member " + name);
}
// Puts a member at a value that is not what an empty store gives it.
void setNotAbsent(const Member& m) {
    m.set(std::regex_match(m.values[0], std::regex(m.absent)) ? 1 : 0);
}

// The table is the list: the same keys, each stored or not alike, and the rewarded-advert count as
// the one value that lives in the store alone.
TEST(SavedProgressList, TheTableNamesEveryListedMember) {
    struct Keys final : GameData::Visitor {
        std::map<std::string, bool> stored;
        std::vector<std::string> storeOnlyKeys;
        void note(std::string_view k, Kept kept) {
            EXPECT_TRUE(stored.emplace(std::string(k), kept != Kept::RunOnly).second) << "twice: " << k;
        }
        void field(std::string_view k, int&, Kept kept, GameData::Range) override { note(k, kept); }
        void field(std::string_view k, bool&, Kept kept) override { note(k, kept); }
        void field(std::string_view k, float&, Kept kept) override { note(k, kept); }
        void field(std::string_view k, std::string&, Kept kept, std::string (*)(), std::size_t) override {
            note(k, kept);
        }
        void field(std::string_view k, Ints&, Kept kept, GameData::Range) override { note(k, kept); }
        void field(std::string_view k, Flags&, Kept kept) override { note(k, kept); }
        void storeOnly(std::string_view k) override { storeOnlyKeys.emplace_back(k); }
    } listed;
    GameData::fields(listed);
    std::map<std::string, bool> table;
    for (const Member& m : members()) table.emplace(m.name, m.stored);
    EXPECT_EQ(listed.stored, table);
    EXPECT_EQ(listed.storeOnlyKeys, std::vector<std::string>{"RewardedVideosWatched"});
}

class SavedMember : public SavedProgress, public ::testing::WithParamInterface<Member> {};

// Each value, both ways round: saved, overwritten in memory, loaded. A stored member comes back; a
// run-only one keeps what memory holds.
TEST_P(SavedMember, RoundTrip) {
    const Member& m = GetParam();
    for (int first : {0, 1}) {
        SCOPED_TRACE(m.values[first]);
        m.set(first);
        GameData::save();
        m.set(1 - first);
        GameData::load();
        EXPECT_EQ(m.value(), m.values[m.stored ? first : 1 - first]);
    }
}

INSTANTIATE_TEST_SUITE_P(Members, SavedMember, ::testing::ValuesIn(members()), ByName{});

// The reset between tests (and runs) puts every member back to its value at process start.
TEST_F(SavedProgress, ResetRestoresEveryInitialValue) {
    for (const Member& m : members()) m.set(m.values[0] == m.initial ? 1 : 0);
    resetStatics();
    for (const Member& m : members()) EXPECT_EQ(m.value(), m.initial) << m.name;
}

// An empty store: every stored member takes its default, whatever memory held.
TEST_F(SavedProgress, AbsentKeysReadAsTheirDefaults) {
    for (const Member& m : members())
        if (m.stored) setNotAbsent(m);
    GameData::load();
    for (const Member& m : members())
        if (m.stored) {
            EXPECT_THAT(m.value(), ::testing::MatchesRegex(m.absent)) << m.name;
        }
}

struct Hostile {
    const char* name;
    std::string member;
    std::function<void(PreferenceStore&)> fill;
    // What the member reads as, when it is not its default.
    std::optional<std::string> readsAs = std::nullopt;
};
void PrintTo(const Hostile& h, std::ostream* os) {
    *os << h.name;
}

class HostileValue : public SavedProgress, public ::testing::WithParamInterface<Hostile> {};

// A stored value of the wrong kind is as good as absent, and a flag is true only at exactly 1;
// memory held something else before the load.
TEST_P(HostileValue, ReadsAsItsDefault) {
    const Member& m = memberNamed(GetParam().member);
    setNotAbsent(m);
    GetParam().fill(store());
    GameData::load();
    if (GetParam().readsAs) {
        EXPECT_EQ(m.value(), *GetParam().readsAs);
    } else {
        EXPECT_THAT(m.value(), ::testing::MatchesRegex(m.absent));
    }
    GameData::save();  // and the game goes on saving
    GameData::load();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, HostileValue,
    ::testing::Values(
        Hostile{"CurrencyAsText", "currency", [](PreferenceStore& s) { s.setString("currency", "100"); }},
        Hostile{"CurrencyAsFloat", "currency", [](PreferenceStore& s) { s.setFloat("currency", 12.5f); }},
        Hostile{"StarAsText", "star1", [](PreferenceStore& s) { s.setString("star10", "1"); }},
        Hostile{"StarAsFloat", "star2", [](PreferenceStore& s) { s.setFloat("star250", 1.0f); }},
        Hostile{"StarOfTheLastMissionAsText", "star3",
                [](PreferenceStore& s) { s.setString("star399", "1"); }},
        Hostile{"SpecialTwo", "special", [](PreferenceStore& s) { s.setInt("special3", 2); }},
        Hostile{"SpecialMinusOne", "special", [](PreferenceStore& s) { s.setInt("special4", -1); }},
        Hostile{"SpecialAsText", "special", [](PreferenceStore& s) { s.setString("special0", "1"); }},
        Hostile{"FirstTryAsText", "firstTry", [](PreferenceStore& s) { s.setString("firstTry", "1"); }},
        Hostile{"FirstTryAsFloat", "firstTry", [](PreferenceStore& s) { s.setFloat("firstTry", 1.0f); }},
        // Anything but 0 says the first try is over.
        Hostile{"FirstTryFive", "firstTry", [](PreferenceStore& s) { s.setInt("firstTry", 5); }, "false"},
        Hostile{"RadarTutorialTwo", "tutorial2Completed",
                [](PreferenceStore& s) { s.setInt("tutorial2Completed", 2); }},
        Hostile{"RadarTutorialAsText", "tutorial2Completed",
                [](PreferenceStore& s) { s.setString("tutorial2Completed", "1"); }},
        Hostile{"RatedTwo", "haveRated", [](PreferenceStore& s) { s.setInt("haveRated", 2); }},
        Hostile{"TakeoffMinusOne", "takeoffTutorialDone",
                [](PreferenceStore& s) { s.setInt("takeoffTutorialDone", -1); }},
        Hostile{"LandingAsText", "landingTutorialDone",
                [](PreferenceStore& s) { s.setString("landingTutorialDone", "1"); }},
        Hostile{"RadarAsFloat", "radarTutorialDone",
                [](PreferenceStore& s) { s.setFloat("radarTutorialDone", 1.0f); }},
        Hostile{"RescueLargest", "rescueTutorialDone",
                [](PreferenceStore& s) { s.setInt("rescueTutorialDone", INT_MAX); }},
        Hostile{"DestroyAsText", "destroyTutorialDone",
                [](PreferenceStore& s) { s.setString("destroyTutorialDone", "true"); }},
        Hostile{"NameAsInteger", "username", [](PreferenceStore& s) { s.setInt("username", 7); }},
        Hostile{"NameAsFloat", "username", [](PreferenceStore& s) { s.setFloat("username", 1.5f); }}),
    ByName{});

// A store written by an earlier version of the game reads back as it was, and saving it again
// leaves every key as it was.
TEST_F(SavedProgress, AnEarlierSaveReadsBackUnchanged) {
    std::map<std::string, int> earlier = {
        {"currency", 4200},         {"firstTry", 1},
        {"tutorial2Completed", 1},  {"haveRated", 0},
        {"takeoffTutorialDone", 1}, {"landingTutorialDone", 1},
        {"radarTutorialDone", 0},   {"rescueTutorialDone", 1},
        {"destroyTutorialDone", 0},
    };
    for (int i = 0; i < GameData::kMissions; ++i)
        for (const char* name : {"special", "star1", "star2", "star3"}) earlier[name + std::to_string(i)] = 0;
    const std::map<std::string, int> progress = {{"star10", 1},     {"star20", 1},    {"special0", 1},
                                                 {"star112", -125}, {"star117", 1},   {"star217", 1},
                                                 {"star317", 1},    {"special17", 1}, {"star199", 1}};
    for (const auto& [k, v] : progress) earlier[k] = v;
    HangarHandler* h =
        hangar({{"plane1", Kind::AlwaysAvailable}, {"plane2", Kind::Purchase}, {"plane3", Kind::Purchase}});
    store().batch([&] {
        for (const auto& [k, v] : earlier) store().setInt(k, v);
        store().setString("username", "Maverick");
        store().setInt("plane2", 1);
        store().setInt("RewardedVideosWatched", 4);
    });

    GameData::load();
    EXPECT_EQ(GameData::currency, 4200);
    EXPECT_EQ(text(GameData::star1), "0=1 12=-125 17=1 99=1");
    EXPECT_EQ(text(GameData::star2), "0=1 17=1");
    EXPECT_EQ(text(GameData::star3), "17=1");
    EXPECT_EQ(text(GameData::special), "0=true 17=true");
    EXPECT_FALSE(GameData::firstTry);
    EXPECT_TRUE(GameData::tutorial2Completed);
    EXPECT_EQ(std::vector<bool>({GameData::haveRated, GameData::takeoffTutorialDone,
                                 GameData::landingTutorialDone, GameData::radarTutorialDone,
                                 GameData::rescueTutorialDone, GameData::destroyTutorialDone}),
              std::vector<bool>({false, true, true, false, true, false}));
    EXPECT_EQ(GameData::username, "Maverick");
    EXPECT_EQ(owned(*h), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(GameData::RewardedVideosWatched(), 4);
    EXPECT_EQ(GameData::getStarCount(), 6);

    GameData::save();
    for (const auto& [k, v] : earlier) EXPECT_EQ(store().getInt(k, INT_MIN), v) << k;
    EXPECT_EQ(store().getString("username"), "Maverick");
    EXPECT_EQ(store().getInt("plane2"), 1);
    EXPECT_FALSE(store().hasKey("plane3"));
    EXPECT_EQ(store().getInt("RewardedVideosWatched"), 4);
}

// A free flight keeps minus the whole seconds flown; the star total ignores it, the mission's own
// sum shows it.
TEST_F(SavedProgress, FreeFlightTimeIsNoStar) {
    // 125.7 seconds floor to 125 and are kept as -125 under "star112", sharing the slot that
    // otherwise holds the mission's first star.
    const float flown = 125.7f;
    GameData::star1[12] = -static_cast<int>(std::floor(flown));
    GameData::star1[3] = GameData::star2[3] = GameData::star3[3] = 1;
    GameData::star1[4] = 1;
    GameData::save();
    EXPECT_EQ(store().getInt("star112"), -125);
    GameData::load();
    EXPECT_EQ(GameData::getStarInLevel(12), -125);
    EXPECT_EQ(GameData::getStarInLevel(3), 3);
    // Three stars from mission 3 and one from mission 4. Adding the -125 of mission 12 would give
    // -121.
    EXPECT_EQ(GameData::getStarCount(), 4);
    // Ids run from 0 to 99; one step outside at either end gives 0 instead of reading past the
    // arrays.
    EXPECT_EQ(GameData::getStarInLevel(-1), 0);
    EXPECT_EQ(GameData::getStarInLevel(100), 0);
}

// One prepared store: fill writes raw values before the load, and expect checks what GameData
// holds after it.
struct OddStore {
    const char* name;
    std::function<void(PreferenceStore&)> fill;
    std::function<void()> expect;
};
// GoogleTest finds this by argument lookup and prints the case's name in messages, instead of the
// raw bytes of the struct.
void PrintTo(const OddStore& c, std::ostream* os) {
    *os << c.name;
}

class SavedProgressOddStore : public SavedProgress, public ::testing::WithParamInterface<OddStore> {};

// Keys that are not ours are ignored, and a store full of the largest values reads as every star
// once. (Flags and values of the wrong kind: HostileValue, member by member; values out of their
// range: OutOfRange.)
TEST_P(SavedProgressOddStore, ReadByTheRules) {
    GetParam().fill(store());
    GameData::load();
    GetParam().expect();
    // Holds for each case, even with negative or huge stored stars: the total skips negatives and
    // stops at the largest int.
    EXPECT_GE(GameData::getStarCount(), 0);
    EXPECT_GE(GameData::getSpecialCount(), 0);
    GameData::save();  // and saving it again is fine
}

INSTANTIATE_TEST_SUITE_P(Stores, SavedProgressOddStore,
                         ::testing::Values(OddStore{"KeysNotOurs",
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
                                                        EXPECT_EQ(GameData::getStarCount(), 298);
                                                        EXPECT_EQ(GameData::getStarInLevel(0), 3);
                                                        EXPECT_EQ(GameData::getStarInLevel(9), 1);
                                                    }}),
                         ByName{});

struct Clamp {
    const char* name;
    std::string member;
    std::function<void(PreferenceStore&)> fill;
    std::string readsAs;
    std::string logged;  // in the log's line
};
void PrintTo(const Clamp& c, std::ostream* os) {
    *os << c.name;
}

class OutOfRange : public SavedProgress, public ::testing::WithParamInterface<Clamp> {};

// A stored value outside its member's range reads as the nearest value in it, the log says which
// key held what, and every other key reads as stored.
TEST_P(OutOfRange, ReadsAsTheNearestValueInItsRange) {
    const Clamp& c = GetParam();
    store().setInt("star20", 1);
    store().setString("username", "Ace");
    store().setInt("currency", 40);
    c.fill(store());
    GameData::load();
    EXPECT_EQ(memberNamed(c.member).value(), c.readsAs);
    EXPECT_THAT(logLines, ::testing::Contains(::testing::AllOf(::testing::HasSubstr("outside"),
                                                               ::testing::HasSubstr(c.logged))));
    EXPECT_EQ(GameData::star2[0], 1);
    if (c.member != "username") {
        EXPECT_EQ(GameData::username, "Ace");
    }
    if (c.member != "currency") {
        EXPECT_EQ(GameData::currency, 40);
    }
    EXPECT_GE(GameData::getStarCount(), 0);
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Stores, OutOfRange,
    ::testing::Values(
        Clamp{"StarSeven", "star1", [](PreferenceStore& s) { s.setInt("star15", 7); }, "5=1", "star15 7 as 1"},
        Clamp{"StarBelowNothing", "star2", [](PreferenceStore& s) { s.setInt("star233", -3); }, "0=1",
              "star233 -3 as 0"},
        Clamp{"GemStarLargest", "star3", [](PreferenceStore& s) { s.setInt("star399", INT_MAX); }, "99=1",
              "star399 2147483647 as 1"},
        Clamp{"FreeFlightBeyondInt", "star1", [](PreferenceStore& s) { s.setInt64("star112", -3000000000LL); },
              "12=-2147483647", "star112 -3000000000 as -2147483647"},
        Clamp{"CoinsInDebt", "currency", [](PreferenceStore& s) { s.setInt("currency", -5000); }, "0",
              "currency -5000 as 0"},
        Clamp{"CoinsBeyondInt", "currency", [](PreferenceStore& s) { s.setInt64("currency", 3000000000LL); },
              "2147483647", "currency 3000000000 as 2147483647"},
        Clamp{"SpecialTwo", "special", [](PreferenceStore& s) { s.setInt("special3", 2); }, "none",
              "special3 2 as false"},
        Clamp{"FirstTryFive", "firstTry", [](PreferenceStore& s) { s.setInt("firstTry", 5); }, "false",
              "firstTry 5 as false"},
        Clamp{"SensitivityBeyondItsSteps", "tiltSensitivity", [](PreferenceStore& s) { s.setInt("tiltSensitivity", 9); },
              "2", "tiltSensitivity 9 as 2"},
        Clamp{"LongName", "username", [](PreferenceStore& s) { s.setString("username", repeated("é", 100)); },
              "'" + repeated("é", 64) + "'", "username of 100 characters as its first 64"}),
    ByName{});

// Ownership is read for every aircraft of the catalogue: true only at exactly 1.
TEST_F(SavedProgress, LoadReadsOwnershipOfTheCatalogue) {
    HangarHandler* h = hangar({{"plane1", Kind::AlwaysAvailable},
                               {"plane2", Kind::Purchase},
                               {"plane3", Kind::Purchase},
                               {"plane4", Kind::Purchase}});
    // Marked owned in memory only. The load must clear it, since plane1 has no key, and being
    // always available does not count here.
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
    // plane3 drops out although its key still holds 1, and plane1 appears although it has none:
    // the unlock marks memory without reading the store.
    EXPECT_EQ(owned(*h), (std::vector<bool>{true, true, false, false}));
    // The 1000 was set in memory only, so finding it in the store shows that the unlock also saved
    // the progress.
    EXPECT_EQ(store().getInt("currency"), 1000);

    GameData::load();
    // The load goes by the keys again: plane3 returns, plane2 stays, and plane1 is unmarked.
    EXPECT_EQ(owned(*h), (std::vector<bool>{false, true, true, false}));
}

struct PurchaseCase {
    const char* name;
    int balance, price;
    bool diskFull;
    GameData::Purchase result;
    int after;  // the balance, in memory and on the device
    bool owned;
};
void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}

class Purchases : public SavedProgress, public ::testing::WithParamInterface<PurchaseCase> {};

// A purchase stores the coins and the aircraft together, or neither: too few coins buy nothing,
// and a purchase the device refuses is undone in memory too.
TEST_P(Purchases, AreAllOrNothing) {
    const PurchaseCase& c = GetParam();
    aero::testing::TempDir dir;
    PreferenceStore::open(dir.path() / "prefs.db");
    HangarHandler* h = hangar({{"plane1", Kind::AlwaysAvailable}, {"plane2", Kind::Purchase}});
    GameData::load();
    GameData::currency = c.balance;
    GameData::save();
    if (c.diskFull) PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::DiskFull);
    EXPECT_EQ(GameData::purchaseAircraft("plane2", c.price), c.result);
    PreferenceStore::injectWriteFault(PreferenceStore::WriteFault::None);
    EXPECT_EQ(GameData::currency, c.after);
    EXPECT_EQ(h->aircraftsAll[1]->unlocked, c.owned);
    PreferenceStore::open(dir.path() / "prefs.db");
    EXPECT_EQ(store().getInt("currency"), c.after);
    EXPECT_EQ(store().getInt("plane2"), c.owned ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Purchases,
    ::testing::Values(PurchaseCase{"Bought", 1000, 600, false, GameData::Purchase::Bought, 400, true},
                      PurchaseCase{"AtExactlyTheBalance", 600, 600, false, GameData::Purchase::Bought, 0, true},
                      PurchaseCase{"TooFewCoins", 599, 600, false, GameData::Purchase::TooFewCoins, 599, false},
                      PurchaseCase{"OnAFullDisk", 1000, 600, true, GameData::Purchase::NotStored, 1000, false}),
    ByName{});

// No main controller is made here, so there is nothing to mark. The aircraft's key and the general
// save, seen by "currency", must still be written.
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
    // Written behind GameData's back: a count cached in memory would still read 3 here, and the
    // save below would put that 3 back.
    store().setInt("RewardedVideosWatched", 5);
    EXPECT_EQ(GameData::RewardedVideosWatched(), 5);
    GameData::save();
    GameData::load();
    EXPECT_EQ(GameData::RewardedVideosWatched(), 5);
}

// The maintenance operations change memory only, and set the balance outright from any balance a
// store may hold.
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

    for (int balance : {INT_MIN, -50, 0, 999999, 1000000, INT_MAX}) {
        SCOPED_TRACE(balance);
        store().setInt("currency", balance);
        GameData::load();
        GameData::unlockAll();
        EXPECT_EQ(GameData::currency, 999999);
        GameData::load();
        GameData::resetData();
        EXPECT_EQ(GameData::currency, 0);
    }
}

enum class CoinOp { Add, Spend };
struct CoinCase {
    const char* name;
    int balance;
    CoinOp op;
    int amount;
    int after;
    bool spent = false;  // what a spend answers
};
void PrintTo(const CoinCase& c, std::ostream* os) {
    *os << c.name;
}

class Coins : public SavedProgress, public ::testing::WithParamInterface<CoinCase> {};

// Adding stops at the largest int and never takes coins away; a spend is all or nothing, and a
// balance never goes below 0 by one.
TEST_P(Coins, AddAndSpend) {
    const CoinCase& c = GetParam();
    GameData::currency = c.balance;
    if (c.op == CoinOp::Add)
        GameData::addCoins(c.amount);
    else
        EXPECT_EQ(GameData::spendCoins(c.amount), c.spent);
    EXPECT_EQ(GameData::currency, c.after);
    EXPECT_FALSE(store().hasKey("currency")) << "neither saves";
}

INSTANTIATE_TEST_SUITE_P(
    Balances, Coins,
    ::testing::Values(CoinCase{"AddToNothing", 0, CoinOp::Add, 25, 25},
                      CoinCase{"AddZero", 40, CoinOp::Add, 0, 40},
                      CoinCase{"AddNegativeTakesNothing", 40, CoinOp::Add, -30, 40},
                      CoinCase{"AddNearTheTop", INT_MAX - 5, CoinOp::Add, 5, INT_MAX},
                      CoinCase{"AddPastTheTopStopsThere", INT_MAX - 5, CoinOp::Add, 10, INT_MAX},
                      CoinCase{"AddTheLargestToTheLargest", INT_MAX, CoinOp::Add, INT_MAX, INT_MAX},
                      CoinCase{"AddToAStoredDebt", -50, CoinOp::Add, 60, 10},
                      CoinCase{"AddTheLargestToTheLowest", INT_MIN, CoinOp::Add, INT_MAX, -1},
                      CoinCase{"SpendPart", 100, CoinOp::Spend, 30, 70, true},
                      CoinCase{"SpendAll", 100, CoinOp::Spend, 100, 0, true},
                      CoinCase{"SpendOneTooMany", 99, CoinOp::Spend, 100, 99, false},
                      CoinCase{"SpendNothing", 0, CoinOp::Spend, 0, 0, true},
                      CoinCase{"SpendNegativeRefused", 100, CoinOp::Spend, -5, 100, false},
                      CoinCase{"SpendTheLowestRefused", 100, CoinOp::Spend, INT_MIN, 100, false},
                      CoinCase{"SpendTheLargest", INT_MAX, CoinOp::Spend, INT_MAX, 0, true},
                      CoinCase{"SpendFromAStoredDebt", -50, CoinOp::Spend, 0, -50, false}),
    ByName{});

}  // namespace
}  // namespace aero::test
