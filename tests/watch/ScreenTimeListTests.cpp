// The screen-time list (before watchOS 10) and tab (from 10): rows, over-limit
// colouring, the navigator opening the detail pages, refreshing, and the screens
// drawn at both sizes, normal and dimmed, on both systems.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WatchTestSupport.hpp"
#include "platform/intents/INInteraction.hpp"
#include "platform/ui/Navigation.hpp"
#include "platform/ui/ViewHost.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "watch/app/ContentViewRouter.hpp"
#include "watch/app/ScreenTimeScreens.hpp"
#include "watch/app/WatchPages.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeListView.hpp"
#include "watch/screentime/ScreenTimeTabView.hpp"
#include "watch/store/WatchDatabase.hpp"

using namespace dorvane;
using platform::ResolvedNode;
using platform::ViewHost;
namespace query = platform::query;

namespace {

class ScreenTimeListTest : public watchtest::WatchTest {
protected:
    WatchDatabase& db() { return WatchDatabase::shared(); }
    std::unique_ptr<ViewHost> host(std::function<platform::View()> root, WatchRenderOptions options = {}) {
        return std::make_unique<ViewHost>(std::move(root), watchCanvas(options), watchEnvironment(options));
    }
    std::unique_ptr<ViewHost> list(const std::shared_ptr<ContentViewRouter>& router) {
        return host([router] {
            return platform::ui::NavigationStack(ScreenTimeListView(router->navigator).view());
        });
    }
    static std::string shown(const ResolvedNode& tree, const std::string& id) {
        const auto* node = query::findOne(tree, query::identifier(id));
        return node ? query::shownText(*node) : "(none)";
    }
    void storeToday(std::optional<double> screenTime, std::optional<std::int64_t> pickups) {
        ScreenTimeData today(watchtest::at(0, 0));
        today.screenTime = screenTime;
        today.pickupTimes = pickups;
        today.sleepTime = 27000;
        today.walkingLife = 5400;
        db().screenTime().screenTimeOfToday.setWrappedValue(today);
    }
};

TEST_F(ScreenTimeListTest, NoStoredDataGivesTenEmptyRowsNoneOverTheLimit) {
    auto rows = ScreenTimeListView::ViewModel::makeDataSources();
    ASSERT_EQ(rows.size(), 10u);
    auto router = std::make_shared<ContentViewRouter>();
    auto screen = list(router);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].property, ScreenTimeProperty::allCases()[i]);
        EXPECT_FALSE(rows[i].overLimit);
        const auto* row = query::findOne(screen->screen(), query::identifier("row." + rows[i].id()));
        ASSERT_NE(row, nullptr) << rows[i].id();
        EXPECT_EQ(shown(*row, "row.value"), "--") << rows[i].id();
    }
}

