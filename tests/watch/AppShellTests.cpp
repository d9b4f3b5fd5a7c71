// The app shell: the extension host driving the delegate, complication and intent
// launches routed by the router, the delayed start of a tag, background tasks, and
// the root view on watchOS 9 and 10.
#include <gtest/gtest.h>

#include "WatchTestSupport.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/watch/ComplicationServer.hpp"
#include "platform/watch/ExtensionHost.hpp"
#include "platform/watch/NotificationControllerHost.hpp"
#include "watch/app/ContentView.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/ExtensionDelegate.hpp"
#include "watch/app/NotificationController.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/complications/ComplicationController.hpp"
#include "watch/focus/WatchNotificationCenter.hpp"
#include "watch/screentime/ScreenTimeDetailView.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::ExtensionHost;
using platform::RefreshBackgroundTask;

namespace {

class AppShellTest : public watchtest::WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        WatchDatabase::shared().focus().tags.setWrappedValue(
            {WatchFocusTag("default", "No Tag", std::nullopt, true, FocusType::countdown(1500), std::nullopt,
                           std::nullopt),
             WatchFocusTag("t1", "Reading", std::string("📚"), false, FocusType::countdown(1800), std::nullopt,
                           std::nullopt)});
        registerWatchExtensionClasses();
        platform::ComplicationServer::sharedInstance().setDataSource(nullptr);
    }
    void TearDown() override {
        platform::ComplicationServer::sharedInstance().setDataSource(nullptr);
        platform::ComplicationServer::sharedInstance().setActiveComplications(std::nullopt);
        platform::NotificationControllerHost::shared().reset();
        WatchTest::TearDown();
    }
    // The extension as the system runs it, launched, on a system version.
    std::unique_ptr<ExtensionHost> launched(int system = 10) {
        WatchRenderOptions options;
        options.system = system;
        auto host = std::make_unique<ExtensionHost>(watchExtensionConfiguration(), watchCanvas(options),
                                                    watchEnvironment(options));
        host->launch();
        return host;
    }
    static std::shared_ptr<ContentViewRouter> router() { return ContentViewRouter::shared(); }
    static void wait(double seconds) { platform::RunLoop::main().runFor(seconds); }
    static void setActive(std::optional<std::vector<platform::Complication>> complications) {
        platform::ComplicationServer::sharedInstance().setActiveComplications(std::move(complications));
    }
    static platform::INInteraction startToFocus(std::optional<std::string> tagID) {
        StartToFocusIntent intent;
        if (tagID) intent.setTag(IntentTag(*tagID, "tag"));
        return platform::INInteraction(intent, nullptr);
    }
    static platform::INInteraction screenTimeOfDays(const std::string& dataID) {
        ScreenTimeOfDaysConfigurationIntent intent;
        ScreenTimeWidgetDataType type(dataID, dataID);
        intent.setChartItems(std::vector<ScreenTimeWidgetDataTypeWithDateRange>{type.withDateRange(DateRange::weekly)});
        return platform::INInteraction(intent, nullptr);
    }
    static bool has(platform::ViewHost& host, const std::string& id) {
        return platform::query::findOne(host.screen(), platform::query::identifier(id)) != nullptr;
    }
};

TEST_F(AppShellTest, LaunchAndActivationCallTheDelegateInOrder) {
    platform::NotificationCenter::defaultCenter();
    int resigned = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        platform::kApplicationWillResignActiveNotification, nullptr, [&](const platform::Notification&) { ++resigned; });
    auto host = launched();
    EXPECT_EQ(host->calls(), (std::vector<std::string>{"applicationDidFinishLaunching", "applicationDidBecomeActive"}));
    EXPECT_EQ(WatchNotificationCenter::shared().center().delegate(), &WatchNotificationCenter::shared())
        << "launching makes the notification delegate";
    wait(0.5);
    EXPECT_GE(WatchDatabase::shared().linkActivity().activations, 1u) << "launching set up the phone link";
    EXPECT_EQ(host->interface().environment().scenePhase, platform::ScenePhase::active);

    host->resignActive();
    EXPECT_EQ(resigned, 1);
    EXPECT_EQ(host->interface().environment().scenePhase, platform::ScenePhase::inactive);
    host->activate();
    host->launch();  // a second launch does nothing
    EXPECT_EQ(host->calls(),
              (std::vector<std::string>{"applicationDidFinishLaunching", "applicationDidBecomeActive",
                                        "applicationWillResignActive", "applicationDidBecomeActive"}));
    EXPECT_EQ(router()->page(), ContentViewRouter::focusPage) << "every launch opens on the focus page";
}

