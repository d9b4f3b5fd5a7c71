#include <gtest/gtest.h>

#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "support/TestSupport.hpp"

using dorvane::ColorTheme;
using dorvane::FocusType;
using dorvane::Settings;
using dorvane::SleepDataSource;
using platform::Date;

namespace {

class SettingsTests : public testsupport::PlatformTest {
protected:
    // Counts the posts of one notification name; delivery happens when the main loop runs.
    struct Counter {
        int count = 0;
        std::unique_ptr<platform::ObservationToken> token;
    };
    std::unique_ptr<Counter> observe(const std::string& name) {
        auto counter = std::make_unique<Counter>();
        Counter* raw = counter.get();
        counter->token = platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [raw](const platform::Notification& n) {
                EXPECT_EQ(n.object, nullptr);
                EXPECT_TRUE(n.userInfo.empty());
                EXPECT_TRUE(platform::RunLoop::isMainThread());
                ++raw->count;
            });
        return counter;
    }
    std::shared_ptr<platform::UserDefaults> raw() { return Settings::suite(); }
};

}  // namespace

TEST_F(SettingsTests, FreshSuiteReadsTheDefaults) {
    EXPECT_EQ(Settings::startOfDayScreenTime(), 0);
    EXPECT_EQ(Settings::defaultScreenTimeGoal(), 18000);
    EXPECT_FALSE(Settings::dynamicScreenTimeGoal());
    EXPECT_FALSE(Settings::dayOfDynamicScreenTimeGoalUpdating());
    EXPECT_TRUE(Settings::excludeFocusTime());
    EXPECT_TRUE(Settings::excludePendrickTime());
    EXPECT_EQ(Settings::defaultPickupGoal(), 60);
    EXPECT_FALSE(Settings::dynamicPickupGoal());
    EXPECT_EQ(Settings::defaultTimeForBed(), 82800);
    EXPECT_EQ(Settings::defaultSleepTimeGoal(), 28800);
    EXPECT_FALSE(Settings::sleepTimeScheduleEnabled());
    EXPECT_FALSE(Settings::previousFocusTypePomodoro());
    EXPECT_FALSE(Settings::defaultFocusTagId());
    EXPECT_EQ(Settings::defaultSleepDataSource(), (SleepDataSource{"Dorvane", "app.dorvane"}));
    EXPECT_TRUE(Settings::syncToHealthKitSleepAnalysis());
    EXPECT_TRUE(Settings::syncToCloudKit());
    EXPECT_FALSE(Settings::cloudKitLastSyncDate());
    EXPECT_EQ(Settings::colorTheme(), ColorTheme::system);
    EXPECT_TRUE(Settings::weekStartsFromMonday());
    EXPECT_FALSE(Settings::pendrickInActiveTime());
    EXPECT_FALSE(Settings::dorvaneFocusStatus());
    // Nothing above wrote anything.
    EXPECT_TRUE(raw()->dictionaryRepresentation().empty());
}

TEST_F(SettingsTests, SettersPostOnlyOnARealChangeAfterReturning) {
    auto goal = observe(Settings::NotificationName::defaultScreenTimeGoalChanged());
    auto exclude = observe(Settings::NotificationName::excludeFocusTimeChanged());
    auto pickups = observe(Settings::NotificationName::defaultPickupGoalChanged());

    Settings::setDefaultScreenTimeGoal(18000);  // equal to the unset value
    Settings::setExcludeFocusTime(true);
    Settings::setDefaultPickupGoal(60);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(goal->count, 0);
    EXPECT_EQ(exclude->count, 0);
    EXPECT_EQ(pickups->count, 0);
    EXPECT_EQ(raw()->object("SettingsModule.defaultScreenTimeGoal"), platform::PropertyList(18000.0));

    Settings::setDefaultScreenTimeGoal(18001);
    Settings::setExcludeFocusTime(false);
    EXPECT_EQ(goal->count, 0);  // not before the setter returned and the main queue ran
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(goal->count, 1);
    EXPECT_EQ(exclude->count, 1);
    EXPECT_EQ(Settings::defaultScreenTimeGoal(), 18001);
    EXPECT_FALSE(Settings::excludeFocusTime());
    EXPECT_TRUE(Settings::excludePendrickTime());
}

