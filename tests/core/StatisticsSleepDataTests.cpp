// Sleep from the health store: every source's asleep intervals as the observer
// reloads them, the night of the chosen source, and the write-back of the night
// derived from today's pickups.
#include "StatisticsTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfDay.hpp"

namespace Database = dorvane::Database;
using dorvane::HealthManager;
using dorvane::Settings;
using dorvane::SleepDataSource;
using dorvane::SleepDataWithDataSource;
using platform::Date;
using platform::DateInterval;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::HealthSource;
using platform::HealthStore;
using Sleep = platform::HealthCategoryValueSleepAnalysis;

namespace {

// Sources as the health store sees them; pillowApp carries the same name and bundle identifier as
// statisticstest::pillow, so its samples are that sleep source's data.
const HealthSource pillowApp{"Pillow", "com.neybox.Pillow"};
const HealthSource autoSleepApp{"AutoSleep", "com.tantsissa.AutoSleep"};

// Fixes now at May 1 12:00 for every test, so May 1 is today and its night runs from April 30 into
// May 1.
class StatisticsSleepDataTests : public statisticstest::StatisticsTest {
protected:
    void SetUp() override {
        StatisticsTest::SetUp();
        Database::testStore();
        clock->set(at("2024-05-01 12:00"));
    }
    static HealthManager& manager() { return HealthManager::shared(); }

    // A sleep-analysis category sample between two wall-clock times, "asleep, unspecified" unless
    // a stage is given.
    static HealthSample sleep(const char* from, const char* to, Sleep value = Sleep::asleepUnspecified) {
        return HealthSample::category(HealthSampleType::sleepAnalysis(), static_cast<int>(value), at(from), at(to));
    }
    // Saves as another app, then comes back as this one.
    static void saveAs(const HealthSource& source, std::vector<HealthSample> samples) {
        // Switches the writing source first so the samples are stored as that app's.
        HealthStore::setCurrentSource(source);
        HealthStore::setAuthorizationStatus(HealthSampleType::sleepAnalysis(),
                                            platform::HealthAuthorizationStatus::sharingAuthorized);
        // The save reports through a callback; the pending promise turns that report into
        // something settle can wait on.
        auto [saved, resolver] = platform::Promise<bool>::pending();
        HealthStore().save(std::move(samples),
                           [resolver](bool success, std::exception_ptr) { resolver.fulfill(success); });
        settle(saved);
        // Restored before the assertion, because a failing ASSERT_EQ returns from the function and
        // would otherwise leave the other app as the current source.
        HealthStore::setCurrentSource(statisticstest::app);
        ASSERT_EQ(saved.fulfilledValue(), true);
    }
    // This app's stored sleep samples as text, in the store's order, each checked to be "asleep,
    // unspecified"; other sources are skipped.
    static std::vector<std::string> ownNights() {
        std::vector<std::string> nights;
        for (const auto& sample : HealthStore::storedSamples(HealthSampleType::sleepAnalysis())) {
            if (sample.source() != statisticstest::app) continue;
            EXPECT_EQ(sample.categoryValue(), static_cast<int>(Sleep::asleepUnspecified));
            nights.push_back(texts({DateInterval(sample.startDate(), sample.endDate())})[0]);
        }
        return nights;
    }
    // Ids of this app's samples, to tell a rewritten night from one left alone even when the times
    // match.
    static std::vector<platform::UUID> ownSampleIds() {
        std::vector<platform::UUID> ids;
        for (const auto& sample : HealthStore::storedSamples(HealthSampleType::sleepAnalysis()))
            if (sample.source() == statisticstest::app) ids.push_back(sample.uuid());
        return ids;
    }
    // Settles the promise and reports fulfilment only, so a rejected one gives false.
    template <class T>
    static bool fulfilled(const platform::Promise<T>& promise) {
        settle(promise);
        return promise.isFulfilled();
    }
};

}  // namespace