TEST_F(AppShellTest, ConfigurationNamesRegisteredClassesOnly) {
    auto configuration = watchExtensionConfiguration();
    EXPECT_EQ(configuration.delegateClass, "ExtensionDelegate");
    EXPECT_EQ(configuration.rootControllerClass, "HostingController");
    configuration.delegateClass = "NoSuchDelegate";
    ExtensionHost host(configuration, {176, 215}, platform::EnvironmentValues());
    EXPECT_THROW(host.launch(), std::runtime_error);
    configuration.delegateClass = "HostingController";  // registered, but no delegate
    ExtensionHost wrongKind(configuration, {176, 215}, platform::EnvironmentValues());
    EXPECT_THROW(wrongKind.launch(), std::runtime_error);
    EXPECT_THROW(ExtensionHost::Configuration::fromInfoDictionary({}), std::runtime_error);
}

TEST_F(AppShellTest, LaunchMakesTheConfiguredComplicationAndNotificationControllers) {
    auto configuration = watchExtensionConfiguration();
    EXPECT_EQ(configuration.complicationControllerClass, "ComplicationController");
    EXPECT_EQ(configuration.notificationControllerClasses,
              (std::map<std::string, std::string>{{"ShareWithWatch", "NotificationController"}}));
    auto& server = platform::ComplicationServer::sharedInstance();
    auto host = launched();

    // The complication controller answers the system's complication server.
    auto complication = host->complicationController();
    ASSERT_NE(complication, nullptr);
    EXPECT_NE(dynamic_cast<ComplicationController*>(complication->dataSource().get()), nullptr);
    EXPECT_EQ(server.dataSource(), complication->dataSource());
    server.reloadComplicationDescriptors();
    auto descriptors = server.descriptors();
    ASSERT_TRUE(descriptors);
    std::vector<std::string> identifiers;
    for (const auto& descriptor : *descriptors) identifiers.push_back(descriptor.identifier);
    EXPECT_NE(std::find(identifiers.begin(), identifiers.end(), "screenTime"), identifiers.end());
    EXPECT_NE(std::find(identifiers.begin(), identifiers.end(), "startFocusForTagt1"), identifiers.end())
        << "one start per tag of the store";
    const platform::Complication face{"screenTime", "graphicCorner", {}};
    server.reloadTimeline(face);
    EXPECT_TRUE(server.currentEntry(face)) << "an entry dated now";

    // The notification controller of the category, made from its configured class.
    auto object = std::dynamic_pointer_cast<platform::NotificationControllerObject>(
        host->notificationController(WatchDatabase::notificationCategory));
    ASSERT_NE(object, nullptr);
    auto* controller = dynamic_cast<NotificationController*>(object->controller().get());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(host->notificationController("SomethingElse"), nullptr);
    platform::UNNotification delivered;
    delivered.request.identifier = NotificationController::dailyInsightIdentifier();
    delivered.request.content.categoryIdentifier = WatchDatabase::notificationCategory;
    delivered.request.content.userInfo = WatchDatabase::dailyNotificationUserInfo(7200, 5400);
    controller->didReceive(delivered);
    EXPECT_EQ(controller->notificationContent().kind, NotificationView::Content::Kind::dailyInsight);
    // The system's long look of a delivered notification goes through the same class.
    auto look = platform::NotificationControllerHost::shared().present(delivered);
    ASSERT_TRUE(look);
    EXPECT_EQ(look->className, "NotificationController");
}

