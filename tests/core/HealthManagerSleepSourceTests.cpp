/*
 * Tests how the health manager finds, names and ranks the apps that wrote sleep data. Known apps
 * are matched by exact bundle identifier to a fixed image and priority. Display names fall back to
 * the source's own name, icons load from the main bundle's images, and a source encodes to JSON as
 * its name and identifier. getSleepSources then runs against the fixture's fresh test store, where
 * samples are saved as different sources through the night helper; the fulfilled list and the
 * cached sleepSources() are compared with an expected order.
 */
#include <gtest/gtest.h>

#include "HealthManagerTestSupport.hpp"
#include "core/Modules/HealthManager/KnownSleepApp.hpp"
#include "platform/foundation/Bundle.hpp"

using dorvane::KnownSleepApp;
using dorvane::SleepDataSource;
using platform::Date;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::HealthSource;
using platform::HealthStore;
using Sleep = platform::HealthCategoryValueSleepAnalysis;

namespace {

// These two identifiers match no known app. When two sources have equal priority, the tests below
// expect the one with the more recent sleep first.
const HealthSource unknownA{"Night Owl", "org.example.nightowl"};
const HealthSource unknownB{"Snooze", "net.example.snooze"};
const HealthSource coSleep{"CoSleep", "com.xinchao.XinChaoBrainWave"};
const HealthSource snailSleep{"Snail Sleep", "com.seblong.app.IDream"};
const HealthSource clockApp{"Clock", "com.apple.mobiletimer"};
// The capital P matters. The table below treats the all-lowercase identifier as unknown, while
// this spelling gets a fixed title and ranks ahead of the Clock source.
const HealthSource pillow{"Pillow", "com.neybox.Pillow"};

// Builds the manager's source value with the same name and identifier, so expected lists can be
// written in terms of the store sources above.
SleepDataSource asSleepSource(const HealthSource& source) {
    return {source.name, source.bundleIdentifier};
}

class HealthManagerSleepSourceTests : public healthtest::HealthManagerTest {
protected:
    // A night of the source ending `daysAgo` days before now.
    static void night(const HealthSource& source, double daysAgo, Sleep value = Sleep::asleepUnspecified) {
        // The end is the reference date minus whole seconds of days. For example, daysAgo 0.5 ends
        // the night 43200 s before the reference, and the sample starts 28800 s (8 h) before that
        // end.
        Date end = testsupport::referenceDate() - daysAgo * 86400;
        auto sample =
            HealthSample::category(HealthSampleType::sleepAnalysis(), static_cast<int>(value), end - 8 * 3600, end);
        // The running app's samples are saved as is. Any other source goes through saveAs, which
        // authorises the sample type for that source and then makes the app the current source
        // again.
        if (source == healthtest::app) {
            ASSERT_TRUE(saveNow({sample}));
        } else {
            saveAs(source, {sample});
        }
    }