TEST_F(ScreenTimeListTest, OnlyScreenTimeAndPickupsGoOverTheirGoalsStrictly) {
    struct Case {
        const char* name;
        double screenTimeGoal;
        std::int64_t pickupGoal;
        std::optional<double> screenTime;
        std::optional<std::int64_t> pickups;
        bool screenTimeOver, pickupsOver;
    } cases[] = {
        {"at the goal", 7200, 60, 7200, 60, false, false},
        {"one over", 7200, 60, 7201, 61, true, true},
        {"under", 7200, 60, 100, 3, false, false},
        {"a goal of 0 and any use", 0, 0, 1, 1, true, true},
        {"a goal of 0 and no data", 0, 0, std::nullopt, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db().settings().screenTimeGoal.setWrappedValue(c.screenTimeGoal);
        db().settings().pickupGoal.setWrappedValue(c.pickupGoal);
        storeToday(c.screenTime, c.pickups);
        auto rows = ScreenTimeListView::ViewModel::makeDataSources();
        EXPECT_EQ(rows[0].overLimit, c.screenTimeOver);
        EXPECT_EQ(rows[1].overLimit, c.pickupsOver);
        for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_FALSE(rows[i].overLimit) << rows[i].id();
    }
    // The over-limit value is drawn in the warning colour, the others in white.
    db().settings().screenTimeGoal.setWrappedValue(7200);
    storeToday(7201, 3);
    auto router = std::make_shared<ContentViewRouter>();
    auto screen = list(router);
    const auto& tree = screen->screen();
    const auto* over = query::findOne(*query::findOne(tree, query::identifier("row.screenTime")), query::identifier("row.value"));
    const auto* plain = query::findOne(*query::findOne(tree, query::identifier("row.sleepTime")), query::identifier("row.value"));
    ASSERT_TRUE(over && plain);
    EXPECT_EQ(query::foregroundColor(*query::findOne(*over, query::kind("Text"))), UIColor::hexFE9A6B());
    EXPECT_EQ(query::foregroundColor(*query::findOne(*plain, query::kind("Text"))), platform::Color::white());
}

TEST_F(ScreenTimeListTest, NavigatorOpensTheDetailPagesAndRowsOpenThemAgain) {
    auto router = std::make_shared<ContentViewRouter>();
    auto screen = list(router);
    EXPECT_EQ(screen->navigationDepth(), 0);
    router->navigator->setPushScreenTimeProperty(ScreenTimeProperty::sleepTime);  // from outside, while shown
    screen->update();
    EXPECT_EQ(screen->navigationDepth(), 1);
    EXPECT_NE(query::findOne(screen->screen(), query::identifier("page.sleepTime")), nullptr);
    EXPECT_TRUE(screen->back());
    EXPECT_EQ(screen->navigationDepth(), 0);
    EXPECT_EQ(router->navigator->pushScreenTimeProperty(), ScreenTimeProperty::sleepTime) << "kept";
    screen->reload();
    EXPECT_EQ(screen->navigationDepth(), 0) << "a figure already opened does not reopen";

    EXPECT_TRUE(screen->tap("row.pickups"));
    EXPECT_EQ(router->navigator->pushScreenTimeProperty(), ScreenTimeProperty::pickups);
    EXPECT_NE(query::findOne(screen->screen(), query::identifier("page.pickups")), nullptr);
    EXPECT_TRUE(screen->back());
    EXPECT_TRUE(screen->tap("row.pickups")) << "the same row again";
    EXPECT_EQ(screen->navigationDepth(), 1);
    auto donations = platform::INInteraction::donations();
    ASSERT_EQ(donations.size(), 2u);
    EXPECT_EQ(donations.back().intentClassName, "ScreenTimeOfDaysConfigurationIntent");
}

TEST_F(ScreenTimeListTest, NewDataAndReturningToTheFrontReReadTheRows) {
    auto router = std::make_shared<ContentViewRouter>();
    auto screen = list(router);
    auto walking = [&] {
        return shown(*query::findOne(screen->screen(), query::identifier("row.walkingLife")), "row.value");
    };
    EXPECT_EQ(walking(), "--");
    storeToday(100, 1);  // stored without the store's announcement
    screen->update();
    EXPECT_EQ(walking(), "--");
    auto env = screen->environment();
    env.scenePhase = platform::ScenePhase::inactive;
    screen->setEnvironment(env);
    env.scenePhase = platform::ScenePhase::active;
    screen->setEnvironment(env);
    EXPECT_NE(walking(), "--") << "back in front, the rows are read anew";
}

TEST_F(ScreenTimeListTest, TabListsTheSevenOtherFiguresAndFollowsTheStore) {
    auto router = std::make_shared<ContentViewRouter>();
    router->setPage(ContentViewRouter::screenTimePage);
    auto model = ScreenTimeTabView::ViewModel::make();
    auto screen = host([router, model] { return ScreenTimeTabView{model, router}.view(); });
    EXPECT_NE(query::findOne(screen->screen(), query::identifier("page.0")), nullptr);
    EXPECT_EQ(shown(screen->screen(), "host.titleBar"), "Screen Time");
    const auto* title = query::findOne(*query::findOne(screen->screen(), query::identifier("host.titleBar")),
                                       query::text("Screen Time"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(query::foregroundColor(*title), ViewColor::hex3399FF()) << "a coloured title";
    EXPECT_TRUE(screen->swipe(3));
    const auto& page = *query::findOne(screen->screen(), query::identifier("page.3"));
    auto rows = query::findAll(page, [](const ResolvedNode& node) {
        const auto* id = std::get_if<platform::nodes::Identifier>(&node.data);
        return id && id->identifier.rfind("row.", 0) == 0 && id->identifier != "row.value";
    });
    ASSERT_EQ(rows.size(), 7u);
    for (const auto* row : rows) EXPECT_EQ(shown(*row, "row.value"), "--");
    EXPECT_EQ(query::findAll(page, query::identifier("separator")).size(), 6u);
    for (const char* figure : {"row.screenTime", "row.pickups", "row.sleepTime"})
        EXPECT_EQ(query::findOne(page, query::identifier(figure)), nullptr) << figure;

    storeToday(100, 1);
    db().screenTime().moduleDataDidChange().send();  // a payload from the phone
    EXPECT_EQ(shown(*query::findOne(screen->screen(), query::identifier("row.walkingLife")), "row.value"), "1h30m");

    for (int at : {3, 0}) {
        router->setPage(ContentViewRouter::screenTimePage);
        if (at == 0) screen->swipe(-3);
        EXPECT_TRUE(screen->tap("tab.focusButton"));
        EXPECT_EQ(router->page(), ContentViewRouter::focusPage);
        EXPECT_EQ(screen->animations().back(), "default");
    }
}

TEST_F(ScreenTimeListTest, EveryScreenDrawsAndSomeMatchTheirReferences) {
    db().settings().screenTimeGoal.setWrappedValue(3600);
    storeToday(7260, 48);
    // DORVANE_WATCH_RENDER_DIR keeps the pictures for looking at them.
    const char* keep = std::getenv("DORVANE_WATCH_RENDER_DIR");
    auto folder = keep ? std::filesystem::path(keep) : root() / "renders";
    int drawn = 0;
    for (const auto& name : screenTimeScreenNames())
        for (int system : {9, 10})
            for (bool large : {false, true})
                for (bool dimmed : {false, true}) {
                    WatchRenderOptions options{large, dimmed, system};
                    auto file = renderScreenTimeScreen(name, options, folder);
                    auto image = platform::Image::fromPNGFile(file);
                    ASSERT_TRUE(image.has_value()) << file;
                    EXPECT_EQ(image->pixelWidth(), large ? 396 : 352);
                    ++drawn;
                }
    EXPECT_EQ(drawn, 5 * 8);
    EXPECT_THROW(renderScreenTimeScreen("screentime/tab.4", {}, folder), std::invalid_argument);

    const std::filesystem::path references = std::filesystem::path(DORVANE_WATCH_REFERENCES);
    struct Case {
        std::string screen;
        WatchRenderOptions options;
    } cases[] = {{"screentime/list", {false, false, 9}}, {"screentime/tab.3", {true, true, 10}}};
    for (const auto& c : cases) {
        auto file = renderScreenTimeScreen(c.screen, c.options, folder);
        auto reference = references / ("screentime-" + file.filename().string());
        if (std::getenv("DORVANE_UPDATE_REFERENCES"))
            std::filesystem::copy_file(file, reference, std::filesystem::copy_options::overwrite_existing);
        auto expected = platform::Image::fromPNGFile(reference);
        ASSERT_TRUE(expected.has_value()) << reference;
        EXPECT_LT(watchtest::imageDifference(*platform::Image::fromPNGFile(file), *expected), 0.01) << c.screen;
    }
}

}  // namespace
