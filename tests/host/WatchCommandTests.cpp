// The watch link with the real programs: `dorvane watch …` plays the phone and
// starts `dorvane-watch`; each is its own process with its own clock and root.
#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <random>
#include <regex>

#include <nlohmann/json.hpp>

#include "HostProgram.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/watch/WCSession.hpp"
#include "support/TestSupport.hpp"

namespace {

using hosttest::ProgramRun;

// Fixture for tests that run both programs as separate processes. The phone program runs with
// root() as its home. The watch program runs with root()/Watch as its home and pairing() as its
// link folder, so a test can inspect or seed either side's files between runs.
class WatchCommandTest : public testsupport::PlatformTest {
protected:
    // Folder through which the two sides' sessions meet. Tests that open a platform::WCSession on
    // it here can play either end of the link themselves.
    std::filesystem::path pairing() { return root() / "System" / "WatchLink"; }
    // The watch program alone, as when the phone is away.
    ProgramRun watchAlone(const std::string& arguments, const std::string& prefix = "") {
        // The watch binary is looked up in the same directory as the phone binary, so both sides
        // come from one build.
        const std::string program = (std::filesystem::path(DORVANE_BINARY).parent_path() / "dorvane-watch").string();
        // The caller's prefix goes first so that any VAR=value words in it apply to the program.
        // TZ=UTC and LANG are fixed so that dates and texts print the same on every machine. The
        // paths are single-quoted so that spaces in root() survive the shell.
        std::string command = prefix + " TZ=UTC LANG=en_US.UTF-8 " + program + " --home '" +
                              (root() / "Watch").string() + "' --pairing '" + pairing().string() + "' " + arguments;
        // The result carries the exit status and the combined output that every assertion below
        // inspects.
        return hosttest::runCommand(command);
    }
    // Runs the phone program's "watch" command under root(). The header comment says that this
    // command starts the watch program itself.
    ProgramRun phone(const std::string& arguments, const std::string& prefix = "") {
        return hosttest::runProgram(prefix, root(), "watch " + arguments);
    }
    // Counts every match, including overlapping ones, because the search resumes one character
    // past each hit. For example, "aa" occurs twice in "aaa".
    static int count(const std::string& text, const std::string& needle) {
        int found = 0;
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++found;
        return found;
    }
};

// Both finishes run with no phone at all, so each one is queued in the watch's store. A later
// phone sync is expected to deliver them in a single message.
TEST_F(WatchCommandTest, SessionsFinishedWhileThePhoneWasAwayGoOutTogetherOnce) {
    auto first = watchAlone("finish --tag default --progress 120 --goal 120");
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("the phone is not reachable"), std::string::npos) << first.output;
    // This is a fresh process, so the count of 2 can only come from the first session having been
    // written to the watch's store.
    auto second = watchAlone("finish --tag default --progress 60");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("waiting for the phone: 2"), std::string::npos) << "the queue survives a restart";

    // The first sync with a phone present should empty the queue and report both sessions as newly
    // stored.
    auto sync = phone("sync");
    ASSERT_EQ(sync.status, 0) << sync.output;
    std::smatch match;
    // Group 1 is the message identifier, made of uppercase hex digits and hyphens. A 36-character
    // identifier is the 8-4-4-4-12 form, which has 32 hex digits and 4 hyphens.
    ASSERT_TRUE(
        std::regex_search(sync.output, match, std::regex("phone: sync ([0-9A-F-]+): 2 stored, 0 already stored")))
        << sync.output;
    EXPECT_EQ(match[1].str().size(), 36u);
    EXPECT_EQ(count(sync.output, "phone: sync "), 1) << "one message carried both";
    // Two refresh requests are expected: one at start-up and one after the phone's reply to the
    // sync.
    EXPECT_EQ(count(sync.output, "phone: refresh requested"), 2) << "the start's refresh and the one after the reply";
    EXPECT_NE(sync.output.find("waiting for the phone: 0"), std::string::npos) << sync.output;
    EXPECT_NE(sync.output.find("focus sessions this week: 2"), std::string::npos) << sync.output;
    EXPECT_NE(sync.output.find("recent focus: "), std::string::npos);
    EXPECT_NE(sync.output.find("default \"Focus\" (default)"), std::string::npos) << sync.output;
    EXPECT_NE(sync.output.find("goals: screen time 5h, pickups 60, sleep 8h"), std::string::npos) << sync.output;

    // A second sync finds nothing queued and the same store.
    auto again = phone("sync");
    // With nothing queued, no sync message is sent at all.
    EXPECT_EQ(count(again.output, "phone: sync "), 0) << again.output;
    // The weekly count stays at 2, showing that the earlier sync did not store anything twice.
    EXPECT_NE(again.output.find("focus sessions this week: 2"), std::string::npos) << again.output;
}

