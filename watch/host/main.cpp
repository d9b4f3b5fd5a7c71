// `dorvane-watch`: the watch host. Runs the watch application's store and phone
// link in its own process, with its own container root, because the phone and
// watch builds of the shared library cannot share a process.
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/PrivateFiles.hpp"
#include "platform/foundation/ProcessExit.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/foundation/TerminalText.hpp"
#include "platform/healthkit/WorkoutSession.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/watch/WCSession.hpp"
#include "platform/watch/WatchApplication.hpp"
#include "platform/watch/WatchDevice.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/intents/INInteraction.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/ExtensionHost.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/ExtensionDelegate.hpp"
#include "watch/app/ScreenTimeScreens.hpp"
#include "watch/app/ComplicationGallery.hpp"
#include "platform/notifications/UserNotificationCenter.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/watch/NotificationControllerHost.hpp"
#include "platform/watch/NotificationForwarding.hpp"
#include "watch/app/NotificationController.hpp"
#include "watch/app/TextHelpers.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/app/WatchStrings.hpp"
#include "watch/focus/FocusPages.hpp"
#include "watch/focus/FocusSession.hpp"
#include "watch/focus/FocusTabView.hpp"
#include "watch/focus/WatchNotificationCenter.hpp"
#include "watch/host/WatchArguments.hpp"
#include "watch/host/WatchIntentCommand.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;

