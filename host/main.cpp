// The `dorvane` host: stands in for the phone application and the operating
// system around the deliverables.
#include <iostream>
#include <string>
#include <vector>

#include "host/AppIntentCommand.hpp"
#include "host/DefaultsCommand.hpp"
#include "host/DemoCommand.hpp"
#include "host/IntentCommand.hpp"
#include "host/SchedulesCommand.hpp"
#include "host/ShieldCommand.hpp"
#include "host/SyncCommand.hpp"
#include "host/WatchCommand.hpp"
#include "host/WidgetsCommand.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/ProcessExit.hpp"
#include "platform/foundation/TerminalText.hpp"

namespace {
constexpr const char* kUsage =
    "usage: dorvane [--home DIR] COMMAND ...\n"
    "commands:\n"
    "  demo [--now \"YYYY-MM-DD HH:MM\"]                  the phone application with four weeks of records,\n"
    "                                                   paired with the watch (a focus run on it, its screens\n"
    "                                                   and complications drawn)\n"
    "  defaults read|write|delete SUITE [KEY [VALUE]]   the preferences suites\n"
    "  intent NAME [PARAM=VALUE ...]                    an intent sent to its handler: options, resolutions,\n"
    "                                                   the response code and the user activity\n"
    "  appintent NAME [PARAM=VALUE ...]                 a widget App Intent run in the widget extension's own\n"
    "                                                   process, as a press of its button or control runs it\n"
    "  shield app BUNDLE_ID | domain DOMAIN [--category TOKEN]\n"
    "                                                   the shield the shield extension dresses for it\n"
    "  schedules                                        blocking groups, shields, the next schedule, the\n"
    "                                                   quote a shield shows now and today's breaks\n"
    "  schedules add NAME --from HH:MM --to HH:MM [--days 1,...,7] [--apps [APP_NAME=]BUNDLE_ID,...]\n"
    "                                                   a group blocking the apps, each shown by the name given\n"
    "                                                   or its identifier's last component\n"
    "  schedules remove NAME\n"
    "  schedules break start SECONDS | break stop       take or end a break from the shields\n"
    "  sync                                             one pull and push against the local cloud of\n"
    "                                                   DORVANE_CLOUD: account, states, records sent and received\n"
    "  widgets render [KIND] [--family F] [--scheme light|dark] [--mode M] [--system VERSION] [--standby]\n"
    "                 [--redacted] [--config NAME=VALUE]... [--out DIR] [--tree]\n"
    "                                                   draw each widget's timeline to PNG (and the tree as JSON);\n"
    "                                                   --config sets a parameter of KIND's configuration intent\n"
    "                                                   as `intent` names it (chartItems=[M]screenTime); the\n"
    "                                                   host's DorvaneSampleWidget is drawn only when named\n"
    "  widgets gallery [--out DIR] [--system VERSION]... [--tree]\n"
    "                                                   every kind, family, rendering, system version, control\n"
    "                                                   state and activity presentation, with an index page\n"
    "  watch sync                                       the watch app (dorvane-watch, root <root>/Watch) runs the\n"
    "                                                   link's set-up, refresh and sync with this phone and\n"
    "                                                   prints the watch store\n"
    "  watch show                                       the watch store, without the phone's data\n"
    "  watch finish --tag ID --progress SECONDS [--goal SECONDS] [--type pomodoro|countdown|addTime]\n"
    "                                                   a focus session finished on the watch, sent to the phone\n"
    "  watch focus TAG pomodoro|countdown|addTime SECONDS [--background]\n"
    "                                                   a focus session run on the watch's clock; the phone\n"
    "                                                   prints the record it stores\n"
    "  watch screens TAG row|countdown SECONDS          a focus run through the watch's focus screens: the tag's\n"
    "                                                   row, or its countdown set-up (which sends the tag's new\n"
    "                                                   mode), finished after SECONDS\n"
    "  watch render PAGE|all [--size small|large] [--dimmed] [--system 9|10] [--out DIR] [--tree]\n"
    "                                                   the watch's screen-time pages drawn from its store, and\n"
    "                                                   its focus screens (focus/tab, focus/running …) drawn\n"
    "                                                   from fixtures, to PNG (also screentime/list and\n"
    "                                                   screentime/tab.0 … tab.3)\n"
    "  watch launch complication IDENTIFIER             the watch app launched from a complication: the page it\n"
    "                                                   shows and the focus it starts\n"
    "  watch launch activity TYPE [TAG]                 the watch app continuing an intent's activity\n"
    "                                                   (StartToFocusIntent [TAG], ScreenTimeOfDaysConfigurationIntent\n"
    "                                                   FIGURE, ViewScreenTimeWidgetIntent)\n"
    "  watch complications [--at UNIX-SECONDS] [--out DIR]\n"
    "                                                   every complication in every family drawn to PNG at one\n"
    "                                                   moment, the focus ones also running, paused and in a break\n"
    "  watch notify daily|weekly [--size small|large] [--out DIR]\n"
    "                                                   the phone posts an insight from its store for the watch;\n"
    "                                                   the watch shows it through its notification controller,\n"
    "                                                   draws the long look to PNG and prints its path and texts\n"
    "  watch intent NAME [PARAM=VALUE ...]              an intent sent, in the watch app's host, to the watch's\n"
    "                                                   intents extension (Eskarrow), as `intent` sends the\n"
    "                                                   phone's: the extension and handler that answered, the\n"
    "                                                   options, resolutions, response and user activity\n";
}

namespace {

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--home") {
        if (args.size() < 2 || args[1].empty()) {
            std::cerr << "dorvane: --home takes a folder\n" << kUsage;
            return 2;
        }
        platform::Container::setRoot(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        std::cout << kUsage;
        return args.empty() ? 2 : 0;
    }
    try {
        // Without a home the commands have nowhere safe to keep their files.
        platform::Container::root();
        if (args[0] == "demo")
            return dorvane::host::runDemoCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                 std::cerr);
        if (args[0] == "intent")
            return dorvane::host::runIntentCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                   std::cerr);
        if (args[0] == "appintent")
            return dorvane::host::runAppIntentCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                      std::cerr);
        if (args[0] == "shield")
            return dorvane::host::runShieldCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                   std::cerr);
        if (args[0] == "schedules")
            return dorvane::host::runSchedulesCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                      std::cerr);
        if (args[0] == "sync")
            return dorvane::host::runSyncCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                 std::cerr);
        if (args[0] == "widgets")
            return dorvane::host::runWidgetsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                    std::cerr);
        if (args[0] == "watch")
            return dorvane::host::runWatchCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                  std::cerr);
        if (args[0] == "defaults")
            return dorvane::host::runDefaultsCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                     std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "dorvane: " << platform::printable(error.what()) << "\n";
        return 1;
    }
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int status = run(argc, argv);
    // No thread may run while static objects (bundles, the clock, the logs) are
    // destroyed: the cloud's requests in hand and the link stop, then what the
    // queues hold runs to its end (the sync, the store, the widgets' answers).
    platform::ProcessExit::finish();
    return status;
}