// Covers a sync retried after a lost reply. The phone must recognise a session it already has and
// not count it again.
TEST_F(WatchCommandTest, ASessionSentTwiceIsStoredOnce) {
    // The phone stores the session, but its reply never reaches the watch.
    auto lost = phone("finish --tag default --progress 90 --goal 60",
                      "DORVANE_WATCH_LINK_FAULT=unanswered DORVANE_WATCH_REPLY_TIMEOUT=0.2");
    // With the link set to "unanswered", the phone stores the session but the reply never arrives.
    // The 0.2 s reply timeout keeps the wait short, and the watch keeps the session queued.
    ASSERT_EQ(lost.status, 0) << lost.output;
    EXPECT_NE(lost.output.find("1 stored, 0 already stored"), std::string::npos) << lost.output;
    EXPECT_NE(lost.output.find("waiting for the phone: 1"), std::string::npos) << lost.output;

    // The next sync resends the queued session. The phone reports it as already stored, and only
    // then does the watch drop it from its queue.
    auto sync = phone("sync");
    EXPECT_NE(sync.output.find("0 stored, 1 already stored"), std::string::npos) << sync.output;
    EXPECT_NE(sync.output.find("waiting for the phone: 0"), std::string::npos) << sync.output;
    EXPECT_NE(sync.output.find("focus sessions this week: 1"), std::string::npos) << sync.output;
}

// This test process acts as the phone. It leaves a transfer in the pairing folder before any watch
// process exists, and the watch program picks it up when it is started afterwards.
TEST_F(WatchCommandTest, ATransferSentWhileTheWatchWasDownArrivesWhenItStarts) {
    // This process is the phone: it leaves a transfer while no watch runs.
    platform::WCSession session(platform::WCSession::Role::phone, pairing());
    // The session must be activated before a transfer can be queued. runUntil pumps the main run
    // loop until the state reads activated or the limit of 20 passes.
    session.activate();
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return session.activationState() == platform::WCSessionActivationState::activated; }, 20));
    // The two settings each show up in the watch's output. WeekStartsFromMonday set to false
    // prints "weeks start on Sunday", and PickupGoal 77 prints "pickups 77".
    ASSERT_TRUE(session.transferUserInfo(
        {{"settings", platform::PlistDictionary{{"Watch.Settings.PickupGoal", 77},
                                                {"Watch.Settings.WeekStartsFromMonday", false}}}}));
    auto run = watchAlone("sync");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("weeks start on Sunday"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("pickups 77"), std::string::npos) << run.output;
}

// Usage errors end with status 2. This separates them from failures while running, which these
// tests expect to end with status 1.
TEST_F(WatchCommandTest, BadInputFailsClearly) {
    // A finish without --progress is refused with a message that names both required options.
    auto missing = phone("finish --tag default");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("finish needs --tag ID and --progress SECONDS"), std::string::npos) << missing.output;
    // A negative progress value is refused the same way as a missing one.
    auto negative = phone("finish --tag default --progress -5");
    EXPECT_EQ(negative.status, 2);
    auto unknown = phone("dance");
    EXPECT_EQ(unknown.status, 2) << unknown.output;
    // The three values are a word, a negative number and one too large. The watch program refuses
    // each of them before doing anything else.
    for (const char* moment : {"soon", "-5", "1e12"}) {
        auto badMoment = watchAlone(std::string("--now ") + moment + " show");
        EXPECT_EQ(badMoment.status, 2) << moment;
        EXPECT_NE(badMoment.output.find("--now needs seconds since 1970"), std::string::npos) << badMoment.output;
    }
    // The phone program's help text must list the watch sync command.
    auto help = hosttest::runProgram("", root(), "--help");
    EXPECT_NE(help.output.find("watch sync"), std::string::npos);
}

}  // namespace