TEST_F(AppShellTest, BadConfigurationsFailWithAClearError) {
    using platform::PlistDictionary;
    const PlistDictionary base{{"ExtensionDelegateClass", "ExtensionDelegate"},
                               {"RootControllerClass", "HostingController"}};
    auto with = [&](PlistDictionary extra) {
        PlistDictionary info = base;
        for (auto& [key, value] : extra) info[key] = value;
        return info;
    };
    struct Case {
        const char* name;
        PlistDictionary info;
        bool readable;        // the configuration reads; else reading throws
        const char* message;  // what the error names
    } cases[] = {
        {"no delegate", {{"RootControllerClass", "HostingController"}}, false, "no delegate"},
        {"complication class no text", with({{"ComplicationControllerClass", 3}}), false,
         "ComplicationControllerClass"},
        {"complication class empty", with({{"ComplicationControllerClass", ""}}), false, "ComplicationControllerClass"},
        {"notification classes no dictionary", with({{"NotificationControllerClasses", "NotificationController"}}),
         false, "NotificationControllerClasses"},
        {"notification class empty", with({{"NotificationControllerClasses", PlistDictionary{{"ShareWithWatch", ""}}}}),
         false, "ShareWithWatch"},
        {"unknown complication class", with({{"ComplicationControllerClass", "NoSuchController"}}), true,
         "NoSuchController"},
        {"complication class of another kind", with({{"ComplicationControllerClass", "HostingController"}}), true,
         "no complication controller"},
        {"unknown notification class",
         with({{"NotificationControllerClasses", PlistDictionary{{"ShareWithWatch", "NoSuchController"}}}}), true,
         "NoSuchController"},
        {"notification class only the extension host knows",
         with({{"NotificationControllerClasses", PlistDictionary{{"ShareWithWatch", "ExtensionDelegate"}}}}), true,
         "ExtensionDelegate"},
    };
    auto& server = platform::ComplicationServer::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        try {
            auto configuration = ExtensionHost::Configuration::fromInfoDictionary(c.info);
            EXPECT_TRUE(c.readable) << "read";
            ExtensionHost host(configuration, {176, 215}, platform::EnvironmentValues());
            host.launch();
            ADD_FAILURE() << "launched";
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(server.dataSource(), nullptr) << "a failed launch hands the server nothing";
    }
    // The same bad class reached through the delegate's own configuration fails the same way.
    auto configuration = watchExtensionConfiguration();
    configuration.notificationControllerClasses["ShareWithWatch"] = "NoSuchController";
    ExtensionHost host(configuration, {176, 215}, platform::EnvironmentValues());
    EXPECT_THROW(host.launch(), std::runtime_error);
    EXPECT_EQ(server.dataSource(), nullptr) << "nothing made is handed out";
    EXPECT_EQ(host.calls(), std::vector<std::string>{}) << "the delegate heard of no launch";
}

TEST_F(AppShellTest, NotificationControllersComeFromTheFactoryByConfiguredClass) {
    auto configuration = watchExtensionConfiguration();
    configuration.notificationControllerClasses["insight"] = "InsightController";
    ExtensionHost host(configuration, {176, 215}, platform::EnvironmentValues());
    EXPECT_EQ(host.notificationController("insight"), nullptr) << "nothing makes controllers yet";
    std::vector<std::string> made;
    host.setNotificationControllerFactory([&](const std::string& name) {
        made.push_back(name);
        return std::make_shared<platform::ExtensionObject>();
    });
    auto controller = host.notificationController("insight");
    EXPECT_NE(controller, nullptr);
    EXPECT_EQ(host.notificationController("insight"), controller) << "made once per category";
    EXPECT_EQ(host.notificationController("other"), nullptr);
    EXPECT_EQ(made, std::vector<std::string>{"InsightController"});
}

