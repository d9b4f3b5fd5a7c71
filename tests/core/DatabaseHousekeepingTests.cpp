/*
 * Checks the two cleanup passes. clearAlivePickupWalk soft-deletes this device's pickup, alive and
 * walk records whose interval is empty, reversed or ends after now, and clearFocuses soft-deletes,
 * of two focus records starting within a second of each other, the one ending later and logs how
 * many it removed. SetUp opens the store and adds a Lines destination to the log, which keeps each
 * message so tests can compare exactly what was logged.
 */
#include "DatabaseFacadeTestSupport.hpp"
#include "core/Modules/Logger/Log.hpp"

namespace Database = dorvane::Database;
using dorvane::Alive;
using dorvane::Focus;
using dorvane::Pickup;
using dorvane::Walk;
using platform::Date;

namespace {

// The mutex lets log writes and the test's reads come from different threads without racing on the
// list.
class Lines : public dorvane::LogDestination {
public:
    Lines() : LogDestination("lines") {}
    void write(const dorvane::LogRecord& record) override {
        std::lock_guard lock(mutex_);
        kept_.push_back(record.message);
    }
    std::vector<std::string> kept() const {
        std::lock_guard lock(mutex_);
        return kept_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> kept_;
};

class DatabaseHousekeepingTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
        dorvane::log().add(lines);
    }
    // Sets id and device after construction; the device defaults to this test's device.
    template <class T>
    static T record(const std::string& id, Date start, Date end, const std::string& device = deviceId) {
        T value(start, end);
        value.id = id;
        value.deviceId = device;
        return value;
    }
    static Focus focus(const std::string& id, const char* start, const char* end) {
        return Focus(id, at(start), at(end), "TAG", 0, 0, std::nullopt, std::nullopt, std::nullopt);
    }
    std::shared_ptr<Lines> lines = std::make_shared<Lines>();
};

}  // namespace

// An end equal to the start, before it or one second after now is soft-deleted; an end one second
// before now or exactly now is kept. Each case is put as a pickup, an alive and a walk record.
TEST_F(DatabaseHousekeepingTests, InvalidIntervalsOfThisDeviceAreSoftDeleted) {
    Date now = Date::now();
    struct Case {
        const char* id;
        Date start, end;
        const char* device;
        bool deleted;
    };
    const std::vector<Case> cases = {
        {"EMPTY", now - 60, now - 60, deviceId, true},
        {"REVERSED", now - 60, now - 120, deviceId, true},
        {"FUTURE", now - 60, now + 1, deviceId, true},
        {"PAST", now - 60, now - 1, deviceId, false},
        {"ENDS-NOW", now - 60, now, deviceId, false},
        // Another device's clock may run ahead of ours: its records are not ours to judge.
        {"OTHER-FUTURE", now - 60, now + 3600, "DEVICE-B", false},
        {"OTHER-EMPTY", now - 60, now - 60, "DEVICE-B", false},
    };
    for (const Case& c : cases) {
        put(record<Pickup>(std::string("P-") + c.id, c.start, c.end, c.device),
            record<Alive>(std::string("A-") + c.id, c.start, c.end, c.device),
            record<Walk>(std::string("W-") + c.id, c.start, c.end, c.device));
    }

    Database::clearAlivePickupWalk();

    for (const Case& c : cases) {
        // Soft-deleted records stay in the store with isDeleted set, so stored() still finds them.
        EXPECT_EQ(stored<Pickup>(std::string("P-") + c.id)->isDeleted, c.deleted) << c.id;
        EXPECT_EQ(stored<Alive>(std::string("A-") + c.id)->isDeleted, c.deleted) << c.id;
        EXPECT_EQ(stored<Walk>(std::string("W-") + c.id)->isDeleted, c.deleted) << c.id;
    }
}

// TWIN-EARLY-END starts 0.4 seconds after its twin and ends at 10:20 instead of 10:25, so the twin
// ending later goes; the APART records start 1.5 seconds apart and both stay.
TEST_F(DatabaseHousekeepingTests, OfFocusRecordsStartingWithinASecondTheOneEndingFirstStays) {
    Focus twin = focus("TWIN-EARLY-END", "2024-05-01 10:00:00", "2024-05-01 10:20");
    twin.start = *twin.start + 0.4;
    put(focus("TWIN-LATE-END", "2024-05-01 10:00:00", "2024-05-01 10:25"), twin,
        focus("APART-1", "2024-05-01 12:00:00", "2024-05-01 12:10"));
    Focus apart = focus("APART-2", "2024-05-01 12:00:00", "2024-05-01 12:20");
    apart.start = *apart.start + 1.5;
    put(apart);

    Database::clearFocuses();

    EXPECT_TRUE(stored<Focus>("TWIN-LATE-END")->isDeleted);
    EXPECT_FALSE(stored<Focus>("TWIN-EARLY-END")->isDeleted);
    EXPECT_FALSE(stored<Focus>("APART-1")->isDeleted);
    EXPECT_FALSE(stored<Focus>("APART-2")->isDeleted);
    EXPECT_EQ(lines->kept(), (std::vector<std::string>{"focusesToRemove: 1"}));
}

// A soft-deleted record starting at the same time and ending earlier is not taken as a duplicate,
// so the live one stays and nothing is logged.
TEST_F(DatabaseHousekeepingTests, ADeletedFocusRecordNeverCostsTheLiveOneItsPlace) {
    Focus deleted = focus("DELETED", "2024-05-01 10:00", "2024-05-01 10:05");
    deleted.isDeleted = true;
    put(deleted, focus("LIVE", "2024-05-01 10:00", "2024-05-01 10:25"));

    Database::clearFocuses();

    EXPECT_FALSE(stored<Focus>("LIVE")->isDeleted);
    EXPECT_TRUE(lines->kept().empty());
}

TEST_F(DatabaseHousekeepingTests, WithoutDuplicatesNothingIsWrittenOrLogged) {
    put(focus("A", "2024-05-01 10:00", "2024-05-01 10:05"), focus("B", "2024-05-01 11:00", "2024-05-01 11:05"));
    std::size_t commits = 0;
    // Counts only update changes, that is commits after the observation began.
    auto token = store()->objects<Focus>().observe([&](const platform::ResultsChange& change) {
        if (change.kind == platform::ResultsChange::Kind::update) ++commits;
    });
    // Lets the observation's first delivery pass before clearFocuses runs, so it cannot be taken
    // for a commit.
    platform::RunLoop::main().runUntilIdle();

    Database::clearFocuses();
    // A commit would reach the observer through the main loop, so the loop runs before counting.
    platform::RunLoop::main().runUntilIdle();

    EXPECT_EQ(commits, 0u);
    EXPECT_TRUE(lines->kept().empty());
}