namespace {

// A session run on the watch host lands in the phone's store only when it is kept;
// in the background only the workout keep-alive lets it count.
TEST_F(WatchCommandTest, FocusSessionsOnTheWatchReachThePhonesStore) {
    // Each case is a command for the phone's "watch" subcommand, an optional environment prefix,
    // and whether the phone should end up storing the session.
    struct Case {
        const char* arguments;
        const char* prefix;
        bool stored;
    };
    // 40 seconds of addTime is kept and 20 is not. A background countdown counts only while the
    // workout keep-alive works; the "create" setting makes creating the workout fail, so that
    // session is not kept.
    const Case cases[] = {
        {"focus default addTime 40", "", true},
        {"focus default addTime 20", "", false},
        {"focus default countdown 45 --background", "", true},
        {"focus default countdown 45 --background", "DORVANE_WATCH_WORKOUT_FAULT=create", false},
    };
    // Counts the cases whose sessions the phone stored. After the loop it must equal the number of
    // cases marked true, which is 2.
    int storedSoFar = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        auto run = phone(c.arguments, c.prefix);
        EXPECT_EQ(run.status, 0) << run.output;
        std::smatch match;
        // Group 1 is the session identifier, group 2 the mode, group 3 the seconds done and group
        // 4 the goal.
        const bool stored = std::regex_search(
            run.output, match,
            std::regex("phone: stored ([0-9A-F-]+): tag default, (addTime|countdown), ([0-9.]+) s of ([0-9.]+) s, "
                       "from [0-9.]+ to [0-9.]+, on \"Apple Watch\""));
        EXPECT_EQ(stored, c.stored) << run.output;
        if (stored) {
            ++storedSoFar;
            // The watch must report keeping the same identifier that the phone stored, which ties
            // both lines to a single session.
            EXPECT_NE(run.output.find("watch: kept " + match[1].str()), std::string::npos) << run.output;
            // The expected seconds come from the case's own arguments. For example, "addTime 40"
            // gives "40" and "countdown 45 --background" gives "45".
            EXPECT_EQ(match[3].str(), std::string(c.arguments).find("40") != std::string::npos ? "40" : "45");
        } else {
            EXPECT_NE(run.output.find("watch: not kept"), std::string::npos) << run.output;
        }
    }
    // The watch program alone must show an empty queue. Kept sessions were delivered, and sessions
    // that were not kept were never queued.
    auto shown = watchAlone("show");
    EXPECT_NE(shown.output.find("waiting for the phone: 0"), std::string::npos) << shown.output;
    // "sprint" is not a focus mode, so the command is a usage error.
    auto bad = phone("focus default sprint 40");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("focus needs TAG"), std::string::npos) << bad.output;
    EXPECT_EQ(storedSoFar, 2);
}

// The watch's clock can start at a given moment, as the demo runs it: a session finished
// then is dated then.
TEST_F(WatchCommandTest, TheWatchsClockStartsAtTheMomentGiven) {
    // --now takes seconds since 1970. The watch stores seconds since 2001, so the end is
    // 1714588200 − 978307200 = 736281000. The start is 60 s earlier because --progress is 60.
    auto run = watchAlone("--now 1714588200 finish --tag default --progress 60");
    ASSERT_EQ(run.status, 0) << run.output;
    // Running the phone program with root()/Watch as its home reads the watch program's
    // preferences. The output is a JSON array of the sessions waiting for the phone.
    auto shown = hosttest::runProgram("", root() / "Watch",
                                      "defaults read app.dorvane.Ostrevin Watch.focus.focusesWatingForSync");
    ASSERT_EQ(shown.status, 0) << shown.output;
    auto waiting = nlohmann::json::parse(shown.output);
    ASSERT_EQ(waiting.size(), 1u) << shown.output;
    // 2024-05-01 18:30 UTC in seconds since 2001, and a minute before.
    EXPECT_EQ(waiting[0]["end"].get<double>(), 736281000.0) << shown.output;
    EXPECT_EQ(waiting[0]["start"].get<double>(), 736280940.0) << shown.output;
}

TEST_F(WatchCommandTest, AComplicationLaunchForATagStartsItsFocus) {
    // The watch knows a tag of its own (as from an earlier sync); the phone is away.
    auto stored = hosttest::runProgram("", root() / "Watch",
                                       "defaults write app.dorvane.Ostrevin Watch.focus.tags "
                                       "'[{\"tagID\": \"t1\", \"title\": \"Reading\", \"isDefault\": false}]'");
    ASSERT_EQ(stored.status, 0) << stored.output;
    // The complication identifier is "startFocusForTag" followed by a tag ID, here t1.
    auto launch = watchAlone("launch complication startFocusForTagt1");
    ASSERT_EQ(launch.status, 0) << launch.output;
    // The launch must run these delegate calls in this order: finish launching, then handle the
    // activity, then become active.
    EXPECT_NE(launch.output.find("calls: applicationDidFinishLaunching; handleUserActivity startFocusForTagt1; "
                                 "applicationDidBecomeActive;"),
              std::string::npos)
        << launch.output;
    EXPECT_NE(launch.output.find("page focus"), std::string::npos) << launch.output;
    EXPECT_NE(launch.output.find("focus starts: t1 \"Reading\""), std::string::npos) << launch.output;

    // The tag "gone" is not in the seeded list, so no such complication exists. This is a failure
    // at run time (status 1), not a usage error.
    auto gone = watchAlone("launch complication startFocusForTaggone");
    EXPECT_EQ(gone.status, 1) << gone.output;
    EXPECT_NE(gone.output.find("no complication \"startFocusForTaggone\" on the watch face"), std::string::npos)
        << gone.output;

    // The pickups complication opens the screen-time page instead of the focus page.
    auto pickups = watchAlone("launch complication pickups");
    EXPECT_NE(pickups.output.find("page screen time"), std::string::npos) << pickups.output;
    // A launch with no identifier is a usage error.
    auto bad = watchAlone("launch complication");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("launch needs complication IDENTIFIER"), std::string::npos) << bad.output;
}

