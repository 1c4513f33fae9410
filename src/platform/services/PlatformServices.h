#pragma once
// The platform's services as the game asks for them: page views and events for analytics, the
// banner, interstitial and rewarded adverts, the store's rating page, the in-app review prompt,
// opening a URL with the system's handler, and what the device says about itself. Every call is
// fire-and-forget. The local implementation (the default) has no advert network, analytics or
// store: it logs each request, plays no advert and so earns no reward, and reports a review request
// and launch as done without error. A URL is handed to the system handler that the window run
// installs (none in headless runs, where it is only logged).

#include <functional>
#include <memory>
#include <string>

namespace aero {

class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // The service in use; the local one unless a test or a port set another.
    static PlatformServices& get();
    static void set(std::unique_ptr<PlatformServices> s);
    // The system's URL handler (the window sets SDL's); returns whether the system took the URL.
    static inline std::function<bool(const std::string&)> systemUrlHandler;

    virtual void pageView(const std::string& page);
    virtual void event(const std::string& name, const std::string& parameter, int value);
    virtual void hideBanner();
    virtual void showInterstitial();
    // `earned` runs when the player has earned the video's reward.
    virtual void showRewardedVideo(const std::string& placement, std::function<void()> earned);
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
};

}  // namespace aero