// getSleepData for the day starting May 1 00:00 gives the source's intervals that reach into the
// window, kept whole and sorted by start. Overlapping ones merge, touching ones stay apart,
// zero-length ones are dropped, and one starting at 10:00 still counts while one at 10:01 does
// not.
TEST_F(StatisticsSleepDataTests, TheNightOfASourceIsItsSleepTouchingTheEveningToMorningWindowWhole) {
    struct Case {
        const char* name;
        std::vector<DateInterval> sleeps;
        std::vector<std::string> night;
    };
    const std::vector<Case> cases = {
        {"whole intervals, sorted, touching ones apart",
         {span("2024-05-01 06:00", "2024-05-01 06:30"), span("2024-04-30 23:30", "2024-05-01 06:00"),
          span("2024-04-30 19:30", "2024-04-30 23:00")},
         {"04-30 19:30:00~04-30 23:00:00", "04-30 23:30:00~05-01 06:00:00", "05-01 06:00:00~05-01 06:30:00"}},
        {"touching the window's end",
         {span("2024-05-01 10:00", "2024-05-01 11:00")},
         {"05-01 10:00:00~05-01 11:00:00"}},
        {"after the window", {span("2024-05-01 10:01", "2024-05-01 11:00")}, {}},
        {"overlaps merged",
         {span("2024-05-01 02:00", "2024-05-01 07:00"), span("2024-04-30 23:00", "2024-05-01 03:00")},
         {"04-30 23:00:00~05-01 07:00:00"}},
        {"no length", {span("2024-05-01 02:00", "2024-05-01 02:00")}, {}},
    };
    for (const Case& c : cases) {
        // Each case replaces the loaded data, so cases do not add up.
        manager().setSleepDatas({SleepDataWithDataSource{statisticstest::pillow, c.sleeps}});
        auto night = manager().getSleepData(statisticstest::pillow, at("2024-05-01 00:00"));
        // No night at all is compared as an empty list.
        EXPECT_EQ(night ? texts(night->sleeps) : std::vector<std::string>{}, c.night) << c.name;
        if (night) {
            EXPECT_EQ(night->dataSource, statisticstest::pillow) << c.name;
        }
    }
    // A source is its name and its bundle identifier.
    EXPECT_FALSE(manager().getSleepData(SleepDataSource{"Pillow Pro", "com.neybox.Pillow"}, at("2024-05-01 00:00")));
}

// Keeping only "asleep, unspecified" samples would leave an app that writes sleep
// stages without any sleep.
TEST_F(StatisticsSleepDataTests, ReloadingKeepsEverySourcesAsleepSamplesStagesIncluded) {
    // Of Pillow's five samples, in bed and awake are dropped and the core, deep and REM stages are
    // kept; the stages are listed below newest first.
    saveAs(pillowApp, {sleep("2024-04-30 23:00", "2024-04-30 23:20", Sleep::inBed),
                       sleep("2024-04-30 23:20", "2024-05-01 01:00", Sleep::asleepCore),
                       sleep("2024-05-01 01:00", "2024-05-01 02:00", Sleep::asleepDeep),
                       sleep("2024-05-01 02:00", "2024-05-01 02:05", Sleep::awake),
                       sleep("2024-05-01 02:05", "2024-05-01 03:00", Sleep::asleepREM)});
    saveAs(autoSleepApp, {sleep("2024-04-30 23:30", "2024-05-01 06:30")});
    // Taken before the reload, to show that the later one is built afresh.
    dorvane::EventsOfDays week(at("2024-04-24 00:00"), 7);
    // Counts posts of dateOfTodayDidChange, which the reload is expected to send exactly once.
    facadetest::Posts rebuilt(Database::NotificationName::dateOfTodayDidChange());

    ASSERT_TRUE(fulfilled(manager().reloadSleepDatas()));
    pumpUntil([&] { return rebuilt.count() == 1; });
    // A days object made after the reload differs in its first day from the one made before it, so
    // the earlier days were not served again.
    EXPECT_NE(dorvane::EventsOfDays(at("2024-04-24 00:00"), 7).eventsOfDays().front(), week.eventsOfDays().front());
    std::map<std::string, std::vector<std::string>> sleeps;
    for (const auto& data : manager().sleepDatas()) sleeps[data.dataSource.name] = texts(data.sleeps);
    EXPECT_EQ(sleeps["Pillow"],
              (std::vector<std::string>{"05-01 02:05:00~05-01 03:00:00", "05-01 01:00:00~05-01 02:00:00",
                                        "04-30 23:20:00~05-01 01:00:00"}));
    EXPECT_EQ(sleeps["AutoSleep"], std::vector<std::string>{"04-30 23:30:00~05-01 06:30:00"});

    Settings::setDefaultSleepDataSource(statisticstest::pillow);
    dorvane::EventsOfDay day(at("2024-05-01 09:00"), std::nullopt);
    EXPECT_EQ(day.sleepSource(), statisticstest::pillow);
    // Sleep time adds only the kept stages: 100 min core, 60 min deep and 55 min REM; the five
    // awake minutes from 02:00 to 02:05 do not count.
    EXPECT_EQ(day.sleepTime(), 100 * 60 + 60 * 60 + 55 * 60);
}

