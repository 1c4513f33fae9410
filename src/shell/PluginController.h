#pragma once
// The game's side of the platform's services: starting the adverts with the listeners the game
// keeps (the earned reward counts and is reported), and the five reminder notifications scheduled
// at every start.

#include <chrono>
#include <span>
#include <string>
#include <string_view>

namespace aero {

struct PluginController {
    using Clock = std::chrono::system_clock;

    // Starts the advert service with no mediation and registers, in order, the advert blocker,
    // opening, closing and banner-label listeners (which do nothing), the earned-reward listener
    // (earnedReward) and the paid-impression listener (the report goes to analytics unchanged).
    static void InitialiseAdverts();
    // A rewarded video's reward was earned at `placement`: the log line "Earned reward at
    // placement \"StuntMode\"", RewardedVideosWatched one more and stored, and the event
    // "RewardedVideo" with "value" = the placement and "count" = the new total.
    static void earnedReward(const std::string& placement);

    // One reminder: shown `days` days after today's local midnight, at `hour`:`minute`.
    struct Reminder {
        int id;
        int days, hour, minute;
        std::string_view contents;
    };
    // The five reminders, by id:
    //   0: in 2 days at 12:30 "Cleared for take-off, proceed?"
    //   1: in 5 days at 12:30 "Passengers are waiting, Captain!"
    //   2: tomorrow at 16:00 "Engines refueled, let's go!"
    //   3: in 2 days at 16:00 "Let's get this bird up in the air, Captain!"
    //   4: in 31 days at 16:00 "Passengers are getting bored, Captain! Let's take-off now!"
    static std::span<const Reminder> reminders();
    // The local time of `r` for a game started at `now`: started on 5 January at 09:10 (or at
    // 23:59), reminder 2 falls on 6 January at 16:00 and reminder 4 on 5 February at 16:00, also
    // across a change to or from summer time.
    static Clock::time_point reminderTime(Clock::time_point now, const Reminder& r);
    // Schedules the five on the channel "General", titled with the product name; the same ids and
    // times on every start of the same day.
    static void scheduleReminders(const std::string& productName, Clock::time_point now = Clock::now());
};

}  // namespace aero
