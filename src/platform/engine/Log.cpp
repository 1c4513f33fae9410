/*
 * Turns each message into one prefixed line for standard error or the sink, and adds a timestamp
 * for the log file. The public functions pass through write, which locks the shared State and
 * calls writeLocked; opening, closing and setting the sink take the same lock. That mutex is not
 * recursive, so code already holding it has to call writeLocked directly.
 */
#include "platform/engine/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

namespace aero::log {
namespace {

struct State {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::function<void(Level, std::string_view)> sink;
};

// Never destroyed, so that objects logging from their own destructors at exit still find it.
State& state() {
    static State* s = new State;
    return *s;
}

std::string_view prefix(Level level) {
    switch (level) {
        case Level::Info:
            return "";
        case Level::Warning:
            return "warning: ";
        case Level::Error:
            return "error: ";
    }
    // Reached only by a value outside the enumeration, which gets no prefix.
    return "";
}

// ISO-8601 local time with milliseconds and the UTC offset, e.g. 2024-06-01T14:03:27.481+02:00.
std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The remainder is the part within the current second: 1717243407481 % 1000 gives 481, printed
    // as .481.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // Fills the tm passed in, where plain localtime would return a buffer shared between threads.
    localtime_r(&t, &tm);
    const long offsetMinutes = tm.tm_gmtoff / 60;
    // The sign is printed apart from the digits. An offset of -210 minutes gives '-', 210 / 60 = 3
    // and 210 % 60 = 30, so -03:30.
    const long absOffset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}{}{:02}:{:02}", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms,
                       offsetMinutes < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
}

// Caller holds the lock.
void writeLocked(State& s, Level level, std::string_view msg) {
    std::string line;
    line.reserve(prefix(level).size() + msg.size() + 1);
    line.append(prefix(level)).append(msg);

    if (s.sink) {
        s.sink(level, line);
    } else {
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        // The stamped file line adds its own newline, so this one must go or the file would get
        // blank lines.
        line.pop_back();
    }
    if (s.file) {
        const std::string stamped = fmt::format("{} {}\n", timestamp(), line);
        std::fwrite(stamped.data(), 1, stamped.size(), s.file);
        std::fflush(s.file);
    }
}

void write(Level level, std::string_view msg) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    writeLocked(s, level, msg);
}

}  // namespace

void info(std::string_view msg) {
    write(Level::Info, msg);
}
void warning(std::string_view msg) {
    write(Level::Warning, msg);
}
void error(std::string_view msg) {
    write(Level::Error, msg);
}

void openFile(const std::filesystem::path& file) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }

    std::error_code ec;
    // A failure here is only kept in ec: it is reported if the file then cannot be opened either.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // "e": the log file is not handed on to child processes.
    s.file = std::fopen(file.c_str(), "ae");
    if (!s.file) {
        // Taken at once, before another call can change errno.
        const std::error_code why(errno, std::generic_category());
        // The lock is already held, so calling warning() here would lock the mutex a second time.
        // A folder error is named in preference to the one from fopen, which would merely follow
        // from it.
        writeLocked(s, Level::Warning,
                    fmt::format("cannot open log file {}: {}; logging to standard error only", file.string(),
                                ec ? ec.message() : why.message()));
    }
}

void closeFile() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
}

void setSink(std::function<void(Level, std::string_view)> sink) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace aero::log