TEST_F(SettingsTests, EveryNotifyingSetterNamesItsNotification) {
    struct Case {
        const std::string& name;
        std::function<void()> change;
    } cases[] = {
        {Settings::NotificationName::startOfDayScreenTimeChanged(), [] { Settings::setStartOfDayScreenTime(3600); }},
        {Settings::NotificationName::defaultTimeForBedChanged(), [] { Settings::setDefaultTimeForBed(79200); }},
        {Settings::NotificationName::defaultSleepTimeGoalChanged(), [] { Settings::setDefaultSleepTimeGoal(25200); }},
        {Settings::NotificationName::syncToCloudKitChanged(), [] { Settings::setSyncToCloudKit(false); }},
        {Settings::NotificationName::colorThemeChanged(), [] { Settings::setColorTheme(ColorTheme::dark); }},
        {Settings::NotificationName::defaultSleepSourceDidChange(),
         [] { Settings::setDefaultSleepDataSource({"Dorvane", "other.bundle"}); }},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.name.rfind("Settings.NotificationName.", 0), 0u);
        auto counter = observe(c.name);
        c.change();
        c.change();  // the second time nothing changes
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(counter->count, 1) << c.name;
    }
    EXPECT_EQ(Settings::colorTheme(), ColorTheme::dark);
    EXPECT_EQ(raw()->object("SettingsModule.colorTheme"), platform::PropertyList("dark"));
}

TEST_F(SettingsTests, SleepSourceEqualToTheAppItselfPostsNothing) {
    auto counter = observe(Settings::NotificationName::defaultSleepSourceDidChange());
    Settings::setDefaultSleepDataSource(SleepDataSource::thisApp());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(counter->count, 0);
    Settings::setDefaultSleepDataSource({"Other", "app.dorvane"});
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(Settings::defaultSleepDataSource().name, "Other");
}

TEST_F(SettingsTests, DefaultFocusTypeAbsorbsTheLegacyGoalOnce) {
    EXPECT_EQ(Settings::defaultFocusType(), FocusType::countdown(1500));
    EXPECT_EQ(raw()->object("SettingsModule.defaultFocusGoal"), platform::PropertyList(0.0));
    EXPECT_TRUE(raw()->object("SettingsModule.defaultFocusType.inSuite"));

    // An older version's goal written later is absorbed on the next read.
    raw()->set("SettingsModule.defaultFocusGoal", 900.0);
    EXPECT_EQ(Settings::defaultFocusType(), FocusType::countdown(900));
    raw()->set("SettingsModule.defaultFocusGoal", -5.0);
    EXPECT_EQ(Settings::defaultFocusType(), FocusType::countdown(900));
}

TEST_F(SettingsTests, ChangingTheFocusTypeKeepsTheOldOneByItsOwnKind) {
    Settings::setDefaultFocusType(FocusType::defaultPomodoro());
    EXPECT_EQ(Settings::previousFocusTypeCountdown(), FocusType::countdown(1500));
    EXPECT_FALSE(Settings::previousFocusTypePomodoro());
    EXPECT_EQ(Settings::defaultFocusType(), FocusType::defaultPomodoro());
    Settings::setDefaultFocusType(FocusType::addTime());
    EXPECT_EQ(Settings::previousFocusTypePomodoro(), FocusType::defaultPomodoro());
    EXPECT_FALSE(Settings::previousFocusTypeAddTime());
}

TEST_F(SettingsTests, HourFormatIsDetectedFromTheRegionAndStored) {
    struct Case {
        const char* locale;
        bool expected;
    } cases[] = {{"en_US", false}, {"de_DE", true}};
    for (const auto& c : cases) {
        raw()->removeObject("SettingsModule.using24HoursFormat.inSuite");
        platform::Locale::setCurrent(platform::Locale(c.locale));
        EXPECT_EQ(Settings::using24HoursFormat(), c.expected) << c.locale;
        EXPECT_EQ(raw()->object("SettingsModule.using24HoursFormat.inSuite"), platform::PropertyList(c.expected));
        // A later change of region leaves the stored value alone.
        platform::Locale::setCurrent(platform::Locale(c.expected ? "en_US" : "de_DE"));
        EXPECT_EQ(Settings::using24HoursFormat(), c.expected);
    }
}

TEST_F(SettingsTests, ClockAppValues) {
    raw()->set("Pendrick.clockInActive", Date(77));
    EXPECT_EQ(Settings::pendrickInActiveTime(), Date(77));
    Settings::resetPendrickInActiveTime();
    EXPECT_FALSE(Settings::pendrickInActiveTime());

    Settings::setDorvaneFocusStatus(std::string("focusing"));
    EXPECT_EQ(Settings::dorvaneFocusStatus(), "focusing");
    clock->advance(30);
    Settings::setDorvaneFocusStatus(std::nullopt);
    EXPECT_FALSE(raw()->object("Dorvane.focusStatus"));
    EXPECT_EQ(raw()->object("Dorvane.focusStatus.timestamp"),
              platform::PropertyList(Date::now().timeIntervalSince1970()));
}
