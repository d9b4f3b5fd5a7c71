#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <thread>

#include "platform/foundation/Container.hpp"
#include "platform/widgetkit/ControlCenter.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "support/TestSupport.hpp"

using platform::ControlCenter;
using platform::Date;
using platform::ReloadRequest;
using platform::WidgetCenter;
using platform::WidgetInfo;

namespace {

class WidgetCenterTests : public testsupport::PlatformTest {};

struct Answer {
    std::optional<std::vector<WidgetInfo>> widgets;
    std::optional<std::string> error;
    std::thread::id thread;
};

// Asks for the placed widgets and waits for the answer (it comes on another thread).
Answer currentConfigurations() {
    std::promise<Answer> answered;
    WidgetCenter::shared().getCurrentConfigurations([&](auto widgets, auto error) {
        answered.set_value({std::move(widgets), std::move(error), std::this_thread::get_id()});
    });
    auto answer = answered.get_future();
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return answer.get();
}

ReloadRequest request(std::string center, std::optional<std::string> kind, Date date, long pid = getpid()) {
    return {std::move(center), std::move(kind), date, pid};
}

TEST_F(WidgetCenterTests, RecordsRequestsInOrderWithKindAndVirtualDate) {
    Date start = testsupport::referenceDate();
    WidgetCenter::shared().reloadTimelines("FocusWidget");
    clock->advance(90);
    ControlCenter::shared().reloadControls("StartFocusControl");
    clock->advance(30);
    WidgetCenter::shared().reloadAllTimelines();
    ControlCenter::shared().reloadAllControls();

    std::vector<ReloadRequest> expected = {
        request("widget", "FocusWidget", start),
        request("control", "StartFocusControl", start + 90),
        request("widget", std::nullopt, start + 120),
        request("control", std::nullopt, start + 120),
    };
    EXPECT_EQ(WidgetCenter::reloadRequests(), expected);
    // `since` is inclusive.
    EXPECT_EQ(WidgetCenter::reloadRequests(start + 90),
              std::vector<ReloadRequest>(expected.begin() + 1, expected.end()));
    EXPECT_TRUE(std::filesystem::exists(root() / "System" / "WidgetKit" / "reloads.sqlite"));
    EXPECT_TRUE(logged.empty());
}

TEST_F(WidgetCenterTests, ClearingForgetsEarlierRequestsOnly) {
    WidgetCenter::shared().reloadTimelines("Old");
    WidgetCenter::clearReloadRequests();
    ControlCenter::shared().reloadControls("New");
    EXPECT_EQ(WidgetCenter::reloadRequests(), std::vector{request("control", "New", testsupport::referenceDate())});
}

TEST_F(WidgetCenterTests, ForkedChildReloadsAreVisibleToParent) {
    // The parent's connection is open before the fork, so the child inherits it.
    WidgetCenter::shared().reloadTimelines("Parent");

    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        clock->advance(60);
        WidgetCenter::shared().reloadTimelines("Child");
        ControlCenter::shared().reloadAllControls();
        bool ok = logged.empty() && WidgetCenter::reloadRequests().size() == 3;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The parent's own connection still works after the child is gone.
    clock->advance(5);
    WidgetCenter::shared().reloadAllTimelines();

    Date start = testsupport::referenceDate();
    EXPECT_EQ(WidgetCenter::reloadRequests(), (std::vector{
                                                  request("widget", "Parent", start),
                                                  request("widget", "Child", start + 60, child),
                                                  request("control", std::nullopt, start + 60, child),
                                                  request("widget", std::nullopt, start + 5),
                                              }));
    EXPECT_TRUE(logged.empty());
}

TEST_F(WidgetCenterTests, ConcurrentRequestsAreAllRecordedInEachThreadsOrder) {
    constexpr int threads = 4, perThread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                WidgetCenter::shared().reloadTimelines(std::to_string(t) + ":" + std::to_string(i));
        });
    for (auto& worker : workers) worker.join();

    auto requests = WidgetCenter::reloadRequests();
    ASSERT_EQ(requests.size(), std::size_t{threads * perThread});
    std::vector<int> next(threads, 0);
    for (const auto& r : requests) {
        ASSERT_TRUE(r.kind);
        int t = std::stoi(r.kind->substr(0, r.kind->find(':')));
        EXPECT_EQ(*r.kind, std::to_string(t) + ":" + std::to_string(next[t]++));
    }
}

TEST_F(WidgetCenterTests, PlacedWidgetsAreAnsweredInOrderOnAnotherThread) {
    auto none = currentConfigurations();
    EXPECT_EQ(none.widgets, std::vector<WidgetInfo>{});
    EXPECT_FALSE(none.error);
    EXPECT_NE(none.thread, std::this_thread::get_id());

    std::vector<WidgetInfo> placed = {
        {"FocusWidget", "systemSmall", ""},
        {"FocusSummaryExtraLargeWidget", "systemExtraLarge", "FocusSummaryExtraLargeConfigurationIntent"},
        {"it's; DROP TABLE placed_widgets", "systemMedium", "Intent"},
    };
    WidgetCenter::setPlacedWidgets(placed);
    EXPECT_EQ(currentConfigurations().widgets, placed);
    // Placing replaces, it does not append.
    WidgetCenter::setPlacedWidgets({placed[1]});
    EXPECT_EQ(currentConfigurations().widgets, std::vector{placed[1]});
    EXPECT_TRUE(logged.empty());
}