TEST_F(StatisticsSleepDataTests, TheObserverRunsOnlyWhileAnotherAppIsTheSleepSource) {
    // With this app as the sleep source, start asks for no authorization, and another app's save
    // followed by two seconds of running loads nothing.
    manager().start();
    EXPECT_EQ(HealthStore::authorizationRequestCount(), 0u);  // this app is the source: nothing to observe
    saveAs(pillowApp, {sleep("2024-04-30 23:00", "2024-05-01 07:00")});
    platform::RunLoop::main().runFor(2);
    EXPECT_TRUE(manager().sleepDatas().empty());

    // Choosing another app's data starts the observer; a later save by AutoSleep then reloads too,
    // so two sources appear.
    Settings::setDefaultSleepDataSource(statisticstest::pillow);  // posts on the main queue
    pumpUntil([] { return manager().sleepDatas().size() == 1; });
    saveAs(autoSleepApp, {sleep("2024-04-30 23:30", "2024-05-01 06:30")});
    pumpUntil([] { return manager().sleepDatas().size() == 2; });

    // Back to this app, the observer stops, and a second AutoSleep night saved afterwards is not
    // loaded, leaving AutoSleep with its one night.
    Settings::setDefaultSleepDataSource(SleepDataSource::thisApp());
    platform::RunLoop::main().runUntilIdle();
    saveAs(autoSleepApp, {sleep("2024-05-01 23:30", "2024-05-02 06:30")});
    platform::RunLoop::main().runFor(2);
    drain();
    std::size_t autoSleepNights = 0;
    for (const auto& data : manager().sleepDatas())
        if (data.dataSource.name == "AutoSleep") autoSleepNights = data.sleeps.size();
    EXPECT_EQ(autoSleepNights, 1u);  // the stopped observer did not reload
}

// The night from today's pickups, 23:40 to 07:10, is written as this app's sample beside an older
// own night of April 20 to 21, which is kept; Pillow's sample of the same night does not stop the
// write.
TEST_F(StatisticsSleepDataTests, TodaysPickupNightIsWrittenBackAsTheAppsOneSampleOfThatNight) {
    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    std::string morning = pickup("2024-05-01 07:10", "2024-05-01 07:20");
    saveAs(pillowApp, {sleep("2024-04-30 23:00", "2024-05-01 07:00")});
    ASSERT_TRUE(
        fulfilled(manager().saveSleepAnalysis(at("2024-04-20 23:00"), at("2024-04-21 07:00"), at("2024-04-21 00:00"))));

    ASSERT_TRUE(fulfilled(manager().handleEventsChanged()));
    EXPECT_EQ(ownNights(),
              (std::vector<std::string>{"04-20 23:00:00~04-21 07:00:00", "04-30 23:40:00~05-01 07:10:00"}));
    auto before = ownSampleIds();

    ASSERT_TRUE(fulfilled(manager().handleEventsChanged()));
    EXPECT_EQ(ownSampleIds(), before);  // the same night: nothing saved, nothing deleted

    // Moving the morning pickup to 07:25 moves the night's end, and the written sample follows
    // while the April night stays.
    Database::deletePickup(morning);
    Database::addPickup(at("2024-05-01 07:25"), at("2024-05-01 07:30"));
    ASSERT_TRUE(fulfilled(manager().handleEventsChanged()));
    EXPECT_EQ(ownNights(),
              (std::vector<std::string>{"04-20 23:00:00~04-21 07:00:00", "04-30 23:40:00~05-01 07:25:00"}));
    // Another app's sample is never touched.
    EXPECT_EQ(HealthStore::storedSamples(HealthSampleType::sleepAnalysis()).size(), 3u);
}

