// The insight notifications on the watch: decoding a delivered notification into
// what the long look shows, the difference row, the laid-out texts and icon, the
// notification controller host that makes the controller by category, and the
// long look drawn to PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "WatchTestSupport.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/watch/NotificationControllerHost.hpp"
#include "watch/app/NotificationController.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/screentime/ScreenTimeChart.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::UNNotification;
using Kind = NotificationView::Content::Kind;

namespace {

class InsightNotificationTest : public watchtest::WatchTest {
protected:
    void TearDown() override {
        platform::NotificationControllerHost::shared().reset();
        platform::UNUserNotificationCenter::current().reset();
        WatchTest::TearDown();
    }
    static UNNotification notification(const std::string& identifier, PlistDictionary userInfo,
                                       const std::string& category = WatchDatabase::notificationCategory) {
        UNNotification n;
        n.date = watchtest::at(8, 0);
        n.request.identifier = identifier;
        n.request.content.title = "Insight";
        n.request.content.categoryIdentifier = category;
        n.request.content.userInfo = std::move(userInfo);
        return n;
    }
    static UNNotification daily(double yesterday, double before) {
        return notification(dorvane::NotificationController::dailyInsightIdentifier(),
                            WatchDatabase::dailyNotificationUserInfo(yesterday, before));
    }
    static UNNotification weekly(const std::vector<ScreenTimeData>& days, double difference) {
        return notification(dorvane::NotificationController::weeklyInsightIdentifier(),
                            WatchDatabase::weeklyNotificationInfo(days, difference));
    }
    // Last week, Monday 22 to Sunday 28 April 2024, with screen times.
    static std::vector<ScreenTimeData> lastWeek() {
        std::vector<ScreenTimeData> days;
        const double times[] = {5400, 7200, 3600, 9000, 4800, 10800, 6000};
        for (int k = 0; k < 7; ++k) {
            ScreenTimeData day(platform::Date::fromUnix(1713744000.0 + k * 86400.0));
            day.screenTime = times[k];
            day.pickupTimes = 40 + k;
            days.push_back(day);
        }
        return days;
    }