TEST_F(WidgetCenterTests, AnswersComeInTheOrderAskedAsOfEachRequest) {
    std::vector<std::size_t> counts;
    std::promise<void> last;
    WidgetCenter::shared().getCurrentConfigurations([&](auto widgets, auto) { counts.push_back(widgets->size()); });
    WidgetCenter::setPlacedWidgets({{"A", "systemSmall", ""}, {"B", "systemLarge", ""}});
    WidgetCenter::shared().getCurrentConfigurations([&](auto widgets, auto) {
        counts.push_back(widgets->size());
        last.set_value();
    });
    ASSERT_EQ(last.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 2}));
}

TEST_F(WidgetCenterTests, AFailureIsAnsweredInsteadOfTheWidgetsUntilEnded) {
    WidgetCenter::setPlacedWidgets({{"FocusWidget", "systemSmall", ""}});
    WidgetCenter::setCurrentConfigurationsFailure("no widget host");
    auto failed = currentConfigurations();
    EXPECT_FALSE(failed.widgets);
    EXPECT_EQ(failed.error, "no widget host");

    WidgetCenter::setCurrentConfigurationsFailure(std::nullopt);
    auto answered = currentConfigurations();
    EXPECT_FALSE(answered.error);
    EXPECT_EQ(answered.widgets, std::vector<WidgetInfo>({{"FocusWidget", "systemSmall", ""}}));
    EXPECT_TRUE(logged.empty());
}

TEST_F(WidgetCenterTests, AnotherProcessSeesThePlacedWidgetsAndTheFailure) {
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        WidgetCenter::setPlacedWidgets({{"FocusWidget", "systemSmall", ""}});
        WidgetCenter::setCurrentConfigurationsFailure("busy");
        _exit(logged.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(currentConfigurations().error, "busy");
    WidgetCenter::setCurrentConfigurationsFailure(std::nullopt);
    EXPECT_EQ(currentConfigurations().widgets, std::vector<WidgetInfo>({{"FocusWidget", "systemSmall", ""}}));
}

TEST_F(WidgetCenterTests, EachReloadThatFailsAgainAndAgainIsLoggedOnceWithItsCount) {
    std::filesystem::create_directories(root() / "System" / "WidgetKit" / "reloads.sqlite");
    for (int round = 0; round < 3; ++round) {
        WidgetCenter::shared().reloadTimelines("FocusWidget");
        WidgetCenter::shared().reloadTimelines("ScreenTimeWidget");
    }
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("widget kind 'FocusWidget'"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("widget kind 'ScreenTimeWidget'"), std::string::npos) << logged[1];

    // Another cause ends the run of that reload with its count.
    std::ofstream(root() / "plain-file") << "not a folder";
    platform::Container::setRoot(root() / "plain-file");
    WidgetCenter::shared().reloadTimelines("FocusWidget");
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[2], logged[0] + " (3 times in all)");
    EXPECT_NE(logged[3].find("plain-file"), std::string::npos) << logged[3];
}

enum class Damage { rootIsFile, storeIsGarbage, storeIsFolder };

class WidgetCenterFailureTests : public WidgetCenterTests, public ::testing::WithParamInterface<Damage> {};

TEST_P(WidgetCenterFailureTests, FailureIsLoggedNotThrownAndLaterRequestsRecover) {
    auto store = root() / "System" / "WidgetKit" / "reloads.sqlite";
    switch (GetParam()) {
        case Damage::rootIsFile:
            std::ofstream(root() / "plain-file") << "not a folder";
            platform::Container::setRoot(root() / "plain-file");
            break;
        case Damage::storeIsGarbage:
            std::filesystem::create_directories(store.parent_path());
            std::ofstream(store) << std::string(4096, 'x');
            break;
        case Damage::storeIsFolder: std::filesystem::create_directories(store); break;
    }

    EXPECT_NO_THROW(WidgetCenter::shared().reloadTimelines("FocusWidget"));
    EXPECT_NO_THROW(ControlCenter::shared().reloadAllControls());
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("widget kind 'FocusWidget'"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("all control kinds"), std::string::npos) << logged[1];
    EXPECT_TRUE(WidgetCenter::reloadRequests().empty());
    EXPECT_EQ(logged.size(), 3u);
    // An unreadable store is a failed request, not an empty placement.
    auto answer = currentConfigurations();
    EXPECT_FALSE(answer.widgets);
    EXPECT_TRUE(answer.error);
    EXPECT_EQ(logged.size(), 4u);

    // A failure leaves no broken connection behind: a usable root works at once.
    platform::Container::setRoot(root() / "elsewhere");
    WidgetCenter::shared().reloadTimelines("FocusWidget");
    EXPECT_EQ(WidgetCenter::reloadRequests(),
              std::vector{request("widget", "FocusWidget", testsupport::referenceDate())});
    EXPECT_EQ(logged.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Damages, WidgetCenterFailureTests,
                         ::testing::Values(Damage::rootIsFile, Damage::storeIsGarbage, Damage::storeIsFolder),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Damage::rootIsFile: return "RootIsFile";
                                 case Damage::storeIsGarbage: return "StoreIsGarbage";
                                 case Damage::storeIsFolder: return "StoreIsFolder";
                             }
                             return "Unknown";
                         });

}  // namespace