namespace {

constexpr const char* kUsage =
    "usage: dorvane-watch --home DIR --pairing DIR [--now UNIX-SECONDS] COMMAND\n"
    "  --now    the watch's own clock starts at that moment (seconds since 1970) and moves only as the\n"
    "           commands move it, as the phone's demo runs the watch at its own moment\n"
    "  --check  only says whether the command would be refused (a page it does not have, a tag or a\n"
    "           complication it does not know, an intent or a parameter it does not have, a value an\n"
    "           intent's parameter cannot take), from its store as it is, writing nothing: status 0 when\n"
    "           it would run\n"
    "commands:\n"
    "  sync     set up the link, ask the phone for its data, send the finished sessions, print the store\n"
    "  show     print the store\n"
    "  finish --tag ID --progress SECONDS [--goal SECONDS] [--type pomodoro|countdown|addTime]\n"
    "           a focus session finished now; sent to the phone when it can be reached\n"
    "  focus TAG pomodoro|countdown|addTime SECONDS [--background]\n"
    "           runs a focus session for SECONDS of the watch's own (virtual) clock, stops it and sends\n"
    "           what it keeps to the phone; --background puts the app behind, where only the workout\n"
    "           keep-alive lets it count\n"
    "  screens TAG row|countdown SECONDS\n"
    "           runs a focus through the focus screens on the watch's own (virtual) clock: row taps the tag's\n"
    "           row on the focus page; countdown opens its timer picker and starts the countdown set-up, which\n"
    "           sends the tag's new mode to the phone; after SECONDS the finish button ends it, and the\n"
    "           store is printed once the phone's data has come back with the session in it\n"
    "  render PAGE|all [--size small|large] [--dimmed] [--system 9|10] [--out DIR] [--tree]\n"
    "           draws a screen-time page, editor or control from the store, or a focus screen from its\n"
    "           fixture, to PNG and prints its path (pages: detail.FIGURE, tab.FIGURE, goal.FIGURE,\n"
    "           control.NAME, focus/SCREEN such as focus/tab or focus/running.0; `render --list` names them)\n"
    "           (screen-time screens by their place in the navigation: screentime/list, screentime/tab.0 … tab.3)\n"
    "  launch complication IDENTIFIER\n"
    "           the app launched from a complication of the watch face (the face holds the fixed kinds and\n"
    "           one per stored tag, \"startFocusForTag\" + its id); prints the page shown and what started\n"
    "  launch activity TYPE [TAG]\n"
    "           the app continuing an intent's activity: StartToFocusIntent (TAG: the tag's id, else none),\n"
    "           ScreenTimeOfDaysConfigurationIntent (TAG: the figure of its first chart item),\n"
    "           ViewScreenTimeWidgetIntent, or any other type (which does nothing)\n"
    "  complications [--at UNIX-SECONDS] [--out DIR]\n"
    "           draws every complication in every family from the store to PNG (JSON of each template\n"
    "           beside it) as of one moment (default now) and prints the paths; the focus ones again\n"
    "           while a session on the first tag runs, is paused and is in its break at that moment\n"
    "  notify daily|weekly [--size small|large] [--out DIR]\n"
    "           waits for the insight the phone shares with the watch, shows it through its notification\n"
    "           controller, draws the long look to PNG and prints its path and texts\n"
    "  intent NAME [PARAM=VALUE ...]\n"
    "           an intent handed to the watch's intents extension (Eskarrow), which names the handler it\n"
    "           routes it to: options, resolutions, the response and its user activity, as `dorvane intent`\n"
    "           prints them for the phone's extensions (StartToFocusIntent, ScreenTimeOfDaysConfigurationIntent)\n"
    "for tests: DORVANE_WATCH_LINK_FAULT=drop|fail|unanswered acts on the first send;\n"
    "           DORVANE_WATCH_REPLY_TIMEOUT=SECONDS is how long a send waits for its reply (30);\n"
    "           DORVANE_WATCH_WORKOUT_FAULT=create makes the workout keep-alive fail to start\n";

// Real-time bound on waiting for the phone: the link's own events end the wait, so the
// bound is only reached when the phone never answers (a loaded machine's phone can
// take well over 20 s to answer under the sanitizers).
constexpr double kPhoneWaitSeconds = 60;

std::string when(platform::Date date) {
    platform::DateFormatter formatter;
    return formatter.string(date, "yyyy-MM-dd HH:mm");
}

std::string seconds(std::optional<double> value) {
    return value ? compactDurationText(*value, "0s") : "-";
}

void printStore(WatchDatabase& db, std::ostream& out) {
    auto& settings = db.settings();
    out << "watch store at " << platform::Container::root().string() << "\n";
    out << "  settings: weeks start on " << (db.weekStartsFromMonday() ? "Monday" : "Sunday") << ", "
        << (db.using24HoursFormat() ? "24-hour" : "12-hour") << " clock\n";
    out << "  goals: screen time " << seconds(db.screenTimeGoal())
        << (settings.dynamicScreenTimeGoal.wrappedValue() ? " (dynamic)" : "") << ", pickups " << db.pickupGoal()
        << (settings.dynamicPickupGoal.wrappedValue() ? " (dynamic)" : "") << ", sleep " << seconds(db.sleepTimeGoal())
        << "\n";
    auto stamp = db.screenTime().dataTimestamp.wrappedValue();
    out << "  screen-time stamp: " << (stamp ? std::to_string(static_cast<long long>(*stamp)) : "none") << "\n";
    ScreenTimeData today = db.screenTimeOfToday();
    out << "  today (" << when(today.startOfDay) << "): screen time " << seconds(today.screenTime) << ", pickups "
        << (today.pickupTimes ? std::to_string(*today.pickupTimes) : "-") << ", sleep " << seconds(today.sleepTime)
        << "\n";
    out << "  this week: " << db.screenTimeOfWeek().size() << " days\n";
    out << "  tags:\n";
    for (const auto& tag : db.focusTags()) {
        out << "    " << platform::printable(tag.tagID) << " \"" << platform::printable(tag.title) << "\""
            << (tag.isDefault ? " (default)" : "") << " " << tag.focusType().abstractType().rawValue() << " goal "
            << seconds(tag.focusGoal()) << ", today " << seconds(tag.todayFocusTime) << "\n";
    }
    if (auto recent = db.recentFocus())
        out << "  recent focus: " << platform::printable(recent->id.value_or("-")) << " "
            << platform::printable(recent->tagID) << " " << seconds(recent->progress) << "\n";
    else
        out << "  recent focus: none\n";
    out << "  focus sessions this week: " << db.weekFocuses().size() << "\n";
    auto waiting = db.focus().focusesWatingForSync.wrappedValue();
    out << "  waiting for the phone: " << waiting.size();
    for (const auto& focus : waiting) out << " " << platform::printable(focus.id.value_or("-"));
    out << "\n";
}

bool startLink(WatchDatabase& db) {
    db.setupSession();
    platform::RunLoop::main().runUntil([&] { return db.linkActivity().activations > 0; }, kPhoneWaitSeconds);
    return db.session().activationState() == platform::WCSessionActivationState::activated;
}

std::optional<double> number(const std::string& text) {
    try {
        std::size_t used = 0;
        double value = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A session runs under a tag the watch knows: the default one or one the phone sent.
bool knowsTag(const std::vector<WatchFocusTag>& tags, const std::string& tagID) {
    return tagID == WatchFocusTag::noTag().tagID ||
           std::any_of(tags.begin(), tags.end(), [&](const WatchFocusTag& tag) { return tag.tagID == tagID; });
}

int runSync(WatchDatabase& db, std::ostream& out) {
    if (!startLink(db)) {
        out << "watch: the link did not start\n";
        return 1;
    }
    if (!db.session().isReachable()) {
        out << "watch: the phone is not reachable\n";
    } else {
        const bool queued = !db.focus().focusesWatingForSync.wrappedValue().empty();
        db.sendNeedsRefreshMessage();
        db.syncWatchFocusesIfExist();
        // The refresh answers, and with sessions queued the sync reply and its refresh.
        const std::uint64_t expected = queued ? 2 : 1;
        bool done = platform::RunLoop::main().runUntil(
            [&] {
                auto activity = db.linkActivity();
                return activity.dictionariesApplied >= expected && (!queued || activity.syncReplies > 0);
            },
            kPhoneWaitSeconds);
        if (!done) out << "watch: the phone did not answer in time\n";
        auto activity = db.linkActivity();
        out << "watch: " << activity.messagesSent << " messages sent, " << activity.syncReplies << " sync replies, "
            << activity.dictionariesApplied << " phone dictionaries applied\n";
    }
    printStore(db, out);
    return 0;
}

int runFinish(WatchDatabase& db, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::string> tag;
    std::optional<double> progress, goal = 0.0;
    std::optional<AbstractFocusType> type = AbstractFocusType::countdown;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--tag")
            tag = args[i + 1];
        else if (args[i] == "--progress")
            progress = number(args[i + 1]);
        else if (args[i] == "--goal")
            goal = number(args[i + 1]);
        else if (args[i] == "--type")
            type = AbstractFocusType::fromRawValue(args[i + 1]);
        else {
            err << "dorvane-watch: unknown option " << args[i] << "\n" << kUsage;
            return 2;
        }
    }
    if (args.size() % 2 != 0 || !tag || tag->empty() || !progress || !goal || !type) {
        err << "dorvane-watch: finish needs --tag ID and --progress SECONDS (numbers at least 0, a known --type)\n"
            << kUsage;
        return 2;
    }
    const platform::Date end = platform::Date::now();
    WatchFocus focus(std::nullopt, *tag, type, platform::Date(end.timeIntervalSinceReferenceDate() - *progress), end,
                     *progress, *goal, platform::WatchDevice::current().name());
    if (!startLink(db)) {
        err << "dorvane-watch: finish: the link did not start; nothing was kept\n";
        return 1;
    }
    const bool reachable = db.session().isReachable();
    if (!db.handleWatchFocus(focus)) {
        err << "dorvane-watch: finish: the session could not be kept in the watch store\n";
        return 1;
    }
    if (reachable) {
        const auto applied = db.linkActivity().dictionariesApplied;
        platform::RunLoop::main().runUntil(
            [&] { return db.linkActivity().syncReplies > 0 || db.linkActivity().sendErrors > 0; }, kPhoneWaitSeconds);
        // The reply asks for the phone's data again; it comes before the watch goes.
        if (db.linkActivity().syncReplies > 0)
            platform::RunLoop::main().runUntil(
                [&] {
                    return db.linkActivity().dictionariesApplied > applied || db.linkActivity().sendErrors > 0;
                },
                kPhoneWaitSeconds);
    }
    out << "watch: finished " << platform::printable(*focus.id) << " (" << platform::printable(*tag) << ", "
        << seconds(*progress) << ")" << (reachable ? "" : ", the phone is not reachable") << "\n";
    printStore(db, out);
    return 0;
}

int runFocus(WatchDatabase& db, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool background = args.size() == 4 && args[3] == "--background";
    std::optional<AbstractFocusType> mode = args.size() >= 2 ? AbstractFocusType::fromRawValue(args[1]) : std::nullopt;
    std::optional<double> length;
    if (args.size() >= 3) length = number(args[2]);
    if ((args.size() != 3 && !background) || args[0].empty() || !mode || !length) {
        err << "dorvane-watch: focus needs TAG, a MODE (pomodoro, countdown or addTime) and SECONDS (a number at "
               "least 0)\n"
            << kUsage;
        return 2;
    }
    const std::string tagID = args[0];
    if (!startLink(db)) {
        err << "dorvane-watch: focus: the link did not start\n";
        return 1;
    }
    const bool reachable = db.session().isReachable();
    // The phone's data came after `applied` dictionaries, or a send failed after `errors`.
    auto settled = [&](std::uint64_t applied, std::uint64_t errors) {
        auto activity = db.linkActivity();
        return activity.dictionariesApplied > applied || activity.sendErrors > errors;
    };
    if (reachable) {
        // The phone's tags first, so the session runs with the tag's own settings.
        db.sendNeedsRefreshMessage();
        platform::RunLoop::main().runUntil([&] { return settled(0, 0); }, kPhoneWaitSeconds);
    }
    // Nothing runs under a tag that neither the watch nor the phone has: the phone would
    // refuse the session.
    if (!knowsTag(db.focusTags(), tagID)) {
        err << "dorvane-watch: focus: no tag \"" << platform::printable(tagID) << "\" on the watch"
            << (reachable ? " or the phone" : " (the phone is not reachable)") << "\n";
        return 1;
    }
    // The tag's stored mode when it is of the kind asked for, else that kind's default.
    FocusType type = *mode == AbstractFocusType::pomodoro    ? FocusType::defaultPomodoro()
                     : *mode == AbstractFocusType::countdown ? FocusType::defaultCountdown()
                                                             : FocusType::addTime();
    for (const auto& tag : db.focusTags()) {
        if (tag.tagID == tagID && tag.focusType().abstractType() == *mode) type = tag.focusType();
    }
    if (const char* fault = std::getenv("DORVANE_WATCH_WORKOUT_FAULT"); fault && std::string(fault) == "create")
        platform::WorkoutSession::failNextCreation();

    // The session runs on the watch's own clock, which the host moves.
    platform::Clock::useVirtual(platform::Date::now());
    auto session = FocusSession::make();
    std::optional<WatchFocus> record;
    session->sessionDidEnd = [&](const std::optional<WatchFocus>& ended) { record = ended; };
    session->start(tagID, type);
    auto& application = platform::WatchApplication::shared();
    if (background) application.setApplicationState(platform::WatchApplication::State::background);
    application.run(*length);
    // The user brings the app to the front to stop it.
    application.setApplicationState(platform::WatchApplication::State::active);
    const auto applied = db.linkActivity().dictionariesApplied;
    const auto errors = db.linkActivity().sendErrors;
    session->stop();

    out << "watch: focus on " << platform::printable(tagID) << " (" << type.debugDescription() << ") for "
        << seconds(*length) << (background ? " in the background" : "")
        << (session->workoutSession() ? "" : " without the keep-alive") << "\n";
    if (!record) {
        out << "watch: not kept (" << seconds(session->timer() ? session->timer()->progress() : 0)
            << " counted, 30s or less)\n";
    } else {
        out << "watch: kept " << platform::printable(*record->id) << ": " << seconds(record->progress) << " of "
            << seconds(record->goal) << " on \"" << platform::printable(record->deviceName.value_or("")) << "\"\n";
        if (reachable) {
            platform::RunLoop::main().runUntil(
                [&] { return db.linkActivity().syncReplies > 0 || db.linkActivity().sendErrors > errors; },
                kPhoneWaitSeconds);
            // The reply asks the phone for its data again, which then holds the session:
            // the store printed below is the one the watch keeps.
            if (db.linkActivity().syncReplies > 0)
                platform::RunLoop::main().runUntil([&] { return settled(applied, errors); }, kPhoneWaitSeconds);
        }
    }
    int status = 0;
    if (!reachable) {
        out << "watch: the phone is not reachable\n";
    } else if (db.linkActivity().sendErrors > 0) {
        out << "watch: a message to the phone failed\n";
        status = 1;
    } else if (record && db.linkActivity().dictionariesApplied <= applied) {
        out << "watch: the phone did not answer in time\n";
        status = 1;
    }
    printStore(db, out);
    return status;
}

int runScreens(WatchDatabase& db, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<double> length = args.size() == 3 ? number(args[2]) : std::nullopt;
    if (args.size() != 3 || args[0].empty() || (args[1] != "row" && args[1] != "countdown") || !length) {
        err << "dorvane-watch: screens needs TAG, row or countdown, and SECONDS (a number at least 0)\n" << kUsage;
        return 2;
    }
    const std::string tagID = args[0];
    if (!startLink(db)) {
        err << "dorvane-watch: screens: the link did not start\n";
        return 1;
    }
    const bool reachable = db.session().isReachable();
    if (reachable) {
        db.sendNeedsRefreshMessage();
        platform::RunLoop::main().runUntil([&] { return db.linkActivity().dictionariesApplied > 0; },
                                           kPhoneWaitSeconds);
    }
    platform::Clock::useVirtual(platform::Date::now());
    FocusNavigation navigation{std::make_shared<FocusContext>(), std::make_shared<FocusTagListViewModel>(), {}};
    WatchRenderOptions options;
    platform::ViewHost host([navigation] { return FocusTabView{navigation}.view(); }, watchCanvas(options),
                            watchEnvironment(options));
    host.update();
    host.swipe(1);  // from this week to the tag list
    const bool row = args[1] == "row";
    if (!host.tap((row ? "tag.row." : "tag.more.") + tagID)) {
        err << "dorvane-watch: screens: no tag " << platform::printable(tagID) << " in the focus page's list"
            << (reachable && db.linkActivity().dictionariesApplied == 0 ? " (the phone did not answer in time)" : "")
            << "\n";
        return 1;
    }
    if (!row) {
        const auto applied = db.linkActivity().dictionariesApplied;
        if (!host.tap("timer.countdown") || !host.tap("countdown.start")) {
            err << "dorvane-watch: screens: the countdown set-up did not start\n";
            return 1;
        }
        out << "watch: countdown started: " << navigation.context->focusType.debugDescription() << "\n";
        // The phone answers the tag's new mode with fresh data.
        if (reachable)
            platform::RunLoop::main().runUntil([&] { return db.linkActivity().dictionariesApplied > applied; },
                                               kPhoneWaitSeconds);
    }
    out << "watch: focusing on " << platform::printable(navigation.context->tag.tagID) << " ("
        << navigation.context->focusType.debugDescription() << ")\n";
    platform::WatchApplication::shared().run(*length);
    const auto replies = db.linkActivity().syncReplies;
    host.swipe(-1);  // to the actions page
    if (!host.tap("action.stop")) {
        err << "dorvane-watch: screens: no finish button\n";
        return 1;
    }
    if (const auto* shown =
            platform::query::findOne(host.screen(), platform::query::identifier("completion.progress"))) {
        out << "watch: completion shows " << platform::printable(platform::query::shownText(*shown)) << "\n";
        if (reachable) {
            const auto applied = db.linkActivity().dictionariesApplied;
            platform::RunLoop::main().runUntil(
                [&] { return db.linkActivity().syncReplies > replies || db.linkActivity().sendErrors > 0; },
                kPhoneWaitSeconds);
            // After the reply the watch asks for the phone's data again, which then holds the
            // session: the store printed below is the one the watch keeps.
            if (db.linkActivity().syncReplies > replies)
                platform::RunLoop::main().runUntil([&] { return db.linkActivity().dictionariesApplied > applied; },
                                                   kPhoneWaitSeconds);
        }
    } else {
        out << "watch: not kept, the focus navigation closed\n";
    }
    out << "watch: focusing " << (navigation.context->isFocusing ? "yes" : "no") << "\n";
    if (!reachable) out << "watch: the phone is not reachable\n";
    printStore(db, out);
    return 0;
}

int runRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && args[0] == "--list") {
        for (const auto& name : watchPageNames()) out << name << "\n";
        for (const auto& name : screenTimeScreenNames()) out << name << "\n";
        return 0;
    }
    if (args.empty()) {
        err << "dorvane-watch: render needs a page name or all\n" << kUsage;
        return 2;
    }
    WatchRenderOptions options;
    std::filesystem::path folder = platform::Container::root() / "Renders";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        bool hasValue = i + 1 < args.size();
        if (option == "--dimmed") {
            options.dimmed = true;
        } else if (option == "--tree") {
            options.tree = true;
        } else if (option == "--size" && hasValue && (args[i + 1] == "small" || args[i + 1] == "large")) {
            options.large = args[++i] == "large";
        } else if (option == "--system" && hasValue && (args[i + 1] == "9" || args[i + 1] == "10")) {
            options.system = std::stoi(args[++i]);
        } else if (option == "--out" && hasValue && !args[i + 1].empty()) {
            folder = args[++i];
        } else {
            err << "dorvane-watch: render: bad option " << option << "\n" << kUsage;
            return 2;
        }
    }
    std::vector<std::string> pages = args[0] == "all" ? watchPageNames() : std::vector<std::string>{args[0]};
    if (args[0] == "all")
        for (const auto& name : screenTimeScreenNames()) pages.push_back(name);
    platform::SystemInfo::setSystem("watchOS", platform::OperatingSystemVersion{options.system, 0, 0});
    // A running focus screen is drawn after its session has run a while on the watch's own clock.
    if (std::any_of(pages.begin(), pages.end(), [](const std::string& page) { return isFocusPageName(page); }))
        platform::Clock::useVirtual(platform::Date::now());
    for (const auto& page : pages)
        out << (isScreenTimeScreen(page) ? renderScreenTimeScreen(page, options, folder)
                                         : renderWatchPage(page, options, folder))
                   .string()
            << "\n";
    return 0;
}

