#include "host/WatchPairing.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/Modules/Database/Database.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/RunLoop.hpp"

extern char** environ;

namespace dorvane::host {

namespace fs = std::filesystem;

namespace {

// dorvane-watch beside this program, else as DORVANE_WATCH_BINARY names it.
fs::path watchProgram() {
    if (const char* named = std::getenv("DORVANE_WATCH_BINARY"); named && *named) return named;
    char self[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "dorvane-watch";
    self[length] = '\0';
    return fs::path(self).parent_path() / "dorvane-watch";
}

// Hands what the watch host has written so far to `to`; false once it closed its end.
bool drain(int fd, std::ostream& to) {
    std::array<char, 4096> buffer;
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            to.write(buffer.data(), n);
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EINTR);
    }
}

}  // namespace

int checkOnWatch(const std::vector<std::string>& command, std::ostream& err) {
    const std::string program = watchProgram().string();
    std::vector<std::string> words{program, "--home", (platform::Container::root() / "Watch").string(), "--check"};
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        err << "dorvane watch: cannot start " << program << "\n";
        return 1;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            err << "dorvane watch: lost " << program << "\n";
            return 1;
        }
    }
    if (!WIFEXITED(status)) {
        err << "dorvane watch: the watch program ended abnormally\n";
        return 1;
    }
    return WEXITSTATUS(status);
}

WatchPairing::WatchPairing(std::ostream& out)
    : session_(platform::WCSession::Role::phone, platform::Container::system("WatchLink")),
      phone_(session_, out),
      out_(out) {
    session_.setDelegate(&phone_);
}

WatchPairing::~WatchPairing() {
    session_.invalidate();
}

bool WatchPairing::activate(std::ostream& err) {
    session_.activate();
    platform::RunLoop::main().runUntil([&] { return phone_.activationDone(); }, 30);
    if (!phone_.activated()) err << "dorvane watch: the phone's end of the link did not start\n";
    return phone_.activated();
}

int WatchPairing::run(const std::vector<std::string>& command, std::ostream& err, std::ostream* captured,
                      std::optional<platform::Date> now) {
    const std::string program = watchProgram().string();
    std::vector<std::string> words{program, "--home", (platform::Container::root() / "Watch").string(), "--pairing",
                                   session_.pairingFolder().string()};
    if (now) {
        char seconds[64];
        std::snprintf(seconds, sizeof seconds, "%.3f", now->timeIntervalSince1970());
        words.insert(words.end(), {"--now", seconds});
    }
    words.insert(words.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // The watch host's output comes through a pipe when it is captured, else it shares ours.
    int output[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (captured) {
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::posix_spawn_file_actions_destroy(&actions);
            err << "dorvane watch: cannot make a pipe for " << program << "\n";
            return 1;
        }
        ::fcntl(output[0], F_SETFL, O_NONBLOCK);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    }
    out_.flush();
    std::fflush(stdout);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (output[1] >= 0) ::close(output[1]);
    if (spawned != 0) {
        if (output[0] >= 0) ::close(output[0]);
        err << "dorvane watch: cannot start " << program << "\n";
        return 1;
    }
    // The phone serves the link until the watch program ends.
    int status = 0;
    bool ended = false;
    while (!ended) {
        platform::RunLoop::main().runUntil(
            [&] {
                if (output[0] >= 0 && !drain(output[0], *captured)) {
                    ::close(output[0]);
                    output[0] = -1;
                }
                ended = ::waitpid(child, &status, WNOHANG) == child;
                return ended;
            },
            0.05);
    }
    if (output[0] >= 0) {
        drain(output[0], *captured);
        ::close(output[0]);
    }
    platform::RunLoop::main().runUntilIdle();
    Database::queue().safeSync([] {});
    out_.flush();
    if (!WIFEXITED(status)) {
        err << "dorvane watch: the watch program ended abnormally\n";
        return 1;
    }
    return WEXITSTATUS(status);
}

}  // namespace dorvane::host