TEST_F(WatchCommandTest, IntentActivitiesRouteThroughTheWatchHost) {
    // The watch knows the phone's default tag (as from an earlier sync).
    auto stored = hosttest::runProgram("", root() / "Watch",
                                       "defaults write app.dorvane.Ostrevin Watch.focus.tags "
                                       "'[{\"tagID\": \"default\", \"title\": \"Focus\", \"isDefault\": true}]'");
    ASSERT_EQ(stored.status, 0) << stored.output;
    auto start = watchAlone("launch activity StartToFocusIntent");
    ASSERT_EQ(start.status, 0) << start.output;
    EXPECT_NE(start.output.find("focus starts: default"), std::string::npos) << start.output;
    // The extra word after the intent name picks which screen-time detail is opened.
    auto sleep = watchAlone("launch activity ScreenTimeOfDaysConfigurationIntent sleepTime");
    ASSERT_EQ(sleep.status, 0) << sleep.output;
    EXPECT_NE(sleep.output.find("page screen time"), std::string::npos) << sleep.output;
    EXPECT_NE(sleep.output.find("screen-time detail at sleepTime"), std::string::npos) << sleep.output;
    // An unrecognised activity opens the focus page without starting anything.
    auto other = watchAlone("launch activity SomethingElse");
    EXPECT_NE(other.output.find("page focus"), std::string::npos) << other.output;
    EXPECT_NE(other.output.find("no focus started"), std::string::npos) << other.output;
}

}  // namespace

namespace {

// A focus run through the watch's screens: a tag row, or the tag's countdown set-up
// with syncing, on the watch host; the phone host stores the session, and the tag's
// new mode.
TEST_F(WatchCommandTest, AFocusThroughTheScreensReachesThePhone) {
    // Runs a focus through the watch's screens: tag "working", started from its row, for 40 s. Any
    // mode is accepted, because a row uses whatever mode the tag already has.
    auto row = phone("screens working row 40");
    ASSERT_EQ(row.status, 0) << row.output;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(row.output, match,
                                  std::regex("phone: stored ([0-9A-F-]+): tag working, (countdown|pomodoro|addTime), "
                                             "40 s of [0-9.]+ s")))
        << row.output;
    EXPECT_NE(row.output.find("watch: completion shows"), std::string::npos) << row.output;
    // A row start must not send a tag change. Only the countdown set-up below changes the tag's
    // mode.
    EXPECT_EQ(row.output.find("phone: tag working now"), std::string::npos) << "a row sends no tag change";

    // The countdown set-up sends the tag's new mode as JSON before the session itself is stored.
    auto countdown = phone("screens studying countdown 45");
    ASSERT_EQ(countdown.status, 0) << countdown.output;
    EXPECT_NE(countdown.output.find("phone: tag studying now {\"type\":\"countdown\""), std::string::npos)
        << countdown.output;
    EXPECT_TRUE(std::regex_search(countdown.output,
                                  std::regex("phone: stored [0-9A-F-]+: tag studying, countdown, 45 s of [0-9.]+ s")))
        << countdown.output;

    // A 20 s session is not kept. The navigation closes and the watch reports that it is no longer
    // focusing.
    auto shortOne = phone("screens working row 20");
    EXPECT_NE(shortOne.output.find("watch: not kept, the focus navigation closed"), std::string::npos)
        << shortOne.output;
    EXPECT_NE(shortOne.output.find("watch: focusing no"), std::string::npos) << shortOne.output;

    // An unknown tag fails while running (status 1), but an unknown mode is a usage error (status
    // 2).
    auto missing = phone("screens nobody row 40");
    EXPECT_EQ(missing.status, 1) << missing.output;
    auto bad = phone("screens working sprint 40");
    EXPECT_EQ(bad.status, 2) << bad.output;
}

}  // namespace

