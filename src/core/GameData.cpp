// The saved progress and its preference-store keys: see GameData.h.

#include "core/GameData.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <vector>

#include "core/Shared.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Statics.h"
#include "platform/store/PreferenceStore.h"

namespace aero {

namespace {

using Kept = GameData::Kept;

constexpr const char* kRewardedVideos = "RewardedVideosWatched";

// A name that was never saved: a new one at every load, until one is saved.
std::string newPlayerName() {
    return "Player " + std::to_string(Random::range(0, 1000));
}

}  // namespace

void GameData::fields(Visitor& v) {
    constexpr Range star{0, 1};
    v.field("special", special, Kept::Saved);
    // A free flight's first star holds minus the whole seconds flown in it.
    v.field("star1", star1, Kept::Saved, {-std::numeric_limits<int>::max(), 1});
    v.field("star2", star2, Kept::Saved, star);
    v.field("star3", star3, Kept::Saved, star);
    v.field("currency", currency, Kept::Saved, {0, std::numeric_limits<int>::max()});
    v.field("firstTry", firstTry, Kept::Inverted);
    v.field("tutorial2Completed", tutorial2Completed, Kept::Saved);
    v.field("haveRated", haveRated, Kept::Saved);
    v.field("takeoffTutorialDone", takeoffTutorialDone, Kept::Saved);
    v.field("landingTutorialDone", landingTutorialDone, Kept::Saved);
    v.field("radarTutorialDone", radarTutorialDone, Kept::Saved);
    v.field("rescueTutorialDone", rescueTutorialDone, Kept::Saved);
    v.field("destroyTutorialDone", destroyTutorialDone, Kept::Saved);
    v.field("username", username, Kept::Saved, &newPlayerName, 64);
    v.field("invertPitch", invertPitch, Kept::Saved);
    v.field("tiltSensitivity", tiltSensitivity, Kept::Saved, {-kSensitivitySteps, kSensitivitySteps});
    v.field("mouseFlying", mouseFlying, Kept::Saved);
    v.field("calibrateValue", calibrateValue, Kept::RunOnly);
    v.field("lowQuality", lowQuality, Kept::RunOnly);
    v.storeOnly(kRewardedVideos);
}

namespace {

PreferenceStore& store() {
    return PreferenceStore::instance();
}

// A per-mission entry: the array's key and the id, "star117" for entry 17 of the first star.
std::string key(std::string_view name, int id) {
    return std::string(name) + std::to_string(id);
}

// A flag is stored as 1 when it holds (0 for an inverted one) and as the other integer when it does
// not; it reads as holding only at exactly that integer.
int storedTrue(Kept kept) {
    return kept == Kept::Inverted ? 0 : 1;
}
bool readFlag(std::string_view k, Kept kept) {
    return store().getInt(k) == storedTrue(kept);
}
void writeFlag(std::string_view k, bool value, Kept kept) {
    store().setInt(k, value ? storedTrue(kept) : 1 - storedTrue(kept));
}

// An aircraft's ownership is a flag under its catalogue id.
const std::string& ownershipKey(const std::string& itemID) {
    return itemID;
}

// Load and save: a run-only member is passed by, and an array is one key per mission id.
class StoreVisitor : public GameData::Visitor {
public:
    using GameData::Visitor::field;
    void field(std::string_view k, std::array<int, GameData::kMissions>& v, Kept kept,
               GameData::Range range) final {
        for (int i = 0; i < GameData::kMissions; ++i) field(key(k, i), v[i], kept, range);
    }
    void field(std::string_view k, std::array<bool, GameData::kMissions>& v, Kept kept) final {
        for (int i = 0; i < GameData::kMissions; ++i) field(key(k, i), v[i], kept);
    }
};

// The length of a UTF-8 text in characters, and the byte where character `n` starts.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}
std::size_t byteOfCharacter(std::string_view text, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == n) return i;
    return text.size();
}

// Reads each value as it is stored, brought into its member's range; what had to be changed is
// told in the log once the load is done.
class Loader final : public StoreVisitor {
public:
    using StoreVisitor::field;
    ~Loader() override {
        if (changed_.empty()) return;
        std::string list;
        for (std::size_t i = 0; i < changed_.size() && i < kNamed; ++i) list += (i ? ", " : "") + changed_[i];
        if (changed_.size() > kNamed) list += fmt::format(" and {} more", changed_.size() - kNamed);
        log::warning("saved progress: {} stored value{} outside {} range, read as the nearest value in it: {}",
                     changed_.size(), changed_.size() == 1 ? " was" : "s were",
                     changed_.size() == 1 ? "its" : "their", list);
    }
    void field(std::string_view k, int& v, Kept kept, GameData::Range range) override {
        if (kept == Kept::RunOnly) return;
        const long long stored = store().getInt64(k);
        v = static_cast<int>(std::clamp(stored, range.lowest, range.highest));
        if (v != stored) changed_.push_back(fmt::format("{} {} as {}", k, stored, v));
    }
    void field(std::string_view k, bool& v, Kept kept) override {
        if (kept == Kept::RunOnly) return;
        const long long stored = store().getInt64(k);
        v = stored == storedTrue(kept);
        if (stored != 0 && stored != 1) changed_.push_back(fmt::format("{} {} as {}", k, stored, v));
    }
    void field(std::string_view k, float& v, Kept kept) override {
        if (kept != Kept::RunOnly) v = store().getFloat(k);
    }
    void field(std::string_view k, std::string& v, Kept kept, std::string (*absent)(),
               std::size_t maxChars) override {
        if (kept == Kept::RunOnly) return;
        v = store().getString(k, absent ? absent() : std::string());
        if (const std::size_t n = characters(v); n > maxChars) {
            v.resize(byteOfCharacter(v, maxChars));
            changed_.push_back(fmt::format("{} of {} characters as its first {}", k, n, maxChars));
        }
    }

private:
    static constexpr std::size_t kNamed = 8;
    std::vector<std::string> changed_;
};

class Saver final : public StoreVisitor {
public:
    using StoreVisitor::field;
    void field(std::string_view k, int& v, Kept kept, GameData::Range) override {
        if (kept != Kept::RunOnly) store().setInt(k, v);
    }
    void field(std::string_view k, bool& v, Kept kept) override {
        if (kept != Kept::RunOnly) writeFlag(k, v, kept);
    }
    void field(std::string_view k, float& v, Kept kept) override {
        if (kept != Kept::RunOnly) store().setFloat(k, v);
    }
    void field(std::string_view k, std::string& v, Kept kept, std::string (*)(), std::size_t) override {
        if (kept != Kept::RunOnly) store().setString(k, v);
    }
};

// What every member holds at process start, taken through the list and put back on reset.
class Initial final : public GameData::Visitor {
public:
    void restore() const {
        for (const auto& r : restores_) r();
    }
    void field(std::string_view, int& v, Kept, GameData::Range) override { keep(v); }
    void field(std::string_view, bool& v, Kept) override { keep(v); }
    void field(std::string_view, float& v, Kept) override { keep(v); }
    void field(std::string_view, std::string& v, Kept, std::string (*)(), std::size_t) override { keep(v); }
    void field(std::string_view, std::array<int, GameData::kMissions>& v, Kept, GameData::Range) override {
        keep(v);
    }
    void field(std::string_view, std::array<bool, GameData::kMissions>& v, Kept) override { keep(v); }

private:
    template <class T>
    void keep(T& member) {
        restores_.emplace_back([&member, initial = member] { member = initial; });
    }
    std::vector<std::function<void()>> restores_;
};

// Taken during this file's static initialisation, which follows the members' own: they are defined
// in the header included above.
const Initial initialValues = [] {
    Initial i;
    GameData::fields(i);
    return i;
}();

const bool registered = registerStaticReset([] { initialValues.restore(); });

// Sums are taken wide: a huge one must not overflow.
long long starSum(int id) {
    return static_cast<long long>(GameData::star1[id]) + GameData::star2[id] + GameData::star3[id];
}
int saturate(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The maintenance operations set the balance outright; they too go through the add and the spend.
// A balance read from the store may lie below 0, farther from the target than one int can add.
void coinsTo(int target) {
    while (GameData::currency < target)
        GameData::addCoins(saturate(static_cast<long long>(target) - GameData::currency));
    if (GameData::currency > target) GameData::spendCoins(GameData::currency - target);
}

}  // namespace

void GameData::load() {
    // One transaction: every value from one state of the store, and far quicker than one by one.
    store().batch([] {
        Loader loader;
        fields(loader);
        shared::readAircraftOwnership(
            [](const std::string& itemID) { return readFlag(ownershipKey(itemID), Kept::Saved); });
    });
    shared::applyControlSettings();
}

void GameData::save() {
    store().batch([] {
        Saver saver;
        fields(saver);
    });
}

namespace {

// The aircraft's ownership and every persisted member in one batch, synced to the device when it
// is committed: an aircraft is worth that.
bool storeOwned(const std::string& itemID) {
    log::info("unlocked {}", itemID);
    const bool committed = store().batch([&] {
        writeFlag(ownershipKey(itemID), true, Kept::Saved);
        GameData::save();
    });
    if (committed) store().save();
    return committed;
}

}  // namespace

void GameData::unlockAircraft(const std::string& itemID) {
    storeOwned(itemID);
    shared::markAircraftOwned(itemID);
}

GameData::Purchase GameData::purchaseAircraft(const std::string& itemID, int price) {
    if (!spendCoins(price)) return Purchase::TooFewCoins;
    if (!storeOwned(itemID)) {
        addCoins(price);
        log::warning("the purchase of {} is undone: it could not be stored", itemID);
        return Purchase::NotStored;
    }
    shared::markAircraftOwned(itemID);
    return Purchase::Bought;
}

int GameData::getStarCount() {
    long long total = 0;
    for (int i = 0; i < kMissions; ++i) total += std::max(0LL, starSum(i));
    return saturate(total);
}

int GameData::getStarInLevel(int levelID) {
    if (levelID < 0 || levelID >= kMissions) return 0;
    return saturate(starSum(levelID));
}

int GameData::getSpecialCount() {
    int n = 0;
    for (bool s : special) n += s ? 1 : 0;
    return n;
}

void GameData::addCoins(int amount) {
    if (amount <= 0) return;
    currency = saturate(static_cast<long long>(currency) + amount);
}

bool GameData::spendCoins(int amount) {
    if (amount < 0 || currency < amount) return false;
    currency -= amount;
    return true;
}

int GameData::RewardedVideosWatched() {
    return store().getInt(kRewardedVideos);
}

void GameData::RewardedVideosWatched(int count) {
    store().setInt(kRewardedVideos, count);
    store().save();
}

void GameData::unlockAll() {
    special.fill(true);
    star1.fill(1);
    star2.fill(1);
    star3.fill(1);
    coinsTo(999999);
}

void GameData::resetData() {
    special.fill(false);
    special[0] = true;
    star1.fill(0);
    star2.fill(0);
    star3.fill(0);
    coinsTo(0);
}

}  // namespace aero
