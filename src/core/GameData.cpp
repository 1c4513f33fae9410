// The saved progress and its preference-store keys: see GameData.h.

#include "core/GameData.h"

#include <algorithm>
#include <limits>

#include "core/Shared.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Statics.h"
#include "platform/store/PreferenceStore.h"

namespace aero {

namespace {

const bool registered = registerStaticReset([] {
    GameData::currency = 0;
    GameData::star1.fill(0);
    GameData::star2.fill(0);
    GameData::star3.fill(0);
    GameData::special.fill(false);
    GameData::firstTry = true;
    GameData::tutorial2Completed = true;
    GameData::haveRated = false;
    GameData::takeoffTutorialDone = false;
    GameData::landingTutorialDone = false;
    GameData::radarTutorialDone = false;
    GameData::rescueTutorialDone = false;
    GameData::destroyTutorialDone = false;
    GameData::username.clear();
    GameData::calibrateValue = 0.0f;
    GameData::lowQuality = false;
});

constexpr const char* kRewardedVideos = "RewardedVideosWatched";

PreferenceStore& store() {
    return PreferenceStore::instance();
}

// "star1" + 17 -> "star117".
std::string key(const char* name, int id) {
    return name + std::to_string(id);
}

// Sums are taken wide: a stored value is never validated, and a huge one must not overflow.
long long starSum(int id) {
    return static_cast<long long>(GameData::star1[id]) + GameData::star2[id] + GameData::star3[id];
}
int saturate(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool readFlag(const std::string& k) {
    return store().getInt(k) == 1;
}
void writeFlag(const std::string& k, bool value) {
    store().setInt(k, value ? 1 : 0);
}

}  // namespace

void GameData::load() {
    // One transaction: every value from one state of the store, and far quicker than one by one.
    store().batch([] {
        for (int i = 0; i < kMissions; ++i) {
            special[i] = readFlag(key("special", i));
            star1[i] = store().getInt(key("star1", i));
            star2[i] = store().getInt(key("star2", i));
            star3[i] = store().getInt(key("star3", i));
        }
        shared::readAircraftOwnership([](const std::string& itemID) { return store().getInt(itemID) == 1; });
        currency = store().getInt("currency");
        firstTry = store().getInt("firstTry") == 0;
        tutorial2Completed = readFlag("tutorial2Completed");
        haveRated = readFlag("haveRated");
        takeoffTutorialDone = readFlag("takeoffTutorialDone");
        landingTutorialDone = readFlag("landingTutorialDone");
        radarTutorialDone = readFlag("radarTutorialDone");
        rescueTutorialDone = readFlag("rescueTutorialDone");
        destroyTutorialDone = readFlag("destroyTutorialDone");
        const int r = Random::range(0, 1000);
        username = store().getString("username", "Player " + std::to_string(r));
    });
}

void GameData::save() {
    store().batch([] {
        for (int i = 0; i < kMissions; ++i) {
            writeFlag(key("special", i), special[i]);
            store().setInt(key("star1", i), star1[i]);
            store().setInt(key("star2", i), star2[i]);
            store().setInt(key("star3", i), star3[i]);
        }
        store().setInt("currency", currency);
        writeFlag("firstTry", !firstTry);
        writeFlag("tutorial2Completed", tutorial2Completed);
        writeFlag("haveRated", haveRated);
        writeFlag("rescueTutorialDone", rescueTutorialDone);
        writeFlag("landingTutorialDone", landingTutorialDone);
        writeFlag("radarTutorialDone", radarTutorialDone);
        writeFlag("takeoffTutorialDone", takeoffTutorialDone);
        writeFlag("destroyTutorialDone", destroyTutorialDone);
        store().setString("username", username);
    });
}

void GameData::unlockAircraft(const std::string& itemID) {
    log::info("unlocked {}", itemID);
    store().setInt(itemID, 1);
    save();
    // A purchase is worth a sync to the device.
    store().save();
    shared::markAircraftOwned(itemID);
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
    currency = 999999;
}

void GameData::resetData() {
    special.fill(false);
    special[0] = true;
    star1.fill(0);
    star2.fill(0);
    star3.fill(0);
    currency = 0;
}

}  // namespace aero
