#include <gtest/gtest.h>

#include <set>

#include "WidgetTestSupport.hpp"
#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

namespace {

// What one item of the bundle is, by kind ("w:<kind>", "a:<attributes>", "c:<kind>").
std::string describe(const platform::WidgetBundleItem& item) {
    if (const auto* widget = std::get_if<platform::WidgetConfiguration>(&item)) return "w:" + widget->kind();
    if (const auto* control = std::get_if<platform::ControlConfiguration>(&item)) return "c:" + control->kind();
    return "a:" + std::get<std::shared_ptr<const platform::LiveActivityConfiguration>>(item)->attributesName();
}

class BundleTests : public widgettest::WidgetTest {
protected:
    std::vector<std::string> listOn(const std::string& version) {
        useSystem(version);
        std::vector<std::string> kinds;
        for (const auto& item : dorvane::ScreenTimeWidgetBundle().body()) kinds.push_back(describe(item));
        return kinds;
    }
};

const std::vector<std::string> home{
    "w:ScreenTimeLargerWidget",  "w:ScreenTimeOfDaysWidget", "w:FocusWidget",
    "w:FocusTodaySummaryWidget", "w:FocusTimeOfDaysWidget",  "w:FocusSummaryExtraLargeWidget"};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(BundleTests, ListsFollowTheSystemVersion) {
    const std::vector<std::string> lockShort{"w:LockScreen.Quellane", "w:LockScreen.ScreenTimeDataWidget",
                                             "w:LockScreen.FocusSummaryWidget", "w:LockScreen.FocusSpecificTagWidget",
                                             "w:LockScreen.StartFocusWidget"};
    const std::vector<std::string> lockFull{
        "w:LockScreen.Quellane",           "w:LockScreen.ScreenTimeDataWidget",   "w:LockScreen.LockedForWidget",
        "w:LockScreen.FocusSummaryWidget", "w:LockScreen.FocusSpecificTagWidget", "w:LockScreen.StartFocusWidget"};
    const std::vector<std::string> activities{"a:LAFocusActivityAttributes", "a:LAQuellaneActivityAttributes"};
    const std::vector<std::string> controls{"c:app.dorvane.Control.OpenApp", "c:app.dorvane.Control.Quellane",
                                            "c:app.dorvane.Control.addTime", "c:app.dorvane.Control.countdown",
                                            "c:app.dorvane.Control.pomodoro"};
    struct Case {
        const char* version;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"14.8", home},
        {"15.7", home},
        {"16.0.9", joined({{"w:Quellane.Widget"}, home, lockShort})},
        {"16.1.0", joined({{"w:Quellane.Widget"}, home, lockFull, activities})},
        {"17.9", joined({{"w:Quellane.Widget"}, home, lockFull, activities})},
        {"18.0.0", joined({{"w:Quellane.Widget"}, home, lockFull, activities, controls})},
    };
    for (const auto& c : cases) {
        auto list = listOn(c.version);
        EXPECT_EQ(list, c.expected) << c.version;
        EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), list.size()) << c.version;
    }
    EXPECT_EQ(listOn("15.0").size(), 6u);
    EXPECT_EQ(listOn("16.0").size(), 12u);
    EXPECT_EQ(listOn("17.0").size(), 15u);
    EXPECT_EQ(listOn("18.2").size(), 20u);
}

TEST_F(BundleTests, ConfigurationsCarryTheirIntentsFamiliesAndMargins) {
    using F = platform::WidgetFamily;
    struct Case {
        const char* version;
        const char* kind;
        std::optional<std::string> intent;
        std::vector<F> families;
        bool marginsDisabled;
    };
    const std::vector<F> accessory{F::accessoryInline, F::accessoryCircular, F::accessoryRectangular};
    const std::vector<Case> cases{
        {"14.0",
         "ScreenTimeOfDaysWidget",
         "ScreenTimeOfDaysConfigurationIntent",
         {F::systemSmall, F::systemMedium, F::systemLarge},
         false},
        {"15.0",
         "ScreenTimeOfDaysWidget",
         "ScreenTimeOfDaysConfigurationIntent",
         {F::systemSmall, F::systemMedium, F::systemLarge, F::systemExtraLarge},
         false},
        {"17.0",
         "ScreenTimeLargerWidget",
         "ViewScreenTimeLargerWidgetIntent",
         {F::systemSmall, F::systemMedium, F::systemLarge},
         true},
        {"17.0", "FocusTodaySummaryWidget", "FocusSummaryConfigurationIntent", {F::systemSmall}, true},
        {"18.0",
         "FocusSummaryExtraLargeWidget",
         "FocusSummaryExtraLargeConfigurationIntent",
         {F::systemSmall, F::systemMedium, F::systemExtraLarge},
         true},
        {"16.0", "Quellane.Widget", "QuellaneConfigurationIntent", {F::systemSmall, F::systemMedium}, false},
        {"16.1", "LockScreen.LockedForWidget", std::nullopt, accessory, false},
        {"18.0", "LockScreen.StartFocusWidget", std::nullopt, accessory, false},
        {"18.0", "LockScreen.FocusSpecificTagWidget", "LSFocusSpecificTagConfigurationIntent", accessory, false},
    };
    for (const auto& c : cases) {
        useSystem(c.version);
        bool found = false;
        for (const auto& item : dorvane::ScreenTimeWidgetBundle().body()) {
            const auto* widget = std::get_if<platform::WidgetConfiguration>(&item);
            if (!widget || widget->kind() != c.kind) continue;
            found = true;
            EXPECT_EQ(widget->intentKind(), c.intent) << c.kind;
            EXPECT_EQ(widget->families(), c.families) << c.kind << " on " << c.version;
            EXPECT_EQ(widget->contentMarginsAreDisabled(), c.marginsDisabled) << c.kind << " on " << c.version;
        }
        EXPECT_TRUE(found) << c.kind << " on " << c.version;
    }
}

}  // namespace
