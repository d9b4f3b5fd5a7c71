#pragma once
// The statistics on a real store file: a fresh container, clock and region per
// test (UTC unless a test picks a zone), the store configured in the app-group
// container, writers of records with wall-clock times of the test's zone, and the
// health store with this process as the phone application.
#include <string>
#include <vector>

#include "DatabaseFacadeTestSupport.hpp"
#include "core/Modules/Database/Focus.hpp"
#include "core/Modules/Database/Pickup.hpp"
#include "core/Modules/Database/Walk.hpp"
#include "core/Modules/HealthManager/HealthManager.hpp"
#include "core/Statistics/EventsOfDays.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/healthkit/HealthStore.hpp"

namespace statisticstest {

inline const platform::HealthSource app{"Dorvane", "app.dorvane"};
inline const dorvane::SleepDataSource pillow{"Pillow", "com.neybox.Pillow"};

class StatisticsTest : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
        platform::HealthStore::resetTestState();
        platform::HealthStore::setCurrentSource(app);
        platform::HealthStore::setAuthorizationStatus(platform::HealthSampleType::sleepAnalysis(),
                                                      platform::HealthAuthorizationStatus::sharingAuthorized);
    }
    void TearDown() override {
        dorvane::EventsOfDays::clearCaches();
        platform::HealthStore::resetTestState();
        platform::SystemInfo::reset();
        StoreTest::TearDown();
    }

    // The test's zone and locale for every calendar question from now on.
    void useZone(const char* zone) {
        useRegion(zone, "en_US");
        dorvane::DateRegion::setDefaultRegion(dorvane::DateRegion::current());
    }

    // Records of this device (another one when named), stored at once; their ids.
    static std::string pickup(const char* from, const char* to, const char* device = deviceId,
                              bool ignoredForSleep = false) {
        dorvane::Pickup record(at(from), at(to));
        record.deviceId = device;
        record.isIgnoredForSleepTime = ignoredForSleep;
        put(record);
        return *record.id;
    }
    static std::string alive(const char* from, const char* to) {
        dorvane::Alive record(at(from), at(to));
        put(record);
        return *record.id;
    }
    static std::string walk(const char* from, const char* to) {
        dorvane::Walk record(at(from), at(to));
        put(record);
        return *record.id;
    }
    // A focus lasting its whole interval unless a progress is given.
    static std::string focus(const char* from, const char* to, const std::string& tagId = "TAG",
                             std::optional<double> progress = std::nullopt, double goal = 0) {
        platform::Date start = at(from);
        platform::Date end = at(to);
        dorvane::Focus record(std::nullopt, start, end, tagId, goal, progress.value_or(end - start), std::nullopt,
                              std::nullopt, std::nullopt);
        put(record);
        return *record.id;
    }
    // Soft-deletes a stored record of the class.
    template <class T>
    static void markDeleted(const std::string& id) {
        auto handle = store();
        auto object = handle->object(T::objectSchema()->className(), id);
        handle->write([&] { handle->setValue(*object, "isDeleted", true); });
    }

    // "10:00:00~10:10:00" lists in the test's zone, for readable comparisons.
    static std::string text(platform::Date date) {
        auto c = platform::Calendar::current().components(date);
        char text[32];
        std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d:%02d", c.month, c.day, c.hour, c.minute, c.second);
        return text;
    }
    static std::string text(const std::optional<platform::Date>& date) { return date ? text(*date) : "none"; }
    static std::vector<std::string> texts(const std::vector<platform::DateInterval>& intervals) {
        std::vector<std::string> texts;
        for (const auto& interval : intervals) texts.push_back(text(interval.start()) + "~" + text(interval.end()));
        return texts;
    }
    static platform::DateInterval span(const char* from, const char* to) { return {at(from), at(to)}; }
};

}  // namespace statisticstest
