#pragma once
// Runs the game binary on one fuzz case inside a time and a memory limit, and judges the outcome:
// a sound run ends by itself with exit code 0 or 2, within the limits, with no sanitizer report and
// a standard error of modest size (messages quote long values cut short), and every screens dump
// it printed shows exactly one screen open. A run that boots to the main menu opens it on its
// second frame: a dump before then may show none.
//
// The memory limit is on the resident set, watched while the game runs and read again from the
// kernel's account when it ends: the address sanitizer reserves terabytes of address space, so a
// limit on the address space would stop every sanitized run at its start.

#include <cstddef>
#include <filesystem>
#include <string>

#include "fuzz/FuzzCases.h"

namespace aero::fuzz {

struct Limits {
    double seconds = 90.0;
    std::size_t residentBytes = std::size_t{2} << 30;
    std::size_t stderrBytes = 64 * 1024;
};

struct Outcome {
    int exitCode = -1;  // when it exited
    int signal = 0;     // when a signal ended it
    bool timedOut = false, overMemory = false;
    bool sanitizerReport = false;
    double seconds = 0.0;
    std::size_t peakResidentBytes = 0;
    std::size_t stderrBytes = 0;
    std::string stderrHead;  // the first few kilobytes, or the sanitizer's report
    std::string screens;     // the first screens dump without exactly one screen open, or empty

    // Empty for a sound run; otherwise what went wrong, in one line.
    std::string fault(const Limits& limits) const;
};

// The first screens dump of a run's standard output that shows no screen open (from the second
// frame on) or more than one, in one line; empty when there is none.
std::string screensFault(const std::string& standardOutput);

// Writes the case into `dir` (its content folder, its script, its data folder) and runs it.
Outcome runCase(const FuzzCase& c, const std::filesystem::path& contentDir, const std::filesystem::path& dir,
                const Limits& limits = {});

// A scratch folder removed with the object.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace aero::fuzz