    // Settles the request and records a failure for any outcome other than fulfilled. A rejected
    // request returns an empty list, so the comparison that follows also fails.
    std::vector<SleepDataSource> sources() {
        auto promise = manager().getSleepSources();
        EXPECT_EQ(outcome(promise), "fulfilled");
        return promise.fulfilledValue().value_or(std::vector<SleepDataSource>{});
    }
};

// Each case checks the match, the asset image name and the priority. Priorities descend from this
// app's 1000, and unknown identifiers, the empty one included, get 0, so sorting by priority puts
// this app first and unknown apps last.
TEST_F(HealthManagerSleepSourceTests, KnownAppsByExactBundleIdentifier) {
    struct Case {
        const char* bundleIdentifier;
        KnownSleepApp::Value app;
        const char* image;
        int priority;
    };
    for (const Case& c : {
             Case{"app.dorvane", KnownSleepApp::thisApp, "dorvaneLogo", 1000},
             Case{"com.happiest.sleepiest", KnownSleepApp::sleepiest, "sleepiestLogo", 999},
             Case{"com.developingperspective.SleepPlusPlus", KnownSleepApp::sleepPlusPlus, "sleepPlusPlusLogo", 997},
             Case{KnownSleepApp::tideBundleIdentifier, KnownSleepApp::tide, "tideLogo", 991},
             Case{"com.xinchao.XinChaoBrainWave", KnownSleepApp::coSleep, "coSleepLogo", 990},
             Case{"com.seblong.app.IDream", KnownSleepApp::snailSleep, "snailSleepLogo", 989},
             Case{"com.apple.mobiletimer", KnownSleepApp::clock, "clockLogo", 988},
             Case{"com.neybox.pillow", KnownSleepApp::unknown, "unkownSleepApp", 0},  // case matters
             Case{"", KnownSleepApp::unknown, "unkownSleepApp", 0},
         }) {
        KnownSleepApp app = KnownSleepApp::from(c.bundleIdentifier);
        EXPECT_EQ(app, c.app) << c.bundleIdentifier;
        EXPECT_EQ(app.imageName(), c.image) << c.bundleIdentifier;
        EXPECT_EQ(app.priority(), c.priority) << c.bundleIdentifier;
    }
    // The Tide app's identifier has the form of a domain name.
    EXPECT_NE(std::string(KnownSleepApp::tideBundleIdentifier).find('.'), std::string::npos);
}

// A known app shows its fixed title whatever name the source reports, as with "SPP". The Clock
// identifier and unknown identifiers pass the source's own name through, so a localised Clock name
// like "Uhr" is kept as given.
TEST_F(HealthManagerSleepSourceTests, DisplayNameIsTheKnownAppsTitleElseTheSourcesOwnName) {
    struct Case {
        SleepDataSource source;
        const char* expected;
    };
    for (const Case& c : {
             Case{{"anything", KnownSleepApp::tideBundleIdentifier}, "Tide"},
             Case{{"Pillow Pro", "com.neybox.Pillow"}, "Pillow"},
             Case{{"Sleep Cycle", "com.lexwarelabs.goodmorning"}, "Sleep Cycle"},
             Case{{"SPP", "com.developingperspective.SleepPlusPlus"}, "Sleep++"},
             Case{SleepDataSource::thisApp(), "Dorvane"},
             Case{{"Clock", "com.apple.mobiletimer"}, "Clock"},
             Case{{"Uhr", "com.apple.mobiletimer"}, "Uhr"},
             Case{{"Pillow lower", "com.neybox.pillow"}, "Pillow lower"},
         }) {
        EXPECT_EQ(c.source.displayName(), c.expected) << c.source.bundleIdentifier;
    }
}

// The PNG is 6 by 6 pixels at scale 2 and is named for the Clock's image, so the loaded icon is 3
// points wide (6 / 2). A known app whose image file is not in the bundle yields no icon.
TEST_F(HealthManagerSleepSourceTests, IconComesFromTheRunningAppsImages) {
    testsupport::TemporaryDirectory resources;
    platform::Image(6, 6, 2, std::vector<std::uint32_t>(36, 0xff336699u))
        .writePNG(resources.path() / "clockLogo@2x.png");
    platform::Bundle original = platform::Bundle::main();
    platform::Bundle::setMain(platform::Bundle("app.dorvane", resources.path()));

    auto icon = SleepDataSource{"Clock", "com.apple.mobiletimer"}.icon();
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width(), 3);
    EXPECT_FALSE(SleepDataSource({"Pillow", "com.neybox.Pillow"}).icon().has_value());

    // Puts the real main bundle back so later tests do not load images from the temporary
    // directory.
    platform::Bundle::setMain(original);
}

