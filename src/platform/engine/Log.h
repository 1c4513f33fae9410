#pragma once
// The engine's log: one line per event on standard error and, once a log file was opened, appended
// to that file with a local timestamp. The game itself logs plain informational lines and errors;
// warnings are for the engine layer (a damaged save moved aside, a missing folder, ...).
//
//   log::info("unlocked {}", plane);      ->  unlocked plane3
//   log::warning("no audio device");      ->  warning: no audio device
//   log::error("cannot read {}", file);   ->  error: cannot read content/world.json
//
// Safe to call from any thread; each line is written whole.

#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace aero::log {

enum class Level { Info, Warning, Error };

void info(std::string_view msg);
void warning(std::string_view msg);
void error(std::string_view msg);

// Formatting overloads; a call with a single plain string picks the overloads above, so braces in it
// are printed as they are.
template <class... A>
void info(fmt::format_string<A...> f, A&&... a) {
    info(std::string_view(fmt::format(f, std::forward<A>(a)...)));
}
template <class... A>
void warning(fmt::format_string<A...> f, A&&... a) {
    warning(std::string_view(fmt::format(f, std::forward<A>(a)...)));
}
template <class... A>
void error(fmt::format_string<A...> f, A&&... a) {
    error(std::string_view(fmt::format(f, std::forward<A>(a)...)));
}

// Starts appending every line to `file` (replacing a file opened before), creating its folder if
// needed. Each line is flushed as it is written, so a killed process loses nothing. If the file
// cannot be opened, a warning naming it is logged and logging goes on without a file.
void openFile(const std::filesystem::path& file);
void closeFile();

// For tests: while a sink is set, it receives every line (level and the text as it would appear on
// standard error, prefix included, without the newline) instead of standard error. The log file, if
// any, still receives the line. The sink runs under the log's lock and must not log itself.
// Pass nullptr to go back to standard error.
void setSink(std::function<void(Level, std::string_view)> sink);

}  // namespace aero::log
