#pragma once
// The player's saved progress, one copy per process: coins, the three stars and the special flag of
// every mission, the tutorial and first-run flags, the player's name, the control settings, and two
// settings that last for one run. fields() lists every member once with its preference-store key; load, save, the state
// dump and the reset to the initial values all go through that list. Aircraft ownership and the
// rewarded-advert count are stored the moment they change.
//
// Each stored member has its range beside it in fields(); load reads a value outside it as the
// nearest value in it and says so in the log, and keeps every other value as stored.
//
// Flags are stored as the integers 0 and 1 and read back as true only when exactly 1; the first-try
// flag is stored inverted (0 while it is the first try). A per-mission array is stored one entry per
// key: the array's key followed by the mission id in plain decimal digits ("star117" holds the first
// star of mission 17).

#include <array>
#include <string>
#include <string_view>

namespace aero {

struct GameData {
    // Mission ids run from 0 to 99 and index the arrays directly.
    static constexpr int kMissions = 100;

    // How a member reaches the preference store.
    enum class Kept {
        Saved,     // written by save, read back by load
        Inverted,  // a flag written by save as its opposite (0 while true), read back the same way
        RunOnly,   // for this run only: never stored
    };

    // The values a stored integer may hold; load brings one outside them to the nearer end and says
    // so in the log. A flag's are 0 and 1.
    struct Range {
        long long lowest, highest;
    };

    // Sees each member once, by its store key (for a run-only member, the name it is dumped by).
    class Visitor {
    public:
        virtual ~Visitor() = default;
        virtual void field(std::string_view key, int& v, Kept kept, Range range) = 0;
        virtual void field(std::string_view key, bool& v, Kept kept) = 0;
        virtual void field(std::string_view key, float& v, Kept kept) = 0;
        // `absent` gives the value when nothing is stored; load calls it at every load. A longer
        // stored text is cut to `maxChars` characters.
        virtual void field(std::string_view key, std::string& v, Kept kept, std::string (*absent)(),
                           std::size_t maxChars) = 0;
        // One stored entry per mission id.
        virtual void field(std::string_view key, std::array<int, kMissions>& v, Kept kept, Range range) = 0;
        virtual void field(std::string_view key, std::array<bool, kMissions>& v, Kept kept) = 0;
        // An integer that lives in the store alone, written the moment it changes: load and save
        // pass it by.
        virtual void storeOnly(std::string_view /*key*/) {}
    };
    // Every member, in the order load reads them.
    static void fields(Visitor& v);

    // --- Persisted by save, read by load.
    // Changed through addCoins and spendCoins.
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
    // The player's control settings; each load hands them to the controls (shared::applyControlSettings).
    static inline bool invertPitch = false;  // the pitch input inverted (the flight's sign -1)
    // How far the desktop's keys, stick and mouse tilt the device, in steps of 25 % from 100 %:
    // -2 is 50 %, 2 is 150 %.
    static inline int tiltSensitivity = 0;
    static constexpr int kSensitivitySteps = 2;
    static float tiltSensitivityScale() { return 1.0f + 0.25f * static_cast<float>(tiltSensitivity); }
    static inline bool mouseFlying = false;  // on the desktop the mouse pointer's offset tilts the device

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
    // Makes an aircraft owned: stores it and every persisted member as one batch, then marks it
    // owned in the catalogue (every other aircraft owned only if always available, until the next
    // load). Both are on the device when it returns.
    static void unlockAircraft(const std::string& itemID);

    // A coin purchase: spends the price and stores the aircraft owned together with the balance,
    // in one batch, so that a process killed at any moment leaves both on the device or neither.
    // When the store refuses the batch (a disk that filled up) the coins are given back and
    // nothing is owned.
    enum class Purchase { Bought, TooFewCoins, NotStored };
    static Purchase purchaseAircraft(const std::string& itemID, int price);

    // Over all missions, the sum of max(0, star1 + star2 + star3): free-flight times do not count.
    static int getStarCount();
    // star1 + star2 + star3 of one mission, unclamped; 0 for an id outside 0..99.
    static int getStarInLevel(int levelID);
    // The number of special missions completed.
    static int getSpecialCount();

    // The only ways the coin balance changes. addCoins adds, stopping at the largest int;
    // spendCoins takes the amount only when the balance holds it, and says whether it did. A
    // negative amount changes nothing, and spendCoins refuses it.
    static void addCoins(int amount);
    static bool spendCoins(int amount);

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
