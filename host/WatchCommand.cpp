#include "host/WatchCommand.hpp"

#include "core/Extensions/Bundle.hpp"
#include "core/Modules/Database/Database.hpp"
#include "host/WatchInsight.hpp"
#include "host/WatchPairing.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "watch/host/WatchArguments.hpp"

namespace dorvane::host {

namespace {

constexpr const char* usage =
    "usage: dorvane watch sync | show | finish --tag ID --progress SECONDS [--goal SECONDS] [--type MODE]\n"
    "       dorvane watch focus TAG pomodoro|countdown|addTime SECONDS [--background]\n"
    "       dorvane watch screens TAG row|countdown SECONDS\n"
    "       dorvane watch render PAGE|all [--size small|large] [--dimmed] [--system 9|10] [--out DIR] [--tree]\n"
    "       (PAGE: detail.FIGURE, tab.FIGURE, goal.FIGURE, control.NAME or a focus screen, focus/tab …)\n"
    "       dorvane watch launch complication IDENTIFIER | launch activity TYPE [TAG]\n"
    "       dorvane watch complications [--at UNIX-SECONDS] [--out DIR]\n"
    "       dorvane watch notify daily|weekly [--size small|large] [--out DIR]\n"
    "       dorvane watch intent NAME [PARAM=VALUE ...]\n"
    "       (the watch app runs as dorvane-watch with its root at <root>/Watch)\n";

// The commands whose words name a page, a tag, a complication or an intent of the watch.
bool needsWatchCheck(const std::vector<std::string>& arguments) {
    const std::string& command = arguments[0];
    if (command == "render") return arguments[1] != "all" && arguments[1] != "--list";
    if (command == "launch" || command == "intent") return true;
    return command == "focus" || command == "screens" || command == "finish";
}

}  // namespace

int runWatchCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty() || arguments[0] == "--help") {
        (arguments.empty() ? err : out) << usage;
        return arguments.empty() ? 2 : 0;
    }
    // Bad words are refused before the store, the link or a sync starts.
    if (auto problem = watcharguments::problem(arguments)) {
        err << "dorvane watch: " << *problem << "\n" << usage;
        return 2;
    }
    // What needs the watch's pages, store or intents (a page, a tag, a complication, an
    // intent and its parameters) is asked of the watch host before the phone's store and
    // link start: those write on starting.
    if (needsWatchCheck(arguments)) {
        if (int status = checkOnWatch(arguments, err); status != 0) return status;
    }
    platform::RunLoop::markMainThread();
    platform::Bundle::setMain(platform::Bundle(Bundle::mainIdentifier(), {}));
    Database::start();

    WatchPairing pairing(out);
    if (!pairing.activate(err)) return 1;

    // An insight goes out before the watch starts; it waits for the watch on the link.
    if (arguments[0] == "notify") {
        if (int status = postWatchInsight(pairing.session(), arguments, out, err); status != 0) return status;
    }
    return pairing.run(arguments, err);
}

}  // namespace dorvane::host