    // What the controller's body shows once laid out on the small watch.
    struct Shown {
        std::string title, yesterday, difference;
        std::optional<std::string> icon;  // the asset's name
        bool chart = false;
        bool empty = false;
    };
    static Shown show(const platform::NotificationController& controller) {
        platform::ViewHost host([&] { return controller.body(); }, watchCanvas({}), watchEnvironment({}));
        const auto& screen = host.screen();
        auto text = [&](const char* id) {
            const auto* node = platform::query::findOne(screen, platform::query::identifier(id));
            return node ? platform::query::shownText(*node) : std::string();
        };
        Shown shown;
        shown.title = text("notification.title");
        shown.yesterday = text("notification.yesterday");
        shown.difference = text("notification.difference.text");
        if (const auto* icon = platform::query::findOne(screen, platform::query::identifier("notification.difference.icon"))) {
            const auto* image = platform::query::findOne(*icon, [](const platform::ResolvedNode& node) {
                return std::holds_alternative<platform::nodes::ImageLeaf>(node.data);
            });
            if (image) shown.icon = std::get<platform::nodes::ImageLeaf>(image->data).name;
        }
        shown.chart = platform::query::findOne(screen, platform::query::identifier("notification.chart")) != nullptr;
        shown.empty = platform::query::findAll(screen, platform::query::kind("Text")).empty();
        return shown;
    }
    static Shown show(const UNNotification& n) {
        dorvane::NotificationController controller;
        controller.didReceive(n);
        return show(controller);
    }
};

TEST_F(InsightNotificationTest, DifferenceRowsOfTheDailyAndWeeklyInsights) {
    struct Case {
        const char* name;
        UNNotification notification;
        std::string text;
        std::optional<std::string> icon;
    };
    const Case cases[] = {
        {"7200 after 5400", daily(7200, 5400), "30m more than the day before", "notification.increase"},
        {"5400 after 7200", daily(5400, 7200), "30m less than the day before", "notification.decrease"},
        {"3600.4 after 3600", daily(3600.4, 3600), "No change in screen time", std::nullopt},
        {"3600.5 after 3600 rounds away from zero", daily(3600.5, 3600), "1s more than the day before",
         "notification.increase"},
        {"weekly 3660", weekly(lastWeek(), 3660), "Daily average down 1h1m from the week before",
         "notification.decrease"},
        {"weekly 3659", weekly(lastWeek(), 3659), "Daily average down 1h from the week before", "notification.decrease"},
        {"weekly 45", weekly(lastWeek(), 45), "Daily average down 45s from the week before", "notification.decrease"},
        {"weekly 119", weekly(lastWeek(), 119), "Daily average down 1m from the week before", "notification.decrease"},
        {"weekly -7260", weekly(lastWeek(), -7260), "Daily average up 2h1m from the week before",
         "notification.increase"},
        {"weekly 0.49", weekly(lastWeek(), 0.49), "No change in screen time", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown = show(c.notification);
        EXPECT_EQ(shown.difference, c.text);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_FALSE(shown.title.empty());
    }
    auto row = NotificationView::DifferenceView::make(5400.0 - 7200.0, false);  // the day before − yesterday
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->noChanges);
    EXPECT_FALSE(row->isDecreased);
    EXPECT_EQ(row->increaseText, "30m more than the day before");
}

TEST_F(InsightNotificationTest, DurationTexts) {
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0s"},    {59, "59s"},   {60, "1m"},   {119, "1m"},
                                                          {3599, "59m"}, {3600, "1h"}, {3659, "1h"}, {3660, "1h1m"},
                                                          {7260, "2h1m"}, {90000, "25h"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(insightDurationText(seconds), text) << seconds;
}

TEST_F(InsightNotificationTest, DailyInsightShowsYesterdayAndItsTitle) {
    Shown shown = show(daily(7200, 5400));
    EXPECT_EQ(shown.title, "Daily Insight");
    EXPECT_EQ(shown.yesterday, "2h0m");
    EXPECT_FALSE(shown.chart);
    dorvane::NotificationController controller;
    controller.didReceive(daily(7200, 5400));
    EXPECT_EQ(controller.notificationContent(), NotificationView::Content::dailyInsight(7200, 5400));
}

TEST_F(InsightNotificationTest, DecodingKeepsOnlyWellFormedInsights) {
    auto days = lastWeek();
    PlistArray raw;
    for (const auto& day : days) raw.emplace_back(day.rawValue());
    // Two of the seven lack their start of day and are left out of the chart.
    for (int k : {2, 5}) {
        PlistDictionary broken = *raw[k].dictionaryValue();
        broken.erase("startOfDay");
        raw[k] = broken;
    }
    auto weeklyRaw = notification(dorvane::NotificationController::weeklyInsightIdentifier(),
                                  {{"lastWeekScreenTimes", raw}, {"averageScreenTimeDifference", 600}});
    dorvane::NotificationController controller;
    controller.didReceive(weeklyRaw);
    const auto& content = controller.notificationContent();
    ASSERT_EQ(content.kind, Kind::weeklyInsight);
    ASSERT_EQ(content.screenTimeDatas.size(), 5u);
    EXPECT_EQ(content.screenTimeDatas[2].startOfDay, days[3].startOfDay) << "the order is kept";
    EXPECT_EQ(content.difference, 600);
    EXPECT_EQ(makeChartView(ScreenTimeProperty::screenTime, content.screenTimeDatas).dataSource.values.size(), 5u)
        << "five of the seven days charted";
    Shown shown = show(controller);
    EXPECT_EQ(shown.title, "Weekly Insight");
    EXPECT_TRUE(shown.chart);

    // An empty week still shows the title, the chart and the row.
    Shown emptyWeek = show(weekly({}, -60));
    EXPECT_EQ(emptyWeek.title, "Weekly Insight");
    EXPECT_TRUE(emptyWeek.chart);
    EXPECT_EQ(emptyWeek.difference, "Daily average up 1m from the week before");

    struct Case {
        const char* name;
        UNNotification notification;
    };
    const Case unknown[] = {
        {"daily without the day before",
         notification(dorvane::NotificationController::dailyInsightIdentifier(), {{"yesterday", 7200.0}})},
        {"weekly identifier with the daily info",
         notification(dorvane::NotificationController::weeklyInsightIdentifier(),
                      WatchDatabase::dailyNotificationUserInfo(7200, 5400))},
        {"another identifier", notification("app.dorvane.other", WatchDatabase::dailyNotificationUserInfo(7200, 5400))},
        {"a text instead of a number",
         notification(dorvane::NotificationController::dailyInsightIdentifier(),
                      {{"yesterday", "7200"}, {"theDayBeforeYesterday", 5400.0}})},
        {"a Boolean instead of a number",
         notification(dorvane::NotificationController::dailyInsightIdentifier(),
                      {{"yesterday", true}, {"theDayBeforeYesterday", 5400.0}})},
        {"days that are not dictionaries",
         notification(dorvane::NotificationController::weeklyInsightIdentifier(),
                      {{"lastWeekScreenTimes", PlistArray{days[0].rawValue(), 7}},
                       {"averageScreenTimeDifference", 60.0}})},
    };
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.name);
        dorvane::NotificationController decoded;
        decoded.didReceive(weeklyRaw);
        decoded.didReceive(c.notification);  // each delivery replaces the last
        EXPECT_EQ(decoded.notificationContent(), NotificationView::Content::unknown());
        EXPECT_TRUE(show(decoded).empty);
    }
    // Whole numbers count as numbers.
    dorvane::NotificationController integers;
    integers.didReceive(notification(dorvane::NotificationController::dailyInsightIdentifier(),
                                     {{"yesterday", 7200}, {"theDayBeforeYesterday", 5400}}));
    EXPECT_EQ(integers.notificationContent(), NotificationView::Content::dailyInsight(7200, 5400));
}