TEST_F(AppShellTest, ComplicationLaunchesRouteByIdentifier) {
    struct Case {
        const char* name;
        std::string identifier;
        bool focusing;
        int startPage;
        int page;
    } cases[] = {
        {"pickups while focusing stays on the focus page", "pickups", true, 1, 1},
        {"pickups", "pickups", false, 1, 0},
        {"sleep time", "sleepTime", false, 1, 0},
        {"recent focus", "recentFocus", false, 0, 1},
        {"start focus", "startFocus", false, 0, 1},
        {"unknown", "somethingElse", false, 0, 0},
    };
    auto host = launched();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        router()->focusContext->isFocusing = c.focusing;
        router()->setPage(c.startPage);
        host->launchFromComplication(c.identifier);
        EXPECT_EQ(router()->page(), c.page);
        EXPECT_EQ(host->calls().back(), "handleUserActivity " + c.identifier);
    }
    router()->setPage(0);
    host->launchWithUserInfo(std::nullopt);
    host->launchWithUserInfo(platform::PlistDictionary{{platform::kLaunchedComplicationIdentifierKey, 3}});
    EXPECT_EQ(router()->page(), 0) << "no user info, or an identifier that is no text: nothing";
}

TEST_F(AppShellTest, PerTagLaunchStartsTheTagATenthOfASecondLater) {
    setActive(std::vector<platform::Complication>{{"startFocusForTagt1", "graphicCorner", {{"tagID", "t1"}}}});
    auto host = launched();
    host->launchFromComplication("startFocusForTagt1");
    EXPECT_EQ(router()->tagIdWatingToStart(), "t1");
    EXPECT_FALSE(router()->focusViewModel->startFocus);
    wait(0.05);
    EXPECT_FALSE(router()->focusViewModel->startFocus) << "not before 0.1 s";
    wait(0.06);
    EXPECT_TRUE(router()->focusViewModel->startFocus);
    EXPECT_FALSE(router()->tagIdWatingToStart().has_value());
    EXPECT_EQ(router()->focusContext->tag.tagID, "t1");
    EXPECT_EQ(router()->focusContext->focusType.abstractType(), AbstractFocusType::countdown);
    EXPECT_EQ(router()->focusContext->focusType.goal(), 1800);
}

TEST_F(AppShellTest, PerTagLaunchFromTheScreenTimePageStartsWhenTheFocusPageAppears) {
    setActive(std::vector<platform::Complication>{{"startFocusForTagt1", "graphicCorner", {{"tagID", "t1"}}}});
    auto host = launched(10);
    router()->setPage(ContentViewRouter::screenTimePage);
    host->interface().update();
    host->launchFromComplication("startFocusForTagt1");
    EXPECT_EQ(router()->page(), ContentViewRouter::screenTimePage);
    wait(0.11);
    EXPECT_EQ(router()->page(), ContentViewRouter::focusPage) << "the delayed step shows the focus page";
    EXPECT_EQ(router()->tagIdWatingToStart(), "t1") << "and leaves the tag waiting";
    EXPECT_FALSE(router()->focusViewModel->startFocus);
    host->interface().update();  // the focus page appears
    EXPECT_TRUE(router()->focusViewModel->startFocus);
    EXPECT_EQ(router()->focusContext->tag.tagID, "t1");
    EXPECT_FALSE(router()->tagIdWatingToStart().has_value());
}

TEST_F(AppShellTest, PerTagLaunchOfAComplicationNoLongerActiveStartsNothing) {
    struct Case {
        const char* name;
        std::optional<std::vector<platform::Complication>> active;
    } cases[] = {
        {"no active list", std::nullopt},
        {"another complication", std::vector<platform::Complication>{{"startFocusForTagt2", "graphicCorner", {{"tagID", "t1"}}}}},
        {"no tag in its user info", std::vector<platform::Complication>{{"startFocusForTagt1", "graphicCorner", {}}}},
        {"a tag that is no text", std::vector<platform::Complication>{{"startFocusForTagt1", "graphicCorner", {{"tagID", 1}}}}},
    };
    auto host = launched();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setActive(c.active);
        router()->setPage(ContentViewRouter::screenTimePage);
        host->launchFromComplication("startFocusForTagt1");
        wait(0.2);
        EXPECT_EQ(router()->page(), ContentViewRouter::focusPage);
        EXPECT_FALSE(router()->tagIdWatingToStart().has_value());
        EXPECT_FALSE(router()->focusViewModel->startFocus);
    }
}

