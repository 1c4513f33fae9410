// The game's side of the platform's services: see PluginController.h.

#include "shell/PluginController.h"

#include <ctime>

#include "core/GameData.h"
#include "platform/engine/Log.h"
#include "platform/services/PlatformServices.h"

namespace aero {

void PluginController::InitialiseAdverts() {
    AdvertListeners l;
    l.advertBlocker = [](bool) {};
    l.advertOpening = [] {};
    l.advertClosing = [] {};
    l.bannerLabel = [](bool) {};
    l.rewardedEarned = [](const std::string& placement) { earnedReward(placement); };
    l.paidImpression = [](const PaidAdImpression& report) { PlatformServices::get().paidAdImpression(report); };
    PlatformServices::get().startAdverts(std::move(l));
}

void PluginController::earnedReward(const std::string& placement) {
    log::info("Earned reward at placement \"{}\"", placement);
    const int count = GameData::RewardedVideosWatched() + 1;
    GameData::RewardedVideosWatched(count);
    PlatformServices::get().event("RewardedVideo", {{"value", placement}, {"count", static_cast<long long>(count)}});
}

std::span<const PluginController::Reminder> PluginController::reminders() {
    static constexpr Reminder kReminders[] = {
        {0, 2, 12, 30, "Cleared for take-off, proceed?"},
        {1, 5, 12, 30, "Passengers are waiting, Captain!"},
        {2, 1, 16, 0, "Engines refueled, let's go!"},
        {3, 2, 16, 0, "Let's get this bird up in the air, Captain!"},
        {4, 31, 16, 0, "Passengers are getting bored, Captain! Let's take-off now!"},
    };
    return kReminders;
}

PluginController::Clock::time_point PluginController::reminderTime(Clock::time_point now, const Reminder& r) {
    const std::time_t t = Clock::to_time_t(now);
    std::tm day{};
    localtime_r(&t, &day);
    // The calendar day and the wall-clock time; mktime finds the moment, summer time included.
    day.tm_mday += r.days;
    day.tm_hour = r.hour;
    day.tm_min = r.minute;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&day));
}

void PluginController::scheduleReminders(const std::string& productName, Clock::time_point now) {
    PlatformServices& s = PlatformServices::get();
    for (const Reminder& r : reminders())
        s.scheduleNotification(r.id, "General", reminderTime(now, r), productName, std::string(r.contents));
}

}  // namespace aero