// The estimate of a night can jump to a span that does not overlap the last one
// (the longest break taken as the night, then not): each earlier estimate of the
// day's night goes, while the night before stays.
TEST_F(StatisticsSleepDataTests, AMovedEstimateOfTheNightReplacesTheEarlierOneThoughTheyDoNotOverlap) {
    // Besides UTC, two Berlin days on which the clocks change, so that day lasts 23 or 25 hours.
    struct Case {
        const char* zone;
        const char* day;
    } cases[] = {{"UTC", "2024-05-01"}, {"Europe/Berlin", "2024-03-31"}, {"Europe/Berlin", "2024-10-27"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day);
        useZone(c.zone);
        // The cases before are months away and stay as they are.
        std::vector<std::string> earlier = ownNights();
        std::size_t stored = HealthStore::storedSamples(HealthSampleType::sleepAnalysis()).size();
        // Wall-clock times of the case's day in the case's zone.
        auto on = [&c](const char* time) { return at((std::string(c.day) + " " + time).c_str()); };
        Date day = on("00:00");
        Date dayBefore = dorvane::addingDay(day, -1);
        // The night before, 23:00 two days back to 06:00 of the day before, is the day before's.
        DateInterval nightBefore(dayBefore - 3600.0, dayBefore + 6 * 3600.0);
        // An own night of the day before, stored first; it must survive every rewrite of the day's
        // night.
        ASSERT_TRUE(fulfilled(manager().saveSleepAnalysis(nightBefore.start(), nightBefore.end(), dayBefore)));
        saveAs(pillowApp, {sleep((std::string(c.day) + " 01:00").c_str(), (std::string(c.day) + " 09:00").c_str())});

        // The estimates move back and forth: 04:35 to 10:00 does not overlap 01:00 to 04:30, and
        // 19:59 to 21:00 overlaps neither. After each one, only the newest night of the day
        // remains beside the night before.
        for (auto [from, to] :
             {std::pair{"01:00", "04:30"}, {"04:35", "10:00"}, {"01:00", "04:30"}, {"19:59", "21:00"}}) {
            ASSERT_TRUE(fulfilled(manager().saveSleepAnalysis(on(from), on(to), day)));
            std::vector<std::string> expected = earlier;
            expected.push_back(texts({nightBefore})[0]);
            expected.push_back(texts({DateInterval(on(from), on(to))})[0]);
            EXPECT_EQ(ownNights(), expected) << from;
        }
        EXPECT_EQ(HealthStore::storedSamples(HealthSampleType::sleepAnalysis()).size(), stored + 3);  // Pillow's stays
    }
}

// Two identical own samples already exist; saving that same night again leaves only the one saved
// first and adds nothing.
TEST_F(StatisticsSleepDataTests, DuplicatesOfTheNightGoAndTheFirstStays) {
    HealthSample first = sleep("2024-04-30 23:40", "2024-05-01 07:10");
    HealthSample second = sleep("2024-04-30 23:40", "2024-05-01 07:10");
    saveAs(statisticstest::app, {first});
    saveAs(statisticstest::app, {second});
    ASSERT_TRUE(
        fulfilled(manager().saveSleepAnalysis(at("2024-04-30 23:40"), at("2024-05-01 07:10"), at("2024-05-01 00:00"))));
    EXPECT_EQ(ownSampleIds(), std::vector<platform::UUID>{first.uuid()});
}

// With syncing of sleep analysis turned off, the save still fulfils, but the existing own night is
// left as it was.
TEST_F(StatisticsSleepDataTests, NothingIsWrittenWhileTheUserKeepsSleepToThisApp) {
    Settings::setSyncToHealthKitSleepAnalysis(false);
    saveAs(statisticstest::app, {sleep("2024-04-30 23:00", "2024-05-01 07:00")});
    ASSERT_TRUE(
        fulfilled(manager().saveSleepAnalysis(at("2024-04-30 23:40"), at("2024-05-01 07:10"), at("2024-05-01 00:00"))));
    EXPECT_EQ(ownNights(), std::vector<std::string>{"04-30 23:00:00~05-01 07:00:00"});
}

// A save reporting neither success nor error rejects the write, and the earlier own night is still
// there afterwards, so it is not removed ahead of a save that fails.
TEST_F(StatisticsSleepDataTests, AFailedSaveKeepsTheEarlierNight) {
    saveAs(statisticstest::app, {sleep("2024-04-30 23:00", "2024-05-01 07:00")});
    HealthStore::setFault(platform::HealthOperation::save, platform::HealthFault::neitherSuccessNorError());
    auto write = manager().saveSleepAnalysis(at("2024-04-30 23:40"), at("2024-05-01 07:10"), at("2024-05-01 00:00"));
    settle(write);
    ASSERT_TRUE(write.isRejected());
    EXPECT_EQ(ownNights(), std::vector<std::string>{"04-30 23:00:00~05-01 07:00:00"});
}

// Once started, the manager writes the night after a pickup change; the short run and the polling
// give the debounced notification time to arrive.
TEST_F(StatisticsSleepDataTests, AChangeOfTodaysEventsWritesTheNightOnceStarted) {
    manager().start();
    pickup("2024-04-30 22:10", "2024-04-30 23:40");
    Database::addPickup(at("2024-05-01 07:10"), at("2024-05-01 07:20"));  // requests the debounced notification
    platform::RunLoop::main().runFor(0.2);
    pumpUntil([] { return ownNights().size() == 1; });
    EXPECT_EQ(ownNights(), std::vector<std::string>{"04-30 23:40:00~05-01 07:10:00"});
}