namespace {

// Every complication drawn by the watch host from the tags the phone sent, at one moment.
TEST_F(WatchCommandTest, ComplicationsDrawEveryKindInEveryFamilyFromTheStore) {
    // A sync first brings the phone's tags, including "working", into the watch's store. The
    // drawing below depends on them.
    auto sync = phone("sync");
    ASSERT_EQ(sync.status, 0) << sync.output;
    ASSERT_NE(sync.output.find("working \"Work\""), std::string::npos) << sync.output;
    const auto out = root() / "complications";
    // --at fixes the drawing moment, so the times and remaining durations in the texts are stable.
    auto drawn = phone("complications --at 1714554000 --out '" + out.string() + "'");
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    // Seven kinds (two tags besides the default) in twelve families, the recent focus in
    // two of them, and the two focus kinds of the first tag running, paused and in a break.
    EXPECT_EQ(count(drawn.output, ".png\n"), 7 * 12 - 10 + 3 * 2 * 12) << drawn.output;
    EXPECT_EQ(count(drawn.output, ": no template in this family\n"), 10);
    // Names follow identifier.family.state, with the state left out for the plain image.
    EXPECT_NE(drawn.output.find((out / "startFocusForTagworking.graphicRectangular.break.png").string()),
              std::string::npos);
    // Each image has a JSON file beside it. This reads the "shown" text of one slot and throws if
    // the slot is missing.
    auto shown = [&](const std::string& name, const std::string& slot) {
        std::ifstream in(out / (name + ".json"));
        return nlohmann::json::parse(in).at("texts").at(slot).at("shown").get<std::string>();
    };
    EXPECT_EQ(shown("startFocusForTagworking.graphicRectangular.running", "body1TextProvider"), "15:00 left");
    EXPECT_EQ(shown("startFocus.modularLarge.paused", "headerTextProvider"), "👨‍💻Paused");
    EXPECT_EQ(shown("startFocus.graphicCorner.break", "leadingTextProvider"), "1:00");
    EXPECT_EQ(shown("startFocus.modularLarge", "headerTextProvider"), "Start Focus");
    EXPECT_EQ(shown("pickups.graphicCircular", "centerTextProvider"), "0");

    // The watch host alone draws the same from its store; bad options fail clearly.
    auto alone = watchAlone("complications --out '" + (root() / "alone").string() + "'");
    EXPECT_EQ(alone.status, 0) << alone.output;
    EXPECT_TRUE(std::filesystem::exists(root() / "alone" / "startFocusForTagstudying.graphicCircular.png"));
    // --at takes seconds since 1970 the same way --now does, and a word is refused.
    auto bad = phone("complications --at soon");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("--at needs seconds since 1970"), std::string::npos) << bad.output;
    // An unknown option fails as a usage error.
    EXPECT_EQ(phone("complications --tree").status, 2);
    auto help = hosttest::runProgram("", root(), "--help");
    EXPECT_NE(help.output.find("watch complications"), std::string::npos);
}

}  // namespace

namespace {

// An insight the phone posts in the watch's category goes over the link to the
// watch host, which shows it through its notification controller and draws it.
TEST_F(WatchCommandTest, InsightsThePhonePostsShowThroughTheWatchsNotificationController) {
    // Folder the drawn notification images are written to.
    const auto looks = root() / "looks";
    auto daily = phone("notify daily --out '" + looks.string() + "'");
    ASSERT_EQ(daily.status, 0) << daily.output;
    std::smatch match;
    // Group 1 captures the notification identifier, which ends in the dailyInsight type.
    // "ShareWithWatch" is the category that sends it over the link.
    ASSERT_TRUE(std::regex_search(
        daily.output, match,
        std::regex("phone: posted (\\S+\\.UserNotification\\.NotificationType\\.dailyInsight) in \"ShareWithWatch\": "
                   "Daily Insight: Yesterday's screen time: 0s, no change from the day before")))
        << daily.output;
    // The watch side must name the same identifier and category and show it through its
    // notification controller. The block must be exact, from the title and body through to the
    // start of the long look.
    EXPECT_NE(daily.output.find("watch: notification " + match[1].str() +
                                " in \"ShareWithWatch\" shown by NotificationController\n  title: Daily Insight\n"
                                "  body: Yesterday's screen time: 0s, no change from the day before\n"
                                "  long look:\n    Daily Insight\n"),
              std::string::npos)
        << daily.output;
    EXPECT_NE(daily.output.find("    No change in screen time\n"), std::string::npos) << daily.output;
    // With no --size given, the daily image is drawn small. The file name records the kind and the
    // size.
    const auto dailyFile = looks / "notification.daily-small.png";
    EXPECT_NE(daily.output.find(dailyFile.string()), std::string::npos) << daily.output;
    auto dailyImage = platform::Image::fromPNGFile(dailyFile);
    ASSERT_TRUE(dailyImage) << dailyFile;
    // The small daily image and the large weekly image are checked for different pixel widths.
    EXPECT_EQ(dailyImage->pixelWidth(), 352);

    auto weekly = phone("notify weekly --size large --out '" + looks.string() + "'");
    ASSERT_EQ(weekly.status, 0) << weekly.output;
    EXPECT_NE(weekly.output.find("NotificationType.weeklyInsight in \"ShareWithWatch\" shown by NotificationController"),
              std::string::npos)
        << weekly.output;
    // The weekly long look adds a seven-day chart between its title and the change line.
    EXPECT_NE(weekly.output.find("    Weekly Insight\n    chart of 7 days\n    No change in screen time\n"),
              std::string::npos)
        << weekly.output;
    auto weeklyImage = platform::Image::fromPNGFile(looks / "notification.weekly-large.png");
    ASSERT_TRUE(weeklyImage);
    EXPECT_EQ(weeklyImage->pixelWidth(), 396);

    // Bad input fails before anything is posted.
    for (const char* bad : {"notify", "notify monthly", "notify daily --size huge", "notify weekly --out"}) {
        auto run = phone(bad);
        EXPECT_EQ(run.status, 2) << bad << "\n" << run.output;
        EXPECT_EQ(run.output.find("phone: posted"), std::string::npos) << bad;
        EXPECT_NE(run.output.find("notify needs daily or weekly"), std::string::npos) << run.output;
    }
    // The watch program alone also refuses a misspelled kind as a usage error.
    auto alone = watchAlone("notify dayly");
    EXPECT_EQ(alone.status, 2) << alone.output;
}

}  // namespace