// The complications on the watch face: the fixed kinds and one per stored tag but
// the default, as the complication data source offers them.
std::vector<platform::Complication> faceComplications(const std::vector<WatchFocusTag>& tags) {
    std::vector<platform::Complication> face;
    for (const char* kind : {"screenTime", "pickups", "sleepTime", "startFocus", "recentFocus"})
        face.push_back({kind, "graphicCorner", {}});
    for (const auto& tag : tags)
        if (!tag.isDefault) face.push_back({"startFocusForTag" + tag.tagID, "graphicCorner", {{"tagID", tag.tagID}}});
    return face;
}

// The app launched by the system from a complication or an intent's activity, run
// until the delayed start has had its time, then what the person would see.
int runLaunch(WatchDatabase& db, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool complication = args.size() == 2 && args[0] == "complication" && !args[1].empty();
    const bool activity = (args.size() == 2 || args.size() == 3) && args[0] == "activity" && !args[1].empty();
    if (!complication && !activity) {
        err << "dorvane-watch: launch needs complication IDENTIFIER or activity TYPE [TAG]\n" << kUsage;
        return 2;
    }
    platform::ComplicationServer::sharedInstance().setActiveComplications(faceComplications(db.focusTags()));
    registerWatchExtensionClasses();
    WatchRenderOptions options;
    platform::ExtensionHost host(watchExtensionConfiguration(), watchCanvas(options), watchEnvironment(options));
    if (complication) {
        host.launchFromComplication(args[1]);
    } else {
        const std::string& type = args[1];
        std::optional<std::string> argument = args.size() == 3 ? std::optional<std::string>(args[2]) : std::nullopt;
        std::optional<platform::INInteraction> interaction;
        if (type == "StartToFocusIntent") {
            StartToFocusIntent intent;
            if (argument) {
                std::string title = *argument;
                for (const auto& tag : db.focusTags())
                    if (tag.tagID == *argument) title = tag.title;
                intent.setTag(IntentTag(*argument, title));
            }
            interaction.emplace(intent, nullptr);
        } else if (type == "ScreenTimeOfDaysConfigurationIntent" && argument) {
            ScreenTimeOfDaysConfigurationIntent intent;
            ScreenTimeWidgetDataType figure(*argument, *argument);
            intent.setChartItems(
                std::vector<ScreenTimeWidgetDataTypeWithDateRange>{figure.withDateRange(DateRange::weekly)});
            interaction.emplace(intent, nullptr);
        }
        host.continueUserActivity(platform::UserActivity(type), interaction);
    }
    // The router's start runs 0.1 s later on the main queue; then the screen settles.
    platform::RunLoop::main().runFor(0.2);
    host.interface().update();
    auto router = ContentViewRouter::shared();
    out << "watch: calls:";
    for (const auto& call : host.calls()) out << " " << platform::printable(call) << ";";
    out << "\n";
    out << "watch: page " << (router->page() == ContentViewRouter::screenTimePage ? "screen time" : "focus") << "\n";
    if (auto figure = router->navigator->pushScreenTimeProperty())
        out << "watch: screen-time detail at " << platform::printable(figure->id()) << " ("
            << host.interface().navigationDepth() << " pushed)\n";
    if (auto waiting = router->tagIdWatingToStart())
        out << "watch: tag waiting to start: " << platform::printable(*waiting) << "\n";
    if (router->focusViewModel->startFocus)
        out << "watch: focus starts: " << platform::printable(router->focusContext->tag.tagID) << " \""
            << platform::printable(router->focusContext->tag.title) << "\" ("
            << router->focusContext->focusType.debugDescription() << ")\n";
    else
        out << "watch: no focus started\n";
    return 0;
}

