#include "host/WatchCommand.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "core/Extensions/Bundle.hpp"
#include "core/Modules/Database/Database.hpp"
#include "host/WatchInsight.hpp"
#include "host/WatchPhoneEnd.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/watch/WCSession.hpp"

extern char** environ;

namespace dorvane::host {

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: dorvane watch sync | show | finish --tag ID --progress SECONDS [--goal SECONDS] [--type MODE]\n"
    "       dorvane watch focus TAG pomodoro|countdown|addTime SECONDS [--background]\n"
    "       dorvane watch screens TAG row|countdown SECONDS\n"
    "       dorvane watch render PAGE|all [--size small|large] [--dimmed] [--system 9|10] [--out DIR]\n"
    "       (PAGE: detail.FIGURE, tab.FIGURE, goal.FIGURE, control.NAME or a focus screen, focus/tab …)\n"
    "       dorvane watch launch complication IDENTIFIER | launch activity TYPE [TAG]\n"
    "       dorvane watch complications [--at UNIX-SECONDS] [--out DIR]\n"
    "       dorvane watch notify daily|weekly [--size small|large] [--out DIR]\n"
    "       (the watch app runs as dorvane-watch with its root at <root>/Watch)\n";

// dorvane-watch beside this program, else as DORVANE_WATCH_BINARY names it.
fs::path watchProgram() {
    if (const char* named = std::getenv("DORVANE_WATCH_BINARY"); named && *named) return named;
    char self[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "dorvane-watch";
    self[length] = '\0';
    return fs::path(self).parent_path() / "dorvane-watch";
}

}  // namespace

int runWatchCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty() || arguments[0] == "--help") {
        (arguments.empty() ? err : out) << usage;
        return arguments.empty() ? 2 : 0;
    }
    const fs::path root = platform::Container::root();
    const fs::path pairing = platform::Container::system("WatchLink");
    const fs::path watchRoot = root / "Watch";

    platform::RunLoop::markMainThread();
    platform::Bundle::setMain(platform::Bundle(Bundle::mainIdentifier(), {}));
    Database::start();

    platform::WCSession session(platform::WCSession::Role::phone, pairing);
    WatchPhoneEnd phone(session, out);
    session.setDelegate(&phone);
    session.activate();
    platform::RunLoop::main().runUntil([&] { return phone.activationDone(); }, 30);
    if (!phone.activated()) {
        err << "dorvane watch: the phone's end of the link did not start\n";
        return 1;
    }

    // An insight goes out before the watch starts; it waits for the watch on the link.
    if (arguments[0] == "notify") {
        if (int status = postWatchInsight(session, arguments, out, err); status != 0) return status;
    }

    const std::string program = watchProgram().string();
    std::vector<std::string> childArguments{program, "--home", watchRoot.string(), "--pairing", pairing.string()};
    childArguments.insert(childArguments.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : childArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    out.flush();
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        err << "dorvane watch: cannot start " << program << "\n";
        return 1;
    }
    // The phone serves the link until the watch program ends.
    int status = 0;
    bool ended = false;
    while (!ended) {
        platform::RunLoop::main().runUntil(
            [&] {
                ended = ::waitpid(child, &status, WNOHANG) == child;
                return ended;
            },
            0.05);
    }
    platform::RunLoop::main().runUntilIdle();
    Database::queue().safeSync([] {});
    session.invalidate();
    out.flush();
    if (!WIFEXITED(status)) {
        err << "dorvane watch: the watch program ended abnormally\n";
        return 1;
    }
    return WEXITSTATUS(status);
}

}  // namespace dorvane::host