namespace {

// The watch's intents extension answers the intents it routes, in the watch host, as the phone's
// extensions answer `dorvane intent`; the output says which extension and handler answered.
TEST_F(WatchCommandTest, IntentsReachTheWatchsIntentsExtension) {
    // Parameters are given as name=value. The output must name the handler that answered and the
    // container, which is the watch's home under root().
    auto start = phone("intent StartToFocusIntent tag=default duration=1500 focusType=2");
    ASSERT_EQ(start.status, 0) << start.output;
    EXPECT_NE(start.output.find("StartToFocusIntent -> StartToFocusIntentHandler (the Eskarrow extension, container " +
                                (root() / "Watch").string() + ")"),
              std::string::npos)
        << start.output;
    // The resolve step prints every parameter, starting with the tag.
    EXPECT_NE(start.output.find("resolve\n  tag: "), std::string::npos) << start.output;
    // The handle step answers with code 2, continueInApp. The phone then gets a user activity that
    // carries the requested duration.
    EXPECT_NE(start.output.find("handle: StartToFocusIntentResponse code 2 (continueInApp)"), std::string::npos)
        << start.output;
    EXPECT_NE(start.output.find("user activity: app.dorvane.startToFocus\n"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("  duration = 1500\n"), std::string::npos) << start.output;

    // Routed to the focus-widget handler, which adopts none of the screen-time protocol.
    auto screenTime = watchAlone("intent ScreenTimeOfDaysConfigurationIntent 'chartItems=[W]pickups'");
    ASSERT_EQ(screenTime.status, 0) << screenTime.output;
    EXPECT_NE(screenTime.output.find("ScreenTimeOfDaysConfigurationIntent -> ViewFocusWidgetIntentHandler (the "
                                     "Eskarrow extension"),
              std::string::npos)
        << screenTime.output;
    // The handler matches none of this intent's protocol, so the options come out empty and handle
    // has nothing to do.
    EXPECT_NE(screenTime.output.find("the handler adopts none of ScreenTimeOfDaysConfigurationIntent's protocol"),
              std::string::npos)
        << screenTime.output;
    EXPECT_NE(screenTime.output.find("options\n  chartItems: none\n  mainItems: none\n"), std::string::npos)
        << screenTime.output;
    EXPECT_NE(screenTime.output.find("handle: none (the intent only configures its widget)"), std::string::npos)
        << screenTime.output;

    // Each case gives a watch intent command, its expected exit status, and a phrase the output
    // must contain. An intent that is known but not routed fails while running (1). Unknown
    // intents, parameters or values, or a missing name, are usage errors (2).
    struct Case {
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"intent StopFocusingIntent", 1, "the Eskarrow extension stopped: StopFocusingIntent is not routed"},
        {"intent LSFocusSummaryConfigurationIntent", 2, "unknown intent"},
        {"intent StartToFocusIntent colour=red", 2, "has no parameter \"colour\""},
        {"intent StartToFocusIntent focusType=9", 2, "focusType takes a whole number from 0 to 3"},
        {"intent", 2, "usage: dorvane-watch intent NAME"},
    };
    for (const auto& c : cases) {
        auto run = watchAlone(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // The phone program's help text must list the intent command.
    EXPECT_NE(hosttest::runProgram("", root(), "--help").output.find("watch intent NAME"), std::string::npos);
}

// The watch's store file in the watch's root.
std::filesystem::path watchStoreFile(const std::filesystem::path& root) {
    // Location of the watch program's SQLite store under root()/Watch. Tests use it to damage or
    // replace the store.
    return root / "Watch" / "app.dorvane.Ostrevin" / "Library" / "Preferences" / "app.dorvane.Ostrevin.sqlite";
}

// A store file of random bytes goes aside and the session still reaches the phone;
// a store that cannot be written at all is a failure, never "finished".
TEST_F(WatchCommandTest, ADamagedWatchStoreRecovers) {
    // The parent folders are created first, so a store file can be put in place before either
    // program has run.
    const auto file = watchStoreFile(root());
    std::filesystem::create_directories(file.parent_path());
    {
        // A fixed seed makes the 8192 bytes of noise the same on every run. The inner scope closes
        // and flushes the file before the phone runs.
        std::mt19937 random(7);
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 8192; ++i) out.put(static_cast<char>(random()));
    }
    // The watch host finds the store unreadable, moves it aside as damaged-1, starts a new one,
    // and still hands the session to the phone.
    auto run = phone("finish --tag default --progress 60");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("moved aside"), std::string::npos) << run.output;
    EXPECT_TRUE(std::regex_search(run.output, std::regex("phone: stored [0-9A-F-]+: tag default"))) << run.output;
    EXPECT_NE(run.output.find("waiting for the phone: 0"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(file.parent_path() / "app.dorvane.Ostrevin.damaged-1.sqlite"));

    // A store that is no file at all cannot be set aside: nothing is reported kept.
    std::filesystem::remove(file);
    // A directory in the store's place fails the session (status 1), and the output must never say
    // it finished.
    std::filesystem::create_directories(file);
    auto unusable = watchAlone("finish --tag default --progress 60");
    EXPECT_EQ(unusable.status, 1) << unusable.output;
    EXPECT_NE(unusable.output.find("the session could not be kept"), std::string::npos) << unusable.output;
    EXPECT_EQ(unusable.output.find("watch: finished"), std::string::npos) << unusable.output;
}

// Words no command takes are refused before the phone's store, its link or a sync
// start; what needs the watch's store (a tag it knows) by the watch host.
TEST_F(WatchCommandTest, BadWordsAreRefusedBeforeAnythingStarts) {
    // A root that has never been used. If a bad word were handled too late, a pairing folder or a
    // .sqlite file would appear under it.
    const auto fresh = root() / "fresh";
    // 1e12, 1e300 and 1e308 are too large, row 100000 is too long, "sprint" is no mode, and "sync
    // now" and "dance" are not commands. All of them are usage errors.
    for (const char* words : {"focus default addTime 1e12", "finish --tag default --progress 1e300",
                              "finish --tag default --progress 60 --goal 1e308", "screens working row 100000",
                              "focus default sprint 40", "sync now", "dance"}) {
        SCOPED_TRACE(words);
        auto run = hosttest::runProgram("", fresh, std::string("watch ") + words);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("dorvane watch: "), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("phone:"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(fresh / "System" / "WatchLink"));
        // If nothing was created at all, the root folder itself may not exist. That is why the
        // scan runs only when it does.
        if (std::filesystem::exists(fresh)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh)) {
                EXPECT_NE(entry.path().extension(), ".sqlite") << entry.path();
            }
        }
    }
    // Whether a tag exists can only be checked against the watch's store. So the watch program
    // fails it while running (status 1), not as a usage error.
    auto unknown = watchAlone("finish --tag nobody --progress 60");
    EXPECT_EQ(unknown.status, 1) << unknown.output;
    EXPECT_NE(unknown.output.find("the watch knows no tag \"nobody\""), std::string::npos) << unknown.output;
    // The watch program refuses the oversized duration on its own too, as a usage error.
    auto alone = watchAlone("focus default addTime 1e12");
    EXPECT_EQ(alone.status, 2) << alone.output;
}