// A difference that is not a number or too large for whole seconds would trap or
// be undefined when rounded to an integer: the long look stays empty instead.
TEST_F(InsightNotificationTest, DifferenceNotFiniteOrOutOfRangeShowsTheEmptyView) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        UNNotification notification;
    };
    const Case cases[] = {
        {"daily infinite yesterday", daily(inf, 3600)},
        {"daily NaN", daily(nan, 3600)},
        {"daily difference beyond 64 bits", daily(0, 1e19)},
        {"daily difference of exactly 2^63", daily(0, 9223372036854775808.0)},
        {"daily finite days whose difference overflows", daily(-1.7e308, 1.7e308)},
        {"weekly infinite", weekly(lastWeek(), -inf)},
        {"weekly NaN", weekly(lastWeek(), nan)},
        {"weekly below -2^63", weekly(lastWeek(), -1e300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(show(c.notification).empty);
    }
    // The largest differences that still fit are shown.
    Shown large = show(weekly(lastWeek(), 9e18));
    EXPECT_FALSE(large.empty);
    EXPECT_EQ(large.difference, "Daily average down 2500000000000000h from the week before");
}

TEST_F(InsightNotificationTest, TheHostMakesTheControllerOfTheCategory) {
    auto& host = platform::NotificationControllerHost::shared();
    EXPECT_EQ(host.makeController(WatchDatabase::notificationCategory), nullptr) << "nothing registered yet";
    dorvane::NotificationController::registerWith(host);
    auto made = host.makeController("ShareWithWatch");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<dorvane::NotificationController*>(made.get()), nullptr);
    EXPECT_EQ(host.makeController("SomethingElse"), nullptr);
    EXPECT_NE(host.makeControllerOfClass("NotificationController"), nullptr);
    EXPECT_EQ(host.makeControllerOfClass("ShareWithWatch"), nullptr) << "a category is not a class";
    host.setCategoryClass("Misconfigured", "NoSuchController");
    EXPECT_EQ(host.makeController("Misconfigured"), nullptr);

    // A delivered notification of the category shows through a new controller.
    EXPECT_FALSE(host.present(notification("x", {}, "SomethingElse")));
    auto look = host.present(daily(7200, 5400));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->className, "NotificationController");
    EXPECT_EQ(look->sashColor, dorvane::NotificationController::sashColor());
    EXPECT_NEAR(look->sashColor.alpha, 0.2, 1e-9);
    Shown shown = show(*look->controller);
    EXPECT_EQ(shown.difference, "30m more than the day before");

    // Observing the centre: what it delivers shows as it arrives, unless the
    // application is in front and its delegate shows nothing.
    auto& center = platform::UNUserNotificationCenter::current();
    host.observe(center);
    auto forwarded = weekly(lastWeek(), 3660);
    center.deliverForwarded(forwarded);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(host.presentedCount(), 1u) << "in front without a delegate nothing shows";
    center.setApplicationState(platform::UNApplicationState::background);
    center.deliverForwarded(forwarded);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(host.current());
    EXPECT_EQ(host.current()->notification, forwarded);
    EXPECT_EQ(host.presentedCount(), 2u);
    EXPECT_NE(host.current()->controller, look->controller) << "a controller per notification";
}

TEST_F(InsightNotificationTest, LongLooksMatchTheirReferencePictures) {
    auto& host = platform::NotificationControllerHost::shared();
    dorvane::NotificationController::registerWith(host);
    host.setApplicationName("Dorvane");
    // The chart's limit line and highlighted bars follow the phone's goal.
    WatchDatabase::shared().settings().screenTimeGoal.setWrappedValue(7200);
    const std::filesystem::path references = std::filesystem::path(DORVANE_WATCH_REFERENCES);
    struct Case {
        std::string file;
        UNNotification notification;
        double width;
    } cases[] = {{"notification.daily-small.png", daily(7200, 5400), 176},
                 {"notification.weekly-large.png", weekly(lastWeek(), 3660), 198}};
    for (const auto& c : cases) {
        auto look = host.present(c.notification);
        ASSERT_TRUE(look);
        auto image = host.renderLongLook(*look, c.width, watchEnvironment({}));
        EXPECT_EQ(image.pixelWidth(), static_cast<int>(2 * c.width));
        auto file = root() / c.file;
        image.writePNG(file);
        auto reference = references / c.file;
        if (std::getenv("DORVANE_UPDATE_REFERENCES"))
            std::filesystem::copy_file(file, reference, std::filesystem::copy_options::overwrite_existing);
        auto expected = platform::Image::fromPNGFile(reference);
        ASSERT_TRUE(expected.has_value()) << reference;
        EXPECT_LT(watchtest::imageDifference(*platform::Image::fromPNGFile(file), *expected), 0.01) << c.file;
    }
}

}  // namespace