int runComplications(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::filesystem::path folder = platform::Container::root() / "Renders" / "Complications";
    platform::Date moment = platform::Date::now();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--out" && hasValue && !args[i + 1].empty()) {
            folder = args[++i];
        } else if (args[i] == "--at" && hasValue) {
            auto seconds = number(args[++i]);
            if (!seconds || *seconds > 1e11) {
                err << "dorvane-watch: complications: --at needs seconds since 1970 (a number from 0)\n" << kUsage;
                return 2;
            }
            moment = platform::Date::fromUnix(*seconds);
        } else {
            err << "dorvane-watch: complications: bad option " << args[i] << "\n" << kUsage;
            return 2;
        }
    }
    // The sessions drawn run on the watch's own clock, which ends at the moment.
    auto clock = platform::Clock::useVirtual(moment);
    for (const auto& picture : renderComplicationGallery(folder, *clock)) {
        if (picture.png)
            out << picture.png->string() << "\n";
        else
            out << picture.name << ": no template in this family\n";
    }
    return 0;
}

int runNotify(WatchDatabase& db, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool daily = !args.empty() && args[0] == "daily";
    const bool weekly = !args.empty() && args[0] == "weekly";
    WatchRenderOptions options;
    std::filesystem::path folder = platform::Container::root() / "Renders";
    bool good = daily || weekly;
    for (std::size_t i = 1; good && i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            good = false;
        else if (args[i] == "--size" && (args[i + 1] == "small" || args[i + 1] == "large"))
            options.large = args[i + 1] == "large";
        else if (args[i] == "--out" && !args[i + 1].empty())
            folder = args[i + 1];
        else
            good = false;
    }
    if (!good) {
        err << "dorvane-watch: notify needs daily or weekly, then --size small|large and --out DIR at most\n"
            << kUsage;
        return 2;
    }
    const std::string identifier =
        daily ? NotificationController::dailyInsightIdentifier() : NotificationController::weeklyInsightIdentifier();

    // As the system does on the watch: the bundle's controller for the category, and
    // what the phone shares delivered to the watch's centre, which shows it through it.
    auto& center = platform::UNUserNotificationCenter::current();
    center.setDelegate(&WatchNotificationCenter::shared());  // as the extension delegate does at launch
    auto& controllers = platform::NotificationControllerHost::shared();
    NotificationController::registerWith(controllers);
    controllers.setApplicationName("Dorvane");
    controllers.observe(center);
    platform::NotificationForwarding::receiveFromPhone(db.session(), center);
    if (!startLink(db)) {
        out << "watch: the link did not start\n";
        return 1;
    }
    if (db.session().isReachable()) {
        // The phone's settings first: the chart draws the screen-time limit.
        db.sendNeedsRefreshMessage();
        platform::RunLoop::main().runUntil([&] { return db.linkActivity().dictionariesApplied > 0; },
                                           kPhoneWaitSeconds);
    }
    const bool shown = platform::RunLoop::main().runUntil(
        [&] { return controllers.current() && controllers.current()->notification.request.identifier == identifier; },
        kPhoneWaitSeconds);
    if (!shown) {
        out << "watch: no " << args[0] << " insight arrived from the phone\n";
        return 1;
    }
    const auto look = *controllers.current();
    const auto& content = look.notification.request.content;
    out << "watch: notification " << platform::printable(look.notification.request.identifier) << " in \""
        << platform::printable(content.categoryIdentifier) << "\" shown by " << look.className << "\n";
    out << "  title: " << platform::printable(content.title) << "\n";
    out << "  body: " << platform::printable(content.body) << "\n";
    const auto environment = watchEnvironment(options);
    platform::ViewHost host([&] { return controllers.longLookView(look); }, watchCanvas(options), environment);
    out << "  long look:";
    bool empty = true;
    const auto* insight = dynamic_cast<const NotificationController*>(look.controller.get());
    const bool weeklyChart =
        insight && insight->notificationContent().kind == NotificationView::Content::Kind::weeklyInsight;
    for (const char* part : {"notification.title", "notification.yesterday", "notification.chart",
                             "notification.difference.text"}) {
        const auto* node = platform::query::findOne(host.screen(), platform::query::identifier(part));
        if (!node) continue;
        empty = false;
        if (std::string(part) == "notification.chart")
            out << "\n    chart of " << (weeklyChart ? insight->notificationContent().screenTimeDatas.size() : 0)
                << " days";
        else
            out << "\n    " << platform::printable(platform::query::shownText(*node));
    }
    out << (empty ? " (empty)\n" : "\n");
    platform::PrivateFiles::createFolders(folder);
    const auto file = folder / ("notification." + args[0] + (options.large ? "-large" : "-small") + ".png");
    if (!platform::PrivateFiles::prepareFile(file)) throw std::runtime_error("cannot write " + file.string());
    controllers.renderLongLook(look, watchCanvas(options).width, environment).writePNG(file);
    out << file.string() << "\n";
    return 0;
}