// A link that cannot start (a pairing folder open to others, another watch host
// running) fails the command.
TEST_F(WatchCommandTest, ALinkThatCannotStartFailsTheCommand) {
    // Mode 0755 lets group and others read the pairing folder. The link then refuses to start, and
    // each command fails with status 1.
    std::filesystem::create_directories(pairing());
    ::chmod(pairing().c_str(), 0755);
    for (const char* words : {"sync", "finish --tag default --progress 60", "focus default addTime 40"}) {
        auto run = watchAlone(words);
        EXPECT_EQ(run.status, 1) << words << "\n" << run.output;
        EXPECT_NE(run.output.find("open to other users"), std::string::npos) << run.output;
    }
    // "show" still works without a link, and the empty queue proves that the failed finish and
    // focus kept nothing.
    EXPECT_NE(watchAlone("show").output.find("waiting for the phone: 0"), std::string::npos) << "nothing was kept";

    ::chmod(pairing().c_str(), 0700);
    // With the folder at 0700 again, this test process takes the watch role. A second watch
    // program started on the same folder must refuse to run.
    platform::WCSession other(platform::WCSession::Role::watch, pairing());
    other.activate();
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] { return other.activationState() == platform::WCSessionActivationState::activated; }, 20));
    auto second = watchAlone("sync");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("another watch session is running"), std::string::npos) << second.output;
}

