#pragma once
// A virtual X display for tests that open a real window: an Xvfb server started on a free display
// number (Xvfb picks it and tells us, so parallel tests never race for one) and made this process's
// DISPLAY while the object lives. runGameInWindow() runs the game binary on a display of its own.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/GlPath.h"
#include "support/RunGame.h"

namespace aero::testing {

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "cannot make a pipe for Xvfb";
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test process, even one that crashed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = "cannot start Xvfb";
            return;
        }
        // Xvfb writes the number of the display it took once it accepts connections.
        std::string number;
        for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
        close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start";
            stop();
            return;
        }
        if (const char* d = std::getenv("DISPLAY")) previous_ = d;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        running_ = true;
    }
    ~VirtualDisplay() {
        if (running_) {
            if (previous_) setenv("DISPLAY", previous_->c_str(), 1);
            else unsetenv("DISPLAY");
        }
        stop();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool running() const { return running_; }
    const std::string& error() const { return error_; }

private:
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    bool running_ = false;
    std::string error_;
    std::optional<std::string> previous_;
};

inline bool haveXvfb() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// Runs `aerolumo ARGS` in a window on a virtual display of `width` x `height` of its own, on the
// tests' OpenGL (GlPath.h) unless ARGS choose one.
inline GameRun runGameInWindow(const std::vector<std::string>& args, const TempDir& dir, int width = 1280,
                               int height = 720) {
    VirtualDisplay display(width, height);
    if (!display.running()) {
        GameRun r;
        r.exitCode = -1;
        r.err = "virtual display: " + display.error();
        return r;
    }
    std::vector<std::string> all = args;
    if (std::find(all.begin(), all.end(), "--gl") == all.end())
        for (const std::string& a : testGlArgs()) all.push_back(a);
    return runGameWith("", all, dir);
}

}  // namespace aero::testing