// The tags the watch has received from the phone, read without writing (no store is
// made); none when it has received none yet.
std::optional<std::vector<WatchFocusTag>> receivedTags() {
    WatchDatabase::FocusModule focus;
    const auto& preferences = focus.tags.userDefaults();
    std::error_code error;
    if (!preferences || !std::filesystem::is_regular_file(preferences->path(), error)) return std::nullopt;
    if (!preferences->object(focus.tags.key())) return std::nullopt;
    return focus.tags.wrappedValue();
}

struct Refusal {
    int status;
    std::string why;
};

// What the words ask of the watch's pages and store that it cannot do, found before
// the store, the link or a file is opened: a refused command leaves every file as it was.
std::optional<Refusal> refusalOf(const std::vector<std::string>& args) {
    const std::string& command = args[0];
    if (command == "render" && args[1] != "all" && args[1] != "--list") {
        auto known = watchPageNames();
        for (const auto& name : screenTimeScreenNames()) known.push_back(name);
        if (std::find(known.begin(), known.end(), args[1]) == known.end())
            return Refusal{2, "render: unknown page \"" + args[1] + "\" (see render --list)"};
    }
    if (command == "launch" && args[1] == "complication") {
        const auto face = faceComplications(receivedTags().value_or(std::vector<WatchFocusTag>{}));
        if (std::none_of(face.begin(), face.end(),
                         [&](const platform::Complication& shown) { return shown.identifier == args[2]; }))
            return Refusal{1, "launch: no complication \"" + args[2] + "\" on the watch face"};
    }
    std::optional<std::string> tag;
    if (command == "focus" || command == "screens") tag = args[1];
    if (command == "launch" && args[1] == "activity" && args[2] == "StartToFocusIntent" && args.size() == 4)
        tag = args[3];
    for (std::size_t i = 1; command == "finish" && i + 1 < args.size(); i += 2)
        if (args[i] == "--tag") tag = args[i + 1];
    if (tag) {
        // A focus started before the watch has any tag asks the phone for them first; a
        // session finished now, or a focus the app starts at launch, names a tag the watch has.
        const auto tags = receivedTags();
        const bool strict = tags || command == "finish" || command == "launch";
        if (strict && !knowsTag(tags.value_or(std::vector<WatchFocusTag>{}), *tag))
            return Refusal{1, command + ": the watch knows no tag \"" + *tag + "\" (a sync brings the phone's tags)"};
    }
    return std::nullopt;
}

