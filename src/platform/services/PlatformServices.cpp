// The local platform services: see PlatformServices.h.

#include "platform/services/PlatformServices.h"

#include <sys/utsname.h>

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"

namespace aero {

namespace {

// The one owner of the installed service, shared by get(), set() and the reset callback through
// the returned reference. Being function-local, it is built on first use, whatever the order of
// static initialisation.
std::unique_ptr<PlatformServices>& current() {
    static std::unique_ptr<PlatformServices> s;
    return s;
}

// After this callback has run the pointer is null, so the next get() builds a fresh local service.
const bool registered = registerStaticReset([] { current().reset(); });

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

PlatformServices& PlatformServices::get() {
    // Also covers set(nullptr), which brings the local service back.
    if (!current()) current() = std::make_unique<PlatformServices>();
    return *current();
}

void PlatformServices::set(std::unique_ptr<PlatformServices> s) {
    // Destroys the previous service, so a reference kept from get() dangles.
    current() = std::move(s);
}

void PlatformServices::pageView(const std::string& page) {
    log::info("analytics: page {}", page);
}

void PlatformServices::event(const std::string& name, const std::string& parameter, int value) {
    log::info("analytics: event {} {} = {}", name, parameter, value);
}

void PlatformServices::hideBanner() {}

void PlatformServices::showInterstitial() {
    log::info("adverts: no interstitial to show");
}

void PlatformServices::showRewardedVideo(const std::string& placement, std::function<void()>) {
    log::info("adverts: no rewarded video for {}", placement);
}

void PlatformServices::openStoreRating() {
    log::info("store: the rating page was asked for");
}

void PlatformServices::requestReview(std::function<void(int)> done) {
    log::info("review: the review information was requested");
    // Runs before this call returns, so the caller's state must be ready for it beforehand.
    if (done) done(0);
}

void PlatformServices::launchReview(std::function<void(int)> done) {
    log::info("review: the review prompt was asked for");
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
