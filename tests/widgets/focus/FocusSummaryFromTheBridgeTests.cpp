// The focus summary over what the phone application's widget data bridge writes
// from a real store: the week's, month's and year's series, the year's only while
// the extra-large focus summary is placed.
#include <future>

#include "core/DatabaseFacadeTestSupport.hpp"
#include "core/Modules/Database/DatabaseTags.hpp"
#include "core/Statistics/WidgetDatabaseRefresh.hpp"
#include "platform/widgetkit/WidgetCenter.hpp"
#include "shared/WidgetKind.hpp"
#include "widgets/focus/FocusSummaryWidgetEntry.hpp"

namespace Database = dorvane::Database;
namespace Bridge = dorvane::WidgetDatabaseRefresh;
using dorvane::FocusSummaryWidgetEntry;
using dorvane::RicherDateRange;

namespace {

class FocusSummaryFromTheBridgeTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
    }

    static dorvane::Tag tag(const char* id, const char* title, std::int64_t sort) {
        dorvane::Tag made(id, title, "📚", platform::Color(), false, sort);
        made.colorHex = "#3CE0C5";
        return made;
    }
    static dorvane::Focus focus(const char* id, const char* tagId, platform::Date start, double seconds) {
        dorvane::Focus made(std::string(id), start, start + seconds, tagId, seconds, seconds, std::nullopt,
                            std::nullopt, std::nullopt);
        made.tagId = tagId;
        return made;
    }
    // The widget centre answers in order: this answer means the year part of every
    // earlier refresh has returned.
    static void awaitWidgetCentre() {
        std::promise<void> answered;
        platform::WidgetCenter::shared().getCurrentConfigurations([&](auto, auto) { answered.set_value(); });
        answered.get_future().wait();
    }
    static std::vector<std::pair<std::string, double>> totals(RicherDateRange range) {
        dorvane::FocusSummaryExtraLargeConfigurationIntent intent;
        intent.setDateRange(range);
        std::vector<std::pair<std::string, double>> result;
        for (const auto& tag : FocusSummaryWidgetEntry(platform::Date::now(), intent).focusOfTags)
            result.emplace_back(tag.tagName, tag.totalDuration);
        return result;
    }
};

using Totals = std::vector<std::pair<std::string, double>>;

}  // namespace

TEST_F(FocusSummaryFromTheBridgeTests, EachPeriodShowsWhatTheBridgeWrote) {
    // Wednesday 1 May 2024; the week began on Monday 29 April.
    put(Database::makeDefaultTag(dorvane::DefaultTagType::theDefault), tag("WORK", "Work", 1), tag("READ", "Read", 2));
    put(focus("F1", "WORK", at("2024-05-01 07:00"), 1500), focus("F2", "READ", at("2024-04-29 20:00"), 1800),
        focus("F3", "WORK", at("2024-04-02 09:00"), 3000), focus("F4", "READ", at("2024-02-10 09:00"), 7200));
    platform::WidgetCenter::setPlacedWidgets({});

    Bridge::refreshFocusTimeToday();
    awaitWidgetCentre();
    EXPECT_EQ(totals(RicherDateRange::today), (Totals{{"Work", 1500}}));
    EXPECT_EQ(totals(RicherDateRange::thisWeek), (Totals{{"Read", 1800}, {"Work", 1500}}));
    EXPECT_EQ(totals(RicherDateRange::thisMonth), (Totals{{"Work", 1500}}));
    EXPECT_TRUE(totals(RicherDateRange::thisYear).empty());  // no widget shows the year

    platform::WidgetCenter::setPlacedWidgets({{dorvane::WidgetKind::focusSummaryExtraLarge, "systemExtraLarge",
                                               "FocusSummaryExtraLargeConfigurationIntent"}});
    Bridge::setNeedsRefreshData();
    Bridge::refreshFocusTimeToday();
    awaitWidgetCentre();
    EXPECT_EQ(totals(RicherDateRange::thisYear), (Totals{{"Read", 9000}, {"Work", 4500}}));
}