// Encoding writes exactly the two keys in this order. Decoding throws DecodingError when
// bundleIdentifier is absent or is not a string.
TEST_F(HealthManagerSleepSourceTests, SourceEncodesAsExactlyItsTwoFields) {
    EXPECT_EQ(platform::encodeToJSONString(SleepDataSource{"Pillow", "com.neybox.Pillow"}),
              R"({"name":"Pillow","bundleIdentifier":"com.neybox.Pillow"})");
    EXPECT_THROW(platform::decodeFromJSONString<SleepDataSource>(R"({"name":"Pillow"})"), platform::DecodingError);
    EXPECT_THROW(platform::decodeFromJSONString<SleepDataSource>(R"({"name":"Pillow","bundleIdentifier":7})"),
                 platform::DecodingError);
}

// The window keeps the night 6.9 days old and drops the one 7.01 days old. This app comes first
// even with no sleep of its own, then known apps by priority (990 before 989), then unknown
// sources newest first.
TEST_F(HealthManagerSleepSourceTests, SourcesOfTheLastWeekByPriorityWithThisAppInFront) {
    // Newest first: A, CoSleep, Snail Sleep, B; Pillow only before the week.
    night(unknownA, 0.5, Sleep::inBed);
    night(coSleep, 1, Sleep::asleepDeep);
    night(snailSleep, 2, Sleep::awake);
    night(unknownB, 6.9);
    night(pillow, 7.01);
    night(unknownA, 3);  // seen already

    std::vector<SleepDataSource> expected{asSleepSource(healthtest::app), asSleepSource(coSleep),
                                          asSleepSource(snailSleep), asSleepSource(unknownA), asSleepSource(unknownB)};
    EXPECT_EQ(sources(), expected);
    // After a fulfilled fetch, the cached list equals the list the promise returned.
    EXPECT_EQ(manager().sleepSources(), expected);
}

// The app's own night does not add a second entry for it. The source 2 days old ranks ahead of the
// Clock at 0.5 days, so priority outranks recency, and the Clock (988) still precedes the newest
// unknown source.
TEST_F(HealthManagerSleepSourceTests, ThisAppsOwnSamplesPutItFirstOnceAndTheClockBeforeUnknownApps) {
    night(unknownA, 0.2);
    night(clockApp, 0.5);
    night(healthtest::app, 1);
    night(pillow, 2);
    EXPECT_EQ(sources(), (std::vector<SleepDataSource>{asSleepSource(healthtest::app), asSleepSource(pillow),
                                                       asSleepSource(clockApp), asSleepSource(unknownA)}));
}

// With no sleep stored, the list holds only the running app, taken from the store's current
// source. A build the store names differently therefore appears under that name.
TEST_F(HealthManagerSleepSourceTests, NoSleepMeansOnlyThisAppAndAFailureKeepsTheLastList) {
    EXPECT_EQ(sources(), std::vector<SleepDataSource>{asSleepSource(healthtest::app)});
    // The running app as the store names it, whatever it is called.
    HealthStore::setCurrentSource(HealthSource{"Dorvane Beta", "app.dorvane"});
    EXPECT_EQ(sources(), (std::vector<SleepDataSource>{{"Dorvane Beta", "app.dorvane"}}));

    // Denied sharing rejects with requestAuthorizationFailed. Once sharing is allowed again, an
    // injected query fault rejects with the store's own error.
    HealthStore::setAuthorizationStatus(HealthSampleType::sleepAnalysis(),
                                        platform::HealthAuthorizationStatus::sharingDenied);
    EXPECT_EQ(outcome(manager().getSleepSources()), "requestAuthorizationFailed");
    HealthStore::setAuthorizationStatus(HealthSampleType::sleepAnalysis(),
                                        platform::HealthAuthorizationStatus::sharingAuthorized);
    HealthStore::setFault(platform::HealthOperation::query, platform::HealthFault::error());
    EXPECT_EQ(outcome(manager().getSleepSources()), "HealthError.injected");
    // Neither failure touches the cache, which still holds the list of the last successful fetch.
    EXPECT_EQ(manager().sleepSources(), (std::vector<SleepDataSource>{{"Dorvane Beta", "app.dorvane"}}));
}

}  // namespace
