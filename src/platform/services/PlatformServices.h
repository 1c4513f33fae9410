#pragma once
// The platform's services as the game asks for them: usage analytics (events and page views),
// adverts (banner, interstitial, rewarded video), reminder notifications, the privacy consent, the
// store's rating page, the in-app review prompt, opening a URL with the system's handler, and what
// the device says about itself.
//
// Guarantees of the local implementation (this class itself, the default):
// - Every call returns at once and never fails the game: a service that cannot serve does nothing
//   (fire-and-forget). Callbacks run on the main thread, from a later frame or from the call itself.
// - Analytics: with the consent accepted, each event and page view is appended as one JSON line to
//   `analytics.jsonl` in the data folder, and the file is closed after every line, so a killed game
//   loses at most the line being written. Without consent (declined, or never asked) nothing is
//   written. The file format is `analyticsLine`'s.
// - Consent: the answer is kept in the preference store under "ConsentAnswer" (1 accepted,
//   2 declined). Until it is answered the form should be shown, if this run may ask (`Settings`);
//   a run that may not ask treats the question as not required: adverts may be requested, nothing
//   is recorded. `showConsentForm` hands the form to the presenter the game installed, which calls
//   `answerConsent`; the dismissal listeners then run.
// - Adverts: no banner and no interstitial is ever available, so showing one does nothing (a
//   line in the log says so once per kind). A rewarded video is a short local card, shown by the
//   presenter the game installs: run to its end it earns the reward (the earned-reward listener
//   first, then the caller's `onComplete`); closed early, or with no presenter, nothing is earned.
// - Reminders: a scheduled notification replaces one of the same id and is shown as a desktop
//   notification (libnotify) once its time has come while the game runs (`poll`, every frame).
//   Without a desktop notification service, the first reminder logs once that reminders are kept
//   in the log only, and each due reminder is logged.
// - Store: the rating page, and the review prompt's launch, open the store and review pages set
//   by `setStorePages` with the system's URL handler; the review request always succeeds.
// - A URL goes to the system handler that the window run installs (none in headless runs, where
//   it is only logged).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace aero {

// One named parameter of an analytics event: a string, a 64-bit integer or a double.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, long long, double> value;
};

// The revenue report of one shown advert.
struct PaidAdImpression {
    std::string adSource, adUnitId, currency;
    double value = 0.0;
    long long valueMicros = 0;
    int precision = 0;
};

// What the game listens to once the adverts have started.
struct AdvertListeners {
    std::function<void(bool)> advertBlocker;
    std::function<void()> advertOpening;
    std::function<void()> advertClosing;
    std::function<void(bool)> bannerLabel;
    std::function<void(const std::string& placement)> rewardedEarned;
    std::function<void(const PaidAdImpression&)> paidImpression;
};

class PlatformServices {
public:
    // Whether this run may show the consent form when the question is still open, or answers it
    // itself (a command-line choice, kept as if the player had answered).
    enum class ConsentQuestion { NotAsked, Ask, Accept, Decline };
    struct Settings {
        std::optional<std::filesystem::path> dataDir;  // where analytics.jsonl goes; none: nowhere
        ConsentQuestion consent = ConsentQuestion::NotAsked;
    };
    using Clock = std::chrono::system_clock;

    PlatformServices() = default;
    explicit PlatformServices(Settings s);
    virtual ~PlatformServices();

    // The service in use; the local one unless a test or a port set another.
    static PlatformServices& get();
    static void set(std::unique_ptr<PlatformServices> s);
    // The system's URL handler (the window sets SDL's); returns whether the system took the URL.
    static inline std::function<bool(const std::string&)> systemUrlHandler;
    // The game's presenters of the local consent form and rewarded-video card: each shows its panel
    // and, for the card, calls `finished(true)` when it ran to its end, `finished(false)` when
    // closed early. Unset: no form, no card.
    static inline std::function<void()> consentFormPresenter;
    static inline std::function<void(const std::string& placement, std::function<void(bool)> finished)>
        rewardedVideoPresenter;

    // --- Analytics.
    virtual void startAnalytics();
    virtual void event(const std::string& category);
    virtual void event(const std::string& category, const std::string& parameter, long long value);
    virtual void event(const std::string& category, const std::vector<AnalyticsParameter>& parameters);
    virtual void pageView(const std::string& page);
    virtual void paidAdImpression(const PaidAdImpression& report);

    // --- Adverts. `startAdverts` creates the advert service with no mediation and replaces every
    // listener with these.
    virtual void startAdverts(AdvertListeners listeners);
    virtual void showBanner();
    virtual void hideBanner();
    virtual void showInterstitial();
    // `onComplete` runs when the player has earned the video's reward.
    virtual void showRewardedVideo(const std::string& placement, std::function<void()> onComplete);

    // --- Reminder notifications, under a channel ("General"), at a local date and time.
    virtual void scheduleNotification(int id, const std::string& channel, Clock::time_point when,
                                      const std::string& title, const std::string& contents);
    // Shows the reminders whose time has come (`now`); called every frame.
    virtual void poll(Clock::time_point now = Clock::now());

    // --- Consent.
    virtual bool canRequestAds();
    virtual bool canUpdateConsentStatus();
    virtual bool shouldShowConsentForm();
    virtual void showConsentForm();
    virtual bool consentFormShowing();
    virtual void addConsentDismissedListener(std::function<void()> action);
    // The player's answer on the form (or the command line's): kept, the form closed, the
    // dismissal listeners run.
    virtual void answerConsent(bool accepted);
    // Accepted, now or in an earlier run.
    bool consentAccepted();

    // --- Store and review.
    static void setStorePages(std::string store, std::string review);
    virtual void openStoreRating();
    // The in-app review prompt in two steps, each calling `done` with an error code (0: none) once
    // it has finished: request the review information, then launch the prompt with it.
    virtual void requestReview(std::function<void(int error)> done);
    virtual void launchReview(std::function<void(int error)> done);
    // Opens a web page or a mail link with the system's handler.
    virtual void openUrl(const std::string& url);

    // The device model and the operating system's description, for support mails.
    virtual std::string deviceModel();
    virtual std::string operatingSystem();

    // One line of analytics.jsonl, without its time: {"event": category, "parameters": {name:
    // value, ...}} (no "parameters" for an event without any), {"page": name}, or {"paidAdImpression":
    // {...}}. The file's lines also carry "time": the UTC time in ISO 8601 with milliseconds.
    static std::string analyticsLine(const std::string& category, const std::vector<AnalyticsParameter>& parameters);
    static std::string pageLine(const std::string& page);

    // The scheduled reminders not shown yet, by id.
    struct Reminder {
        int id = 0;
        Clock::time_point when;
        std::string title, contents;
    };
    const std::vector<Reminder>& pendingReminders() const { return reminders_; }

private:
    void record(std::string line);
    void showReminder(const Reminder& r);

    Settings settings_;
    AdvertListeners listeners_;
    bool advertsStarted_ = false;
    bool formShowing_ = false;
    std::vector<std::function<void()>> dismissed_;
    std::vector<Reminder> reminders_;
    bool bannerLogged_ = false, interstitialLogged_ = false;
    bool notifierTried_ = false, notifierReady_ = false, noNotifierLogged_ = false;
};

}  // namespace aero
