// The long fuzz run, started by hand before a release (scripts/fuzz-long.sh): the generator of the
// fuzz test over many more seeds, for minutes to hours, on every core. Each fault found is kept with
// its content folder, script and standard error, and can be replayed by its name.
//
//   aerolumo_fuzz [--minutes M] [--from SEED] [--jobs N] [--keep DIR]
//   aerolumo_fuzz --replay "world.json seed 1234" [--keep DIR]

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "fuzz/BoundedRun.h"
#include "fuzz/FuzzCases.h"
#include "platform/engine/ContentReader.h"

namespace fs = std::filesystem;
using namespace aero::fuzz;

namespace {

struct Finding {
    std::string name, fault;
};

// The case of a name the generator gave it: "FILE seed N" or "script seed N".
std::optional<FuzzCase> caseNamed(const std::string& name) {
    const auto at = name.rfind(" seed ");
    if (at == std::string::npos) return std::nullopt;
    const std::string what = name.substr(0, at);
    const std::uint64_t seed = std::stoull(name.substr(at + 6));
    if (what == "script") return scriptCase(aero::contentDir(), seed);
    return contentCase(aero::contentDir(), what, seed);
}

// The case for seed n: the content files and the scripts take turns.
FuzzCase caseFor(const std::vector<std::string>& files, std::uint64_t n) {
    const std::size_t k = n % (files.size() + 1);
    if (k == files.size()) return scriptCase(aero::contentDir(), n);
    return contentCase(aero::contentDir(), files[k], n);
}

// Keeps the case's folder, with what was changed and what the game wrote.
void keep(const FuzzCase& c, const Outcome& o, const Limits& limits, const fs::path& from,
          const fs::path& keepDir) {
    std::string folder = c.name;
    for (char& ch : folder)
        if (ch == ' ' || ch == '/') ch = '-';
    const fs::path to = keepDir / folder;
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive, ec);
    std::ofstream note(to / "fault.txt");
    note << c.name << ": " << o.fault(limits) << "\ncommand line:";
    for (const auto& a : c.args) note << ' ' << a;
    note << "\nchanged:\n";
    for (const auto& ch : c.changes) note << "  " << ch << '\n';
    note << "standard error:\n" << o.stderrHead << '\n';
}

int replay(const std::string& name, const fs::path& keepDir) {
    const std::optional<FuzzCase> c = caseNamed(name);
    if (!c) {
        std::cerr << "aerolumo_fuzz: --replay: expected \"FILE seed N\" or \"script seed N\", got \"" << name
                  << "\"\n";
        return 2;
    }
    const ScratchDir dir(c->name);
    const Limits limits;
    const Outcome o = runCase(*c, aero::contentDir(), dir.path(), limits);
    keep(*c, o, limits, dir.path(), keepDir);
    const std::string fault = o.fault(limits);
    std::cout << c->name << ": " << (fault.empty() ? "sound, exit code " + std::to_string(o.exitCode) : fault)
              << "\nkept in " << (keepDir / "").string() << "\nstandard error:\n"
              << o.stderrHead << '\n';
    return fault.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"The long fuzz run of the game's content readers and scripts.", "aerolumo_fuzz"};
    double minutes = 10.0;
    std::uint64_t from = 1000000;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::string keepDir = "fuzz-findings", replayName;
    cli.add_option("--minutes", minutes, "How long to run (default 10)")->check(CLI::Range(0.01, 100000.0));
    cli.add_option("--from", from,
                   "The first seed (default 1000000; the fuzz test of ./test.sh uses the seeds below 100)");
    cli.add_option("--jobs", jobs, "Cases run side by side (default: one per core)")
        ->check(CLI::Range(1u, 1024u));
    cli.add_option("--keep", keepDir, "Folder for the cases that failed (default fuzz-findings)");
    cli.add_option("--replay", replayName,
                   "Run one case by its name, e.g. \"world.json seed 1234\", and keep it");
    CLI11_PARSE(cli, argc, argv);
    if (!replayName.empty()) return replay(replayName, keepDir);

    const std::vector<std::string> files = contentFileNames(aero::contentDir());
    const Limits limits;
    const auto began = std::chrono::steady_clock::now();
    const auto end = began + std::chrono::duration<double, std::ratio<60>>(minutes);
    std::atomic<std::uint64_t> next{from};
    std::mutex m;
    std::map<std::string, std::size_t> tried;
    std::size_t ranThrough = 0;  // ended with exit code 0: the hostile values were taken
    std::vector<Finding> findings;
    auto work = [&] {
        while (std::chrono::steady_clock::now() < end) {
            const std::uint64_t n = next++;
            const FuzzCase c = caseFor(files, n);
            const ScratchDir dir(c.name);
            const Outcome o = runCase(c, aero::contentDir(), dir.path(), limits);
            const std::string fault = o.fault(limits);
            std::lock_guard lock(m);
            ++tried[c.name.substr(0, c.name.rfind(" seed "))];
            if (o.exitCode == 0) ++ranThrough;
            if (fault.empty()) continue;
            findings.push_back({c.name, fault});
            keep(c, o, limits, dir.path(), keepDir);
            std::cout << c.name << ": " << fault << std::endl;
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(work);
    for (auto& w : workers) w.join();

    std::size_t total = 0;
    for (const auto& [k, n] : tried) total += n;
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count() / 60.0;
    std::cout << "tried " << total << " cases in " << took << " minutes (seeds " << from << " to " << next - 1
              << "):";
    for (const auto& [k, n] : tried) std::cout << ' ' << k << ' ' << n << ',';
    std::cout << "\n"
              << ranThrough << " ran to their end, the others stopped with exit code 2 or a fault\n"
              << findings.size() << " faults" << (findings.empty() ? "" : ", kept in " + keepDir) << '\n';
    for (const auto& f : findings) std::cout << "  " << f.name << ": " << f.fault << '\n';
    return findings.empty() ? 0 : 1;
}
