// Runs one fuzz case inside its limits (see BoundedRun.h).

#include "fuzz/BoundedRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

// Runs the game as a child process on one fuzz case and records how it ended. `runCase` lays the
// case's files out in its folder, forks and execs the game there, then polls it until it exits or
// passes a limit, and last of all reads back its standard error. `Outcome` carries what was
// measured, and `fault` turns that into a verdict against the same `Limits`.
extern char** environ;

namespace aero::fuzz {

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The content folder of the case: a copy of the real one with the case's files over it.
fs::path makeContent(const FuzzCase& c, const fs::path& contentDir, const fs::path& dir) {
    const fs::path content = dir / "content";
    fs::create_directories(content);
    // The case's files come second, so they overwrite the copies. `copy_file` throws when its
    // target exists, so `dir` must not hold a content folder from an earlier run.
    for (const auto& e : fs::directory_iterator(contentDir))
        if (e.is_regular_file()) fs::copy_file(e.path(), content / e.path().filename());
    for (const auto& [name, text] : c.contentFiles) writeFile(content / name, text);
    return content;
}

// The environment of the game: ours, pointed at the case's content, and with no display for a
// window run.
std::vector<std::string> environment(const FuzzCase& c, const fs::path& content) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        // An inherited setting is dropped so that the one appended below is the only one the game
        // can find.
        if (v.rfind("AEROLUMO_CONTENT_DIR=", 0) == 0) continue;
        if (c.window && (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0)) continue;
        env.push_back(v);
    }
    env.push_back("AEROLUMO_CONTENT_DIR=" + content.string());
    return env;
}

// The pointers lead into the strings of `v`, which must stay alive and unchanged until the exec.
// `execve` needs the closing null.
std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// The second field of statm counts resident pages, hence the page size. A failed read gives 0,
// which passes no limit.
std::size_t residentBytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    std::size_t total = 0, resident = 0;
    in >> total >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Starts the game; between fork and exec only async-signal-safe calls.
pid_t start(std::vector<char*>& argv, std::vector<char*>& envp, const fs::path& outFile,
            const fs::path& errFile, const Limits& limits) {
    const std::string out = outFile.string(), err = errFile.string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    const int quiet = open("/dev/null", O_RDWR);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (quiet < 0 || outFd < 0 || errFd < 0) _exit(126);
    dup2(quiet, STDIN_FILENO);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#if !defined(__SANITIZE_ADDRESS__)
    // Without the address sanitizer the address space can be limited too: an allocation past the
    // limit fails at once instead of growing until the watcher sees it.
    const rlimit space{limits.residentBytes * 2, limits.residentBytes * 2};
    setrlimit(RLIMIT_AS, &space);
#else
    (void)limits;
#endif
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

std::string readHead(const fs::path& file, std::size_t& size, bool& sanitizerReport) {
    const std::string all = readText(file);
    size = all.size();
    sanitizerReport =
        all.find("Sanitizer") != std::string::npos || all.find("runtime error:") != std::string::npos;
    if (sanitizerReport) {
        // The report itself, whatever came before it.
        std::size_t at = all.find("runtime error:");
        if (at == std::string::npos) at = all.find("Sanitizer");
        const std::size_t from = at > 300 ? at - 300 : 0;
        return all.substr(from, 6000);
    }
    return all.substr(0, 4000);
}

}  // namespace

std::string Outcome::fault(const Limits& limits) const {
    if (timedOut) return "did not end within " + std::to_string(static_cast<int>(limits.seconds)) + " s";
    if (overMemory) return "used more than " + std::to_string(limits.residentBytes >> 20) + " MB of memory";
    if (signal) return std::string("was killed by signal ") + strsignal(signal);
    if (sanitizerReport) return "the sanitizer reported a fault";
    if (exitCode != 0 && exitCode != 2) return "exited with code " + std::to_string(exitCode);
    if (peakResidentBytes > limits.residentBytes)
        return "used " + std::to_string(peakResidentBytes >> 20) + " MB of memory at its peak";
    if (stderrBytes > limits.stderrBytes)
        return "wrote " + std::to_string(stderrBytes) + " bytes to standard error";
    if (!screens.empty()) return screens;
    return {};
}

std::string screensFault(const std::string& standardOutput) {
    std::istringstream lines(standardOutput);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || j.value("what", "") != "screens") continue;
        const nlohmann::json items = j.value("items", nlohmann::json::array());
        if (items.empty() || !items[0].contains("fields")) continue;
        std::string open;
        int count = 0;
        for (const auto& [name, shown] : items[0]["fields"].items())
            if (shown == true) open += (count++ ? ", " : "") + name;
        const long frame = j.value("frame", 0L);
        // The start-up opens the main menu on the second frame.
        if (count == 1 || (count == 0 && frame < 2)) continue;
        return "at frame " + std::to_string(frame) +
               (count ? " the screens " + open + " were open together" : " no screen was open");
    }
    return {};
}

Outcome runCase(const FuzzCase& c, const fs::path& contentDir, const fs::path& dir, const Limits& limits) {
    const fs::path content = makeContent(c, contentDir, dir);
    std::vector<std::string> args = {AEROLUMO_BINARY};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (!c.script.empty()) {
        writeFile(dir / "script.json", c.script);
        args.insert(args.end(), {"--script", (dir / "script.json").string()});
    }
    args.insert(args.end(), {"--data-dir", (dir / "data").string()});
    std::vector<std::string> env = environment(c, content);
    std::vector<char*> argv = pointers(args), envp = pointers(env);

    Outcome o;
    const auto began = std::chrono::steady_clock::now();
    const pid_t pid = start(argv, envp, dir / "stdout.txt", dir / "stderr.txt", limits);
    if (pid < 0) {
        o.stderrHead = "fork failed";
        return o;
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const std::size_t rss = residentBytes(pid);
        o.peakResidentBytes = std::max(o.peakResidentBytes, rss);
        o.timedOut = o.seconds > limits.seconds;
        o.overMemory = rss > limits.residentBytes;
        if (o.timedOut || o.overMemory) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    o.peakResidentBytes = std::max(o.peakResidentBytes, static_cast<std::size_t>(usage.ru_maxrss) * 1024);
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status) && !o.timedOut && !o.overMemory) o.signal = WTERMSIG(status);
    o.stderrHead = readHead(dir / "stderr.txt", o.stderrBytes, o.sanitizerReport);
    o.screens = screensFault(readText(dir / "stdout.txt"));
    return o;
}

ScratchDir::ScratchDir(const std::string& tag) {
    std::random_device rd;
    std::string name = "aerolumo-fuzz-" + tag + "-" + std::to_string(rd()) + std::to_string(rd());
    // A slash would make nested folders, of which the destructor would remove only the innermost.
    for (char& ch : name)
        if (ch == ' ' || ch == '/') ch = '-';
    path_ = fs::temp_directory_path() / name;
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace aero::fuzz