TEST_F(AppShellTest, StartToFocusActivityStartsItsTagOrTheDefaultOnlyIfListed) {
    auto host = launched();
    host->continueUserActivity(platform::UserActivity("StartToFocusIntent"), startToFocus(std::nullopt));
    wait(0.11);
    EXPECT_TRUE(router()->focusViewModel->startFocus);
    EXPECT_EQ(router()->focusContext->tag.tagID, "default");
    EXPECT_EQ(host->calls().back(), "handle activity StartToFocusIntent");

    router()->focusViewModel->startFocus = false;
    router()->focusViewModel->tags.erase(router()->focusViewModel->tags.begin());  // no default tag listed
    router()->focusContext->tag = WatchFocusTag::noTag();
    host->continueUserActivity(platform::UserActivity("StartToFocusIntent"), startToFocus(std::nullopt));
    wait(0.11);
    EXPECT_FALSE(router()->focusViewModel->startFocus) << "the default tag is not listed";

    host->continueUserActivity(platform::UserActivity("StartToFocusIntent"), startToFocus("gone"));
    wait(0.11);
    EXPECT_FALSE(router()->focusViewModel->startFocus) << "an unknown tag starts nothing";
    host->continueUserActivity(platform::UserActivity("StartToFocusIntent"), screenTimeOfDays("sleepTime"));
    host->continueUserActivity(platform::UserActivity("StartToFocusIntent"), std::nullopt);
    wait(0.11);
    EXPECT_FALSE(router()->tagIdWatingToStart().has_value()) << "another intent, or none: nothing";

    host->continueUserActivity(platform::UserActivity("StartToFocusIntent"), startToFocus("t1"));
    wait(0.11);
    EXPECT_TRUE(router()->focusViewModel->startFocus);
    EXPECT_EQ(router()->focusContext->tag.tagID, "t1");
}

TEST_F(AppShellTest, WaitingStartWhileFocusingClearsTheTagAndStartsNothing) {
    auto shell = std::make_shared<ContentViewRouter>();
    shell->focusContext->isFocusing = true;
    shell->startFocus("t1");
    EXPECT_EQ(shell->tagIdWatingToStart(), "t1");
    wait(0.11);
    EXPECT_FALSE(shell->tagIdWatingToStart().has_value());
    EXPECT_FALSE(shell->focusViewModel->startFocus);
    EXPECT_FALSE(shell->showScreenTimePage()) << "no screen-time page while focusing";
    EXPECT_EQ(shell->page(), ContentViewRouter::focusPage);
}

TEST_F(AppShellTest, ScreenTimeActivitiesOpenTheDetailOfTheirFigure) {
    auto host = launched(9);
    host->continueUserActivity(platform::UserActivity("ScreenTimeOfDaysConfigurationIntent"), screenTimeOfDays("nothing"));
    EXPECT_EQ(router()->page(), ContentViewRouter::focusPage) << "an unknown figure changes nothing";
    EXPECT_FALSE(router()->navigator->pushScreenTimeProperty().has_value());

    host->continueUserActivity(platform::UserActivity("ScreenTimeOfDaysConfigurationIntent"),
                               screenTimeOfDays("sleepTime"));
    EXPECT_EQ(router()->page(), ContentViewRouter::screenTimePage);
    EXPECT_EQ(router()->navigator->pushScreenTimeProperty(), ScreenTimeProperty::sleepTime);
    auto& screen = host->interface();
    EXPECT_EQ(screen.navigationDepth(), 1) << "the list pushed its detail pages";
    const auto* detail = platform::query::findOne(screen.screen(), platform::query::identifier("page.sleepTime"));
    EXPECT_NE(detail, nullptr) << "opened at sleep time";

    EXPECT_TRUE(screen.back());
    EXPECT_EQ(router()->navigator->pushScreenTimeProperty(), ScreenTimeProperty::sleepTime) << "kept";
    router()->setPage(ContentViewRouter::focusPage);
    router()->focusContext->isFocusing = true;
    host->continueUserActivity(platform::UserActivity("ViewScreenTimeWidgetIntent"), std::nullopt);
    EXPECT_EQ(router()->page(), ContentViewRouter::focusPage) << "not while focusing";
    EXPECT_EQ(router()->navigator->pushScreenTimeProperty(), ScreenTimeProperty::sleepTime);
    router()->focusContext->isFocusing = false;
    host->continueUserActivity(platform::UserActivity("ViewScreenTimeWidgetIntent"), std::nullopt);
    EXPECT_EQ(router()->page(), ContentViewRouter::screenTimePage);
    EXPECT_EQ(router()->navigator->pushScreenTimeProperty(), ScreenTimeProperty::screenTime);
    EXPECT_TRUE(has(screen, "page.screenTime"));
}