// A focus run prints the store after the phone's refreshed data came back with the
// session in it, and the phone's answer reaches the watch every time.
TEST_F(WatchCommandTest, AFocusRunWaitsForThePhonesAnswer) {
    // Each run adds one session to the same store. The printed count must reach 1, 2 and then 3,
    // which shows it was printed only after the phone's refreshed data included the new session.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        auto focus = phone("focus default addTime 40");
        EXPECT_EQ(focus.status, 0) << focus.output;
        EXPECT_NE(focus.output.find("focus sessions this week: " + std::to_string(run)), std::string::npos)
            << focus.output;
        EXPECT_EQ(focus.output.find("send failed"), std::string::npos) << focus.output;
    }
    // A message to the phone that fails fails the command.
    auto failed = phone("focus default addTime 40", "DORVANE_WATCH_LINK_FAULT=fail");
    EXPECT_EQ(failed.status, 1) << failed.output;
    EXPECT_NE(failed.output.find("watch: a message to the phone failed"), std::string::npos) << failed.output;
}

// Killed, the phone takes its watch host with it: the watch host does not wait out
// its phone's answers alone.
TEST_F(WatchCommandTest, AWatchHostEndsWithItsPhone) {
    // Pipe that collects the phone program's stdout and stderr, so the test can watch for the
    // watch host's set-up message.
    int output[2];
    ASSERT_EQ(::pipe(output), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, output[0]);
    // The watch's refresh request is dropped unsent: it waits for the phone's data.
    const std::string command = "exec env DORVANE_WATCH_LINK_FAULT=drop DORVANE_CLOUD='" + (root() / "cloud").string() +
                                "' TZ=UTC LANG=en_US.UTF-8 " + DORVANE_BINARY + " --home '" + root().string() +
                                "' watch sync";
    std::vector<std::string> words{"/bin/sh", "-c", command};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t phonePid = 0;
    // environ is passed on so the child keeps this process's environment, with the env words added
    // on top.
    ASSERT_EQ(::posix_spawn(&phonePid, "/bin/sh", &actions, nullptr, argv.data(), environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);

    // The watch host has set up its link once it says so.
    std::string seen;
    // Reads until the marker appears. Each wait is limited to 60 s, and a timeout or end of output
    // stops the loop so the assertion below can report what was seen.
    while (seen.find("setup session succeed") == std::string::npos) {
        pollfd ready{output[0], POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) break;
        char buffer[512];
        ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ASSERT_NE(seen.find("setup session succeed"), std::string::npos) << seen;
    // On Linux this /proc file lists the child PIDs of the phone's main thread. The first one is
    // taken as the watch host.
    std::ifstream children("/proc/" + std::to_string(phonePid) + "/task/" + std::to_string(phonePid) + "/children");
    pid_t watchPid = 0;
    children >> watchPid;
    ASSERT_GT(watchPid, 0);
    // A pidfd becomes readable once its process ends, and unlike a PID it cannot end up naming a
    // reused process.
    const int watchHandle = static_cast<int>(::syscall(SYS_pidfd_open, watchPid, 0));
    ASSERT_GE(watchHandle, 0);

    ::kill(phonePid, SIGKILL);
    // The phone is reaped after SIGKILL, so only the watch host's own ending is measured.
    int status = 0;
    ::waitpid(phonePid, &status, 0);
    pollfd ended{watchHandle, POLLIN, 0};
    // Waits up to 10 s for the watch host to end. If it has not, it is killed so that it does not
    // outlive the test.
    const bool gone = ::poll(&ended, 1, 10000) == 1;
    EXPECT_TRUE(gone) << "the watch host still runs 10 s after its phone was killed";
    if (!gone) ::kill(watchPid, SIGKILL);
    ::close(watchHandle);
    ::close(output[0]);
}

}  // namespace
