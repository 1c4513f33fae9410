// Reminder notifications reach the desktop: shown by the session's notification service once their
// time has come, or written to the log (once saying why) when the desktop offers none.
//
// The first test needs a session bus with a notification daemon that remembers what it showed;
// tests/platform/notifications.sh runs it under one of its own (dbus-run-session, dunst on a
// virtual display), as ctest does.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/services/PlatformServices.h"

namespace aero::test {
namespace {

using namespace std::chrono_literals;
using Clock = PlatformServices::Clock;

std::string commandOutput(const std::string& cmd) {
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
    return out;
}

// The notifications the daemon has shown, as {summary, body}, oldest first.
std::vector<std::pair<std::string, std::string>> shownByTheDaemon() {
    commandOutput("dunstctl close-all");
    const nlohmann::json history = nlohmann::json::parse(commandOutput("dunstctl history"), nullptr, false);
    std::vector<std::pair<std::string, std::string>> shown;
    if (history.is_discarded() || !history.contains("data")) return shown;
    for (const auto& n : history["data"][0])
        shown.emplace_back(n["summary"]["data"].get<std::string>(), n["body"]["data"].get<std::string>());
    std::reverse(shown.begin(), shown.end());
    return shown;
}

TEST(DesktopReminders, ADueReminderIsShownByTheNotificationServiceAndALaterOneWaits) {
    const char* daemon = std::getenv("AEROLUMO_NOTIFICATION_DAEMON");
    if (!daemon || std::string(daemon) != "dunst")
        GTEST_SKIP() << "needs a session bus with a notification daemon: tests/platform/notifications.sh";
    resetStatics();
    const Clock::time_point now = Clock::now();
    PlatformServices s;
    s.scheduleNotification(2, "General", now - 1s, "Aerolumo", "Engines refueled, let's go!");
    s.scheduleNotification(4, "General", now + 1h, "Aerolumo", "Passengers are getting bored, Captain! Let's take-off now!");
    // Scheduled again under the same id: only the last one stands.
    s.scheduleNotification(0, "General", now - 2s, "Aerolumo", "an older text");
    s.scheduleNotification(0, "General", now - 2s, "Aerolumo", "Cleared for take-off, proceed?");
    s.poll(now);
    s.poll(now + 1s);
    ASSERT_EQ(s.pendingReminders().size(), 1u);
    EXPECT_EQ(s.pendingReminders()[0].id, 4);
    const auto shown = shownByTheDaemon();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"Aerolumo", "Engines refueled, let's go!"}));
    EXPECT_EQ(shown[1], (std::pair<std::string, std::string>{"Aerolumo", "Cleared for take-off, proceed?"}));
}

TEST(DesktopReminders, WithoutANotificationServiceTheyAreLoggedAndTheReasonOnce) {
    resetStatics();
    // No session bus to reach.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedBus = bus ? bus : "", savedRuntime = runtime ? runtime : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
    std::vector<std::string> lines;
    log::setSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
    {
        PlatformServices s;
        const Clock::time_point now = Clock::now();
        s.scheduleNotification(1, "General", now - 1s, "Aerolumo", "Passengers are waiting, Captain!");
        s.scheduleNotification(3, "General", now - 1s, "Aerolumo", "Let's get this bird up in the air, Captain!");
        s.poll(now);
    }
    log::setSink(nullptr);
    if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
    if (runtime) ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    int why = 0, shown = 0;
    for (const std::string& l : lines) {
        why += l.find("no desktop notification service") != std::string::npos;
        shown += l.rfind("reminder #", 0) == 0;
    }
    EXPECT_EQ(why, 1);
    EXPECT_EQ(shown, 2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "reminder #3: Aerolumo: Let's get this bird up in the air, Captain!"),
              lines.end());
}

}  // namespace
}  // namespace aero::test