TEST_F(AppShellTest, BackgroundTasksAreAllCompletedAtOnce) {
    auto host = launched();
    using K = RefreshBackgroundTask::Kind;
    auto tasks = host->runBackgroundTasks({K::snapshot, K::watchConnectivity, K::applicationRefresh, K::urlSession,
                                           K::relevantShortcut, K::intentDidRun});
    ASSERT_EQ(tasks.size(), 6u);
    auto snapshot = tasks[0].completion();
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_TRUE(snapshot->restoredDefaultState);
    EXPECT_GT(snapshot->estimatedSnapshotExpiration, platform::Date::now() + 1e9) << "the distant future";
    EXPECT_FALSE(snapshot->userInfo.has_value());
    for (std::size_t i = 1; i < tasks.size(); ++i) {
        auto completion = tasks[i].completion();
        ASSERT_TRUE(completion.has_value()) << RefreshBackgroundTask::name(tasks[i].kind());
        EXPECT_FALSE(completion->refreshSnapshot);
    }
    EXPECT_THROW(tasks[1].setTaskCompleted(false), std::logic_error) << "a task completes once";
    EXPECT_EQ(host->calls().back(), "handle tasks 6");
}

TEST_F(AppShellTest, RootViewBeforeWatchOS10IsASidewaysPagerOfTwoTitledPages) {
    auto host = launched(9);
    auto& screen = host->interface();
    EXPECT_TRUE(has(screen, "page.1"));
    EXPECT_EQ(platform::query::shownText(*platform::query::findOne(screen.screen(), platform::query::identifier("host.titleBar"))),
              "Focus");
    EXPECT_TRUE(screen.swipe(-1));
    EXPECT_EQ(router()->page(), ContentViewRouter::screenTimePage) << "the pager writes the router's page";
    EXPECT_EQ(platform::query::shownText(*platform::query::findOne(screen.screen(), platform::query::identifier("host.titleBar"))),
              "Screen Time");
    EXPECT_TRUE(has(screen, "row.screenTime"));
    EXPECT_TRUE(has(screen, "pageIndicator"));
}

TEST_F(AppShellTest, RootViewFromWatchOS10ShowsTheTabOfThePage) {
    auto host = launched(10);
    auto& screen = host->interface();
    EXPECT_TRUE(has(screen, "focusTab.pager"));
    EXPECT_FALSE(has(screen, "page.1")) << "no pager between the two pages";
    EXPECT_TRUE(router()->showScreenTimePage());
    screen.update();
    EXPECT_TRUE(has(screen, "page.0")) << "the tab's first page";
    EXPECT_FALSE(has(screen, "focusTab.pager"));
    EXPECT_TRUE(screen.tap("tab.focusButton"));
    EXPECT_EQ(router()->page(), ContentViewRouter::focusPage);
    EXPECT_EQ(screen.animations().back(), "default");
    EXPECT_TRUE(has(screen, "focusTab.pager"));
    router()->setPage(7);
    screen.update();
    EXPECT_FALSE(has(screen, "focusTab.pager"));
    EXPECT_FALSE(has(screen, "page.0")) << "any other page shows nothing";
}

}  // namespace
