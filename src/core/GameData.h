#pragma once
// The player's saved progress, one copy per process: coins, the three stars and the special flag of
// every mission, the tutorial and first-run flags, the player's name, and two settings that last for
// one run. load and save copy the persisted members to and from the preference store; aircraft
// ownership and the rewarded-advert count are stored the moment they change.
//
// Flags are stored as the integers 0 and 1 and read back as true only when exactly 1; "firstTry" is
// stored inverted (0 while it is the first try). Mission ids in keys are plain decimal digits:
// "star1" + "17" is the first star of mission 17.

#include <array>
#include <string>

namespace aero {

struct GameData {
    // Mission ids run from 0 to 99 and index the arrays directly.
    static constexpr int kMissions = 100;

    // --- Persisted by save, read by load.
    static inline int currency = 0;
    // Per mission: 1 once completed. A free flight keeps minus the whole seconds flown in it here.
    static inline std::array<int, kMissions> star1{};
    static inline std::array<int, kMissions> star2{};  // 1 once completed without a retry
    static inline std::array<int, kMissions> star3{};  // 1 once completed with its gem
    // Per mission: its special flag, recorded when it was completed.
    static inline std::array<bool, kMissions> special{};
    // True until the first visit to the missions button or the first completed mission.
    static inline bool firstTry = true;
    static inline bool tutorial2Completed = true;  // the radar tutorial has been finished
    static inline bool haveRated = false;          // the review prompt has been offered
    static inline bool takeoffTutorialDone = false;
    static inline bool landingTutorialDone = false;
    static inline bool radarTutorialDone = false;
    static inline bool rescueTutorialDone = false;
    static inline bool destroyTutorialDone = false;
    static inline std::string username;

    // --- For this run only.
    // The neutral tilt of the device: minus the accelerometer's y reading when the flight was
    // started from the briefing; the pilot input measures the pitch tilt from it.
    static inline float calibrateValue = 0.0f;
    // Reduced-detail mode. Start-up forces it off and nothing turns it on.
    static inline bool lowQuality = false;

    // Reads every persisted member from the preference store (absent keys give their defaults, and
    // an unsaved name is "Player " and a number from 0 to 999 drawn anew), and the ownership of
    // every aircraft of the hangar catalogue, if there is one.
    static void load();
    // Writes every persisted member into the preference store as one batch: a process that dies
    // during it leaves the previous save whole.
    static void save();
    // Makes an aircraft owned: stores it at once, marks it owned in the catalogue (every other
    // aircraft owned only if always available, until the next load), then saves. Both are on the
    // device when it returns.
    static void unlockAircraft(const std::string& itemID);

    // Over all missions, the sum of max(0, star1 + star2 + star3): free-flight times do not count.
    static int getStarCount();
    // star1 + star2 + star3 of one mission, unclamped; 0 for an id outside 0..99.
    static int getStarInLevel(int levelID);
    // The number of special missions completed.
    static int getSpecialCount();

    // The number of rewarded adverts whose reward was earned; kept in the store only, and on the
    // device as soon as it is set.
    static int RewardedVideosWatched();
    static void RewardedVideosWatched(int count);

    // Maintenance, bound to no command; neither saves. Every special flag and star set, and 999999
    // coins.
    static void unlockAll();
    // Only mission 0 special, no stars and no coins.
    static void resetData();
};

}  // namespace aero