void applyTestKnobs(platform::WCSession& session) {
    if (const char* fault = std::getenv("DORVANE_WATCH_LINK_FAULT")) {
        const std::string name = fault;
        if (name == "drop") session.injectSendFault(platform::WCSession::SendFault::drop);
        if (name == "fail") session.injectSendFault(platform::WCSession::SendFault::fail);
        if (name == "unanswered") session.injectSendFault(platform::WCSession::SendFault::unanswered);
    }
    if (const char* timeout = std::getenv("DORVANE_WATCH_REPLY_TIMEOUT")) {
        if (auto value = number(timeout)) session.setReplyTimeout(*value);
    }
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<std::string> home, pairing, now;
    bool check = false;
    auto option = [&] {
        if (args.empty()) return false;
        if (args[0] == "--check") return true;
        return args.size() >= 2 && (args[0] == "--home" || args[0] == "--pairing" || args[0] == "--now");
    };
    while (option()) {
        if (args[0] == "--check") {
            check = true;
            args.erase(args.begin());
            continue;
        }
        (args[0] == "--home" ? home : args[0] == "--pairing" ? pairing : now) = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty() || args[0] == "--help") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    std::optional<double> start;
    if (now) start = number(*now);
    if (now && (!start || *start > 1e11)) {
        std::cerr << "dorvane-watch: --now needs seconds since 1970 (a number from 0)\n" << kUsage;
        return 2;
    }
    if (auto problem = watcharguments::problem(args)) {
        std::cerr << "dorvane-watch: " << *problem << "\n" << kUsage;
        return 2;
    }
    try {
        if (start) platform::Clock::useVirtual(platform::Date::fromUnix(*start));
        if (home) platform::Container::setRoot(*home);
        const std::filesystem::path root = platform::Container::root();
        platform::Bundle::setMain(ostrevinBundle());
        if (auto refusal = refusalOf(args)) {
            std::cerr << "dorvane-watch: " << refusal->why << "\n";
            return refusal->status;
        }
        // An intent and its parameters are judged before the watch's store starts.
        if (args[0] == "intent") {
            const std::vector<std::string> words(args.begin() + 1, args.end());
            if (int status = watchhost::checkWatchIntentCommand(words, std::cerr); status != 0) return status;
        }
        if (check) return 0;
        platform::WCSession::configureDefault(platform::WCSession::Role::watch, pairing
                                                                                    ? std::filesystem::path(*pairing)
                                                                                    : root / "System" / "WatchLink");
        platform::RunLoop::markMainThread();
        WatchDatabase& db = WatchDatabase::shared();
        applyTestKnobs(db.session());
        if (args[0] == "sync" && args.size() == 1) return runSync(db, std::cout);
        if (args[0] == "show" && args.size() == 1) {
            printStore(db, std::cout);
            return 0;
        }
        if (args[0] == "launch")
            return runLaunch(db, std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
        if (args[0] == "render")
            return runRender(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
        if (args[0] == "complications")
            return runComplications(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
        if (args[0] == "focus")
            return runFocus(db, std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
        if (args[0] == "screens")
            return runScreens(db, std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
        if (args[0] == "notify")
            return runNotify(db, std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
        if (args[0] == "intent")
            return watchhost::runWatchIntentCommand(std::vector<std::string>(args.begin() + 1, args.end()), std::cout,
                                                    std::cerr);
        if (args[0] == "finish")
            return runFinish(db, std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "dorvane-watch: " << platform::printable(error.what()) << "\n";
        return 1;
    }
    std::cerr << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // A watch host ends with the process that started it (the phone): it never runs on
    // alone, holding the link's folder and the processor, after its phone was killed.
    const pid_t parent = ::getppid();
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent) return 1;
    int status = run(argc, argv);
    // No thread may run while static objects (bundles, the clock, the logs) are
    // destroyed: the link stops, then what the queues hold runs to its end.
    platform::ProcessExit::finish();
    return status;
}
