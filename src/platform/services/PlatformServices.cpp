// The local platform services: see PlatformServices.h.

#include "platform/services/PlatformServices.h"

#include <fcntl.h>
#include <libnotify/notify.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/store/PreferenceStore.h"

namespace aero {

namespace {

constexpr const char* kConsentKey = "ConsentAnswer";
constexpr int kAccepted = 1, kDeclined = 2;

// The one owner of the installed service, shared by get(), set() and the reset callback through
// the returned reference. Being function-local, it is built on first use, whatever the order of
// static initialisation.
std::unique_ptr<PlatformServices>& current() {
    static std::unique_ptr<PlatformServices> s;
    return s;
}

struct StorePages {
    std::string store, review;
};
StorePages& storePages() {
    static StorePages p;
    return p;
}

const bool registered = registerStaticReset([] {
    current().reset();
    storePages() = {};
    PlatformServices::consentFormPresenter = nullptr;
    PlatformServices::rewardedVideoPresenter = nullptr;
});

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string isoNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", buf, ms);
}

std::string localTime(PlatformServices::Clock::time_point when) {
    const std::time_t t = PlatformServices::Clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

// A session bus to ask: the address is set, or the user's bus socket exists. Without one, asking
// would make the D-Bus library try to start a bus of its own.
bool sessionBusReachable() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

}  // namespace

PlatformServices::PlatformServices(Settings s) : settings_(std::move(s)) {}

PlatformServices::~PlatformServices() {
    if (notifierReady_) notify_uninit();
}

PlatformServices& PlatformServices::get() {
    // Also covers set(nullptr), which brings the local service back.
    if (!current()) current() = std::make_unique<PlatformServices>();
    return *current();
}

void PlatformServices::set(std::unique_ptr<PlatformServices> s) {
    // Destroys the previous service, so a reference kept from get() dangles.
    current() = std::move(s);
}

// --- Analytics.

std::string PlatformServices::analyticsLine(const std::string& category,
                                            const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json j;
    j["event"] = category;
    if (!parameters.empty()) {
        nlohmann::ordered_json p = nlohmann::ordered_json::object();
        for (const AnalyticsParameter& a : parameters)
            std::visit([&](const auto& v) { p[a.name] = v; }, a.value);
        j["parameters"] = std::move(p);
    }
    return j.dump();
}

std::string PlatformServices::pageLine(const std::string& page) {
    nlohmann::ordered_json j;
    j["page"] = page;
    return j.dump();
}

void PlatformServices::record(std::string line) {
    if (!settings_.dataDir || !consentAccepted()) return;
    // The time goes first: {"time": ..., then the line's own members.
    line = fmt::format("{{\"time\":\"{}\",{}\n", isoNow(), line.substr(1));
    const std::filesystem::path file = *settings_.dataDir / "analytics.jsonl";
    // One write of the whole line to a file opened for appending, closed at once.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, line.data(), line.size());
    (void)written;
    ::close(fd);
}

void PlatformServices::startAnalytics() {
    log::info("analytics: started{}", consentAccepted() ? "" : " (nothing is recorded without consent)");
}

void PlatformServices::event(const std::string& category) {
    log::info("analytics: event {}", category);
    record(analyticsLine(category, {}));
}

void PlatformServices::event(const std::string& category, const std::string& parameter, long long value) {
    log::info("analytics: event {} {} = {}", category, parameter, value);
    record(analyticsLine(category, {{parameter, value}}));
}

void PlatformServices::event(const std::string& category, const std::vector<AnalyticsParameter>& parameters) {
    log::info("analytics: event {} with {} parameters", category, parameters.size());
    record(analyticsLine(category, parameters));
}

void PlatformServices::pageView(const std::string& page) {
    log::info("analytics: page {}", page);
    record(pageLine(page));
}

void PlatformServices::paidAdImpression(const PaidAdImpression& r) {
    nlohmann::ordered_json j;
    j["paidAdImpression"] = {{"adSource", r.adSource}, {"adUnitId", r.adUnitId}, {"currency", r.currency},
                             {"value", r.value},       {"valueMicros", r.valueMicros}, {"precision", r.precision}};
    record(j.dump());
}

// --- Adverts.

void PlatformServices::startAdverts(AdvertListeners listeners) {
    listeners_ = std::move(listeners);
    advertsStarted_ = true;
    log::info("adverts: started (local: no advert network, rewarded videos as a card)");
}

void PlatformServices::showBanner() {
    if (bannerLogged_) return;
    bannerLogged_ = true;
    log::info("adverts: no banner available");
}

void PlatformServices::hideBanner() {}

void PlatformServices::showInterstitial() {
    if (interstitialLogged_) return;
    interstitialLogged_ = true;
    log::info("adverts: no interstitial available");
}

void PlatformServices::showRewardedVideo(const std::string& placement, std::function<void()> onComplete) {
    if (!rewardedVideoPresenter) {
        log::info("adverts: no rewarded video available for {}", placement);
        return;
    }
    rewardedVideoPresenter(placement, [this, placement, onComplete = std::move(onComplete)](bool toTheEnd) {
        if (!toTheEnd) {
            log::info("adverts: the rewarded video for {} was closed early", placement);
            return;
        }
        if (advertsStarted_ && listeners_.rewardedEarned) listeners_.rewardedEarned(placement);
        if (onComplete) onComplete();
    });
}

// --- Reminders.

void PlatformServices::scheduleNotification(int id, const std::string& channel, Clock::time_point when,
                                            const std::string& title, const std::string& contents) {
    std::erase_if(reminders_, [id](const Reminder& r) { return r.id == id; });
    reminders_.push_back({id, when, title, contents});
    log::info("reminders: {} #{} at {} ({}): {}", channel, id, localTime(when), title, contents);
}

void PlatformServices::poll(Clock::time_point now) {
    if (reminders_.empty()) return;
    std::vector<Reminder> due;
    std::erase_if(reminders_, [&](const Reminder& r) {
        if (r.when > now) return false;
        due.push_back(r);
        return true;
    });
    for (const Reminder& r : due) showReminder(r);
}

void PlatformServices::showReminder(const Reminder& r) {
    if (!notifierTried_) {
        notifierTried_ = true;
        if (sessionBusReachable() && notify_init(r.title.c_str())) {
            char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocol = nullptr;
            notifierReady_ = notify_get_server_info(&name, &vendor, &version, &protocol);
            g_free(name);
            g_free(vendor);
            g_free(version);
            g_free(protocol);
            if (!notifierReady_) notify_uninit();
        }
    }
    if (notifierReady_) {
        NotifyNotification* n = notify_notification_new(r.title.c_str(), r.contents.c_str(), nullptr);
        GError* error = nullptr;
        if (!notify_notification_show(n, &error)) {
            log::info("reminders: the desktop did not show #{}: {}", r.id, error ? error->message : "no reason given");
            if (error) g_error_free(error);
        }
        g_object_unref(n);
        return;
    }
    if (!noNotifierLogged_) {
        noNotifierLogged_ = true;
        log::info("reminders: no desktop notification service; reminders are written here only");
    }
    log::info("reminder #{}: {}: {}", r.id, r.title, r.contents);
}

// --- Consent.

bool PlatformServices::consentAccepted() {
    return PreferenceStore::instance().getInt(kConsentKey) == kAccepted;
}

bool PlatformServices::canRequestAds() {
    const int answer = PreferenceStore::instance().getInt(kConsentKey);
    return answer == kAccepted || answer == kDeclined || settings_.consent != ConsentQuestion::Ask;
}

bool PlatformServices::canUpdateConsentStatus() { return true; }

bool PlatformServices::shouldShowConsentForm() {
    const int answer = PreferenceStore::instance().getInt(kConsentKey);
    switch (settings_.consent) {
        case ConsentQuestion::NotAsked:
            return false;
        case ConsentQuestion::Ask:
            return answer != kAccepted && answer != kDeclined;
        case ConsentQuestion::Accept:
            return answer != kAccepted;
        case ConsentQuestion::Decline:
            return answer != kDeclined;
    }
    return false;
}

void PlatformServices::showConsentForm() {
    // The command line answers for the player, as the form would have.
    if (settings_.consent == ConsentQuestion::Accept || settings_.consent == ConsentQuestion::Decline) {
        answerConsent(settings_.consent == ConsentQuestion::Accept);
        return;
    }
    if (!consentFormPresenter) {
        log::info("consent: no form to show");
        return;
    }
    formShowing_ = true;
    consentFormPresenter();
}

bool PlatformServices::consentFormShowing() { return formShowing_; }

void PlatformServices::addConsentDismissedListener(std::function<void()> action) {
    dismissed_.push_back(std::move(action));
}

void PlatformServices::answerConsent(bool accepted) {
    PreferenceStore::instance().setInt(kConsentKey, accepted ? kAccepted : kDeclined);
    log::info("consent: {}", accepted ? "accepted" : "declined");
    formShowing_ = false;
    const std::vector<std::function<void()>> listeners = dismissed_;
    for (const auto& l : listeners)
        if (l) l();
}

// --- Store and review.

void PlatformServices::setStorePages(std::string store, std::string review) {
    storePages() = {std::move(store), std::move(review)};
}

void PlatformServices::openStoreRating() {
    if (storePages().store.empty()) {
        log::info("store: no store page to open");
        return;
    }
    openUrl(storePages().store);
}

void PlatformServices::requestReview(std::function<void(int)> done) {
    if (done) done(0);
}

void PlatformServices::launchReview(std::function<void(int)> done) {
    if (!storePages().review.empty()) openUrl(storePages().review);
    if (done) done(0);
}

void PlatformServices::openUrl(const std::string& url) {
    // An empty handler is tested first, because calling an empty std::function throws.
    if (systemUrlHandler && systemUrlHandler(url)) {
        log::info("opened {}", url);
        return;
    }
    log::info("no system handler opened {}", url);
}

std::string PlatformServices::deviceModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string model;
    std::getline(in, model);
    model = trimmed(model);
    // An unopened file or a line of only spaces ends up empty here and gives "Desktop".
    return model.empty() ? "Desktop" : model;
}

std::string PlatformServices::operatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Unknown";
    // The std::string comes first because two char arrays cannot be added.
    return std::string(u.sysname) + " " + u.release;
}

}  // namespace aero
