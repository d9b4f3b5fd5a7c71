#include <gtest/gtest.h>

#include "FocusTestSupport.hpp"
#include "widgets/focus/FocusTodayEntry.hpp"

using dorvane::FocusSummaryContent;
using dorvane::FocusTodayEntry;
using Value = dorvane::FocusTodayEntry::Value;

namespace {
class FocusTodayEntryTests : public testsupport::PlatformTest {};
}  // namespace

TEST_F(FocusTodayEntryTests, ContentItemReadsTodaysRecordWhenAsked) {
    struct Case {
        std::int64_t content;
        const char* icon;
        const char* title;
        Value withRecord;
        Value withoutRecord;
    };
    const std::vector<Case> cases = {
        {0, "focus-summary-today-focus", "FocusToday.Focus", Value::duration(4200), Value::duration(0)},
        {1, "focus-summary-today-focus", "FocusToday.Focus", Value::duration(4200), Value::duration(0)},
        {2, "focus-summary-failed-count", "FocusToday.Failed", Value::count(3), Value::count(0)},
        {3, "focus-summary-last-focus", "FocusToday.Recent", Value::duration(1500), Value::duration(0)},
        {9, "focus-summary-today-focus", "FocusToday.Focus", Value::duration(4200), Value::duration(0)},
    };
    for (const auto& c : cases) {
        FocusTodayEntry entry{platform::Date(0), dorvane::WidgetTheme::system,
                              static_cast<FocusSummaryContent>(c.content)};
        dorvane::AppGroupKeys::focusTimeToday().reset();
        auto without = entry.contentItem();
        EXPECT_EQ(without.icon, c.icon) << c.content;
        EXPECT_EQ(without.titleKey, c.title) << c.content;
        EXPECT_EQ(without.value, c.withoutRecord) << c.content;
        // A record of another day is used as it stands.
        focustest::writeToday(focustest::day(platform::Date(-86400 * 30), {{"a", 3000}, {"b", 1200}}, 3, 1500));
        auto with = entry.contentItem();
        EXPECT_EQ(with.icon, c.icon) << c.content;
        EXPECT_EQ(with.value, c.withRecord) << c.content;
    }
}
