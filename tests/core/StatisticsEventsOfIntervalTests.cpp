// The events of an interval read from a real store file: loading and clipping, the
// derived lists and figures, and the changes the store's writes apply.
#include "StatisticsTestSupport.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "core/Statistics/EventsOfInterval.hpp"

namespace Database = dorvane::Database;
using dorvane::EventsOfInterval;
using dorvane::Settings;
using Change = EventsOfInterval::EventsChangeType;

namespace {

// Checks EventsOfInterval against records written into the store by the StatisticsTest helpers.
// Most tests write records first, build day() for 1 May 2024 on deviceId, and then read its raw
// lists (pickupEvents, walkEvents, aliveEvents, focusEvents) or its derived results (pickups,
// focuses, breaks, noDatas, screenTime, pickupTimes). The later tests keep one instance alive,
// change the store through Database edits or markDeleted, and pass matching EventsChangeType
// values to applyChanges, which updates the lists in the order the changes are given.
// Settings::setExcludeFocusTime is toggled between reads, and the derived results follow the
// current setting even on an instance that was already built.
class StatisticsEventsOfIntervalTests : public statisticstest::StatisticsTest {
protected:
    // The events of 1 May 2024, 00:00 to 24:00, of this device.
    static EventsOfInterval day() {
        // The end is the following midnight, so a record ending at 2024-05-02 00:00 still touches
        // the interval and is loaded.
        return EventsOfInterval(span("2024-05-01 00:00", "2024-05-02 00:00"), std::vector<std::string>{deviceId});
    }
    // Each entry is "id start~end", so a single comparison checks which records were loaded, how
    // they were clipped and in what order they sit in the list.
    static std::vector<std::string> entries(const std::vector<EventsOfInterval::EventData>& events) {
        std::vector<std::string> texts;
        for (const auto& event : events)
            texts.push_back(event.id + " " + text(event.interval.start()) + "~" + text(event.interval.end()));
        return texts;
    }
};

}  // namespace

TEST_F(StatisticsEventsOfIntervalTests, AnIntervalWithoutRecordsHasNoEventsAndNoFigures) {
    EventsOfInterval events = day();
    EXPECT_TRUE(events.aliveEvents.empty() && events.pickupEvents.empty() && events.walkEvents.empty() &&
                events.focusEvents.empty());
    EXPECT_TRUE(events.noDatas().empty());
    EXPECT_TRUE(events.breaks().empty());
    EXPECT_EQ(events.screenTime(), std::nullopt);
    EXPECT_EQ(events.pickupTimes(), std::nullopt);
}

TEST_F(StatisticsEventsOfIntervalTests, LoadsTheLiveRecordsOfTheDevicesTouchingTheIntervalClippedToIt) {
    // Starts before midnight and ends after it, so it is loaded with its start clipped to
    // 00:00:00.
    std::string clipped = pickup("2024-04-30 23:59:50", "2024-05-01 00:00:10");
    std::string atEnd = pickup("2024-05-01 23:59:00", "2024-05-02 00:00:00");
    std::string inside = pickup("2024-05-01 10:00", "2024-05-01 10:05");
    pickup("2024-04-30 23:00", "2024-05-02 01:00");           // spans the whole day: neither end inside
    pickup("2024-05-01 11:00", "2024-05-01 11:05", "OTHER");  // another device
    // A record marked deleted is not loaded, even though it lies inside the day.
    markDeleted<dorvane::Pickup>(pickup("2024-05-01 12:00", "2024-05-01 12:05"));
    std::string walked = walk("2024-05-01 09:00", "2024-05-01 09:20");
    // Alive records are clipped the same way; this one keeps only 00:00–08:00.
    std::string recorded = alive("2024-04-30 22:00", "2024-05-01 08:00");
    std::string focused = focus("2024-05-01 13:00", "2024-05-01 13:25");

    EventsOfInterval events = day();
    // After the initial load the entries are expected in order of their start times, not in the
    // order they were written.
    EXPECT_EQ(entries(events.pickupEvents), (std::vector<std::string>{clipped + " 05-01 00:00:00~05-01 00:00:10",
                                                                      inside + " 05-01 10:00:00~05-01 10:05:00",
                                                                      atEnd + " 05-01 23:59:00~05-02 00:00:00"}));
    EXPECT_EQ(entries(events.walkEvents), std::vector<std::string>{walked + " 05-01 09:00:00~05-01 09:20:00"});
    EXPECT_EQ(entries(events.aliveEvents), std::vector<std::string>{recorded + " 05-01 00:00:00~05-01 08:00:00"});
    EXPECT_EQ(entries(events.focusEvents), std::vector<std::string>{focused + " 05-01 13:00:00~05-01 13:25:00"});
    EXPECT_EQ(events.deviceIds, std::vector<std::string>{deviceId});
}

TEST_F(StatisticsEventsOfIntervalTests, WithoutDeviceIdsThisInstallationAndItsMergedDevicesAreRead) {
    // The current device has to exist before a relation can be set on it. The expected deviceIds
    // show that the fixture's deviceId is this device, and that only the related WATCH is added,
    // so STRANGER's pickup is not read.
    Database::createCurrentDeviceIfNeeded();
    Database::setCurrentDeviceRelation("WATCH", true);
    pickup("2024-05-01 10:00", "2024-05-01 10:05", "WATCH");
    pickup("2024-05-01 11:00", "2024-05-01 11:05", "STRANGER");

    EventsOfInterval events(span("2024-05-01 00:00", "2024-05-02 00:00"), std::nullopt);
    EXPECT_EQ(events.deviceIds, (std::vector<std::string>{deviceId, "WATCH"}));
    EXPECT_EQ(events.pickupEvents.size(), 1u);
}

TEST_F(StatisticsEventsOfIntervalTests, FocusTimeIsTakenOutOfScreenTimeUnlessTheUserCountsIt) {
    pickup("2024-05-01 10:00", "2024-05-01 10:30");
    focus("2024-05-01 10:10", "2024-05-01 10:20");
    struct Case {
        bool excludeFocusTime;
        std::vector<std::string> pickups;
        std::int64_t pickupTimes;
        double screenTime;
        std::size_t focuses;
    };
    for (const Case& c : {
             // The focus session at 10:10–10:20 sits inside the pickup. When focus time is
             // excluded, the pickup splits into two 10 min parts, counts as 2 pickups and gives
             // 1800 − 600 = 1200 s. When it is counted, one 1800 s pickup remains and focuses() is
             // empty.
             Case{true, {"05-01 10:00:00~05-01 10:10:00", "05-01 10:20:00~05-01 10:30:00"}, 2, 1200, 1},
             Case{false, {"05-01 10:00:00~05-01 10:30:00"}, 1, 1800, 0},
         }) {
        Settings::setExcludeFocusTime(c.excludeFocusTime);
        EventsOfInterval events = day();
        EXPECT_EQ(texts(events.pickups()), c.pickups) << c.excludeFocusTime;
        EXPECT_EQ(events.pickupTimes(), c.pickupTimes) << c.excludeFocusTime;
        EXPECT_EQ(events.screenTime(), c.screenTime) << c.excludeFocusTime;
        EXPECT_EQ(events.focuses().size(), c.focuses) << c.excludeFocusTime;
    }
}

TEST_F(StatisticsEventsOfIntervalTests, GapsInRecordingOfTwoMinutesCountAndShorterOnesDoNot) {
    struct Case {
        const char* resumed;
        std::vector<std::string> noDatas;
    };
    for (const Case& c : {
             // Alive records ending at 09:00 and resuming at 09:02 leave a 120 s gap, which is
             // listed. Resuming at 09:01:59 leaves 119 s, which is not.
             Case{"2024-05-01 09:02:00", {"05-01 09:00:00~05-01 09:02:00"}},
             Case{"2024-05-01 09:01:59", {}},
         }) {
        std::string first = alive("2024-05-01 08:00", "2024-05-01 09:00");
        std::string second = alive(c.resumed, "2024-05-01 10:00");
        EXPECT_EQ(texts(day().noDatas()), c.noDatas) << c.resumed;
        // Deleting both records restores an empty store, so the next case sees only its own
        // records.
        markDeleted<dorvane::Alive>(first);
        markDeleted<dorvane::Alive>(second);
    }
}

TEST_F(StatisticsEventsOfIntervalTests, BreaksLieBetweenPickupsWhereRecordingRan) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> alives;
        std::vector<std::string> breaks;
    };
    pickup("2024-05-01 10:00", "2024-05-01 10:05");
    pickup("2024-05-01 11:00", "2024-05-01 11:05");
    for (const Case& c : {
             // With no alive records at all, the whole span between the two pickups still counts
             // as a break. A 10 min stop in recording removes 10:30–10:40 from the break. A 90 s
             // pause is below the 120 s gap threshold, so it removes nothing.
             Case{"no recording at all", {}, {"05-01 10:05:00~05-01 11:00:00"}},
             Case{"full recording", {{"2024-05-01 09:00", "2024-05-01 12:00"}}, {"05-01 10:05:00~05-01 11:00:00"}},
             Case{"recording stopped 10:30-10:40",
                  {{"2024-05-01 09:00", "2024-05-01 10:30"}, {"2024-05-01 10:40", "2024-05-01 12:00"}},
                  {"05-01 10:05:00~05-01 10:30:00", "05-01 10:40:00~05-01 11:00:00"}},
             Case{"recording paused 10:30-10:31:30 (too short to be a gap)",
                  {{"2024-05-01 09:00", "2024-05-01 10:30"}, {"2024-05-01 10:31:30", "2024-05-01 12:00"}},
                  {"05-01 10:05:00~05-01 11:00:00"}},
         }) {
        std::vector<std::string> ids;
        for (const auto& [from, to] : c.alives) ids.push_back(alive(from, to));
        EXPECT_EQ(texts(day().breaks()), c.breaks) << c.name;
        // Each case removes its alive records; the two pickups written before the loop stay for
        // every case.
        for (const auto& id : ids) markDeleted<dorvane::Alive>(id);
    }
}

TEST_F(StatisticsEventsOfIntervalTests, ASinglePickupHasNoBreakAndAFocusSessionIsNoBreak) {
    pickup("2024-05-01 10:00", "2024-05-01 10:05");
    // A break needs two pickups. Later, the focus session at 10:20–10:40 is cut out of the
    // 10:05–11:00 break.
    EXPECT_TRUE(day().breaks().empty());
    pickup("2024-05-01 11:00", "2024-05-01 11:05");
    focus("2024-05-01 10:20", "2024-05-01 10:40");
    EXPECT_EQ(texts(day().breaks()),
              (std::vector<std::string>{"05-01 10:05:00~05-01 10:20:00", "05-01 10:40:00~05-01 11:00:00"}));
}

TEST_F(StatisticsEventsOfIntervalTests, ScreenTimeRoundsEachPickupToWholeSecondsHalvesUp) {
    // Records are written as Pickup objects with sub-second ends: 0.4 s rounds to 0 and 2.5 s
    // rounds to 3, yet both still count as pickups.
    put(dorvane::Pickup(at("2024-05-01 11:00:00"), at("2024-05-01 11:00:00") + 0.4),
        dorvane::Pickup(at("2024-05-01 12:00:00"), at("2024-05-01 12:00:00") + 2.5));
    EventsOfInterval events = day();
    EXPECT_EQ(events.screenTime(), 3);  // 0 for 0.4 s, 3 for 2.5 s
    EXPECT_EQ(events.pickupTimes(), 2);
}

TEST_F(StatisticsEventsOfIntervalTests, APickupEndingAtTheStartIsAZeroLengthEntryThatCountsOnlyWithFocusTime) {
    // Ends exactly at the interval's start, so after clipping its entry is kept with zero length.
    pickup("2024-04-30 23:50", "2024-05-01 00:00");
    EventsOfInterval events = day();
    ASSERT_EQ(events.pickupEvents.size(), 1u);
    EXPECT_EQ(events.pickupEvents[0].interval.duration(), 0);
    // The same instance is read under both settings. Only with focus time counted does the
    // zero-length entry count as a pickup.
    Settings::setExcludeFocusTime(true);
    EXPECT_EQ(events.pickupTimes(), std::nullopt);
    Settings::setExcludeFocusTime(false);
    EXPECT_EQ(events.pickupTimes(), 1);
}

TEST_F(StatisticsEventsOfIntervalTests, AnIdChangeRereadsItsRecord) {
    std::string early = pickup("2024-05-01 09:00", "2024-05-01 09:10");
    std::string edited = pickup("2024-05-01 10:00", "2024-05-01 10:05");
    std::string walked = walk("2024-05-01 08:00", "2024-05-01 08:30");
    EventsOfInterval events = day();

    std::string added = pickup("2024-05-01 07:00", "2024-05-01 07:05");
    // A new id is appended at the end of the list, after entries that start later.
    events.applyChanges({Change::pickup(added)});
    EXPECT_EQ(entries(events.pickupEvents), (std::vector<std::string>{early + " 05-01 09:00:00~05-01 09:10:00",
                                                                      edited + " 05-01 10:00:00~05-01 10:05:00",
                                                                      added + " 05-01 07:00:00~05-01 07:05:00"}));

    // The edited record is re-read, taken out of its old position and appended with its new end.
    Database::editPickup(edited, at("2024-05-01 10:15"));
    events.applyChanges({Change::pickup(edited)});
    EXPECT_EQ(entries(events.pickupEvents), (std::vector<std::string>{early + " 05-01 09:00:00~05-01 09:10:00",
                                                                      added + " 05-01 07:00:00~05-01 07:05:00",
                                                                      edited + " 05-01 10:00:00~05-01 10:15:00"}));

    markDeleted<dorvane::Pickup>(early);
    // The deleted record's entry is dropped. An id that matches neither a record nor an entry
    // changes nothing.
    events.applyChanges({Change::pickup(early), Change::pickup("UNKNOWN")});
    EXPECT_EQ(entries(events.pickupEvents), (std::vector<std::string>{added + " 05-01 07:00:00~05-01 07:05:00",
                                                                      edited + " 05-01 10:00:00~05-01 10:15:00"}));

    // Moved entirely to the day before: the old entry stays until the events are built again.
    Database::editWalk(walked, at("2024-04-30 08:00"), at("2024-04-30 08:30"));
    // The entry keeps its old 1 May times even though the record no longer touches the interval.
    events.applyChanges({Change::walk(walked)});
    EXPECT_EQ(entries(events.walkEvents), std::vector<std::string>{walked + " 05-01 08:00:00~05-01 08:30:00"});
}

// An edit moves its entry to the end of the list; the span of the breaks and of
// the gaps must still run from the earliest to the latest interval. With focus time
// counted the pickups are not sorted on the way, so editing the morning's first
// pickup used to leave the day without breaks.
TEST_F(StatisticsEventsOfIntervalTests, BreaksAndGapsSpanTheWholeListAfterAnEarlierEntryWasEdited) {
    // Editing the morning pickup and the night alive record moves both of them to the back of
    // their lists, which is what the two ASSERTs confirm.
    std::string morning = pickup("2024-05-01 08:00", "2024-05-01 08:10");
    pickup("2024-05-01 10:00", "2024-05-01 10:10");
    pickup("2024-05-01 12:00", "2024-05-01 12:10");
    std::string night = alive("2024-05-01 00:00", "2024-05-01 09:00");
    alive("2024-05-01 09:05", "2024-05-01 23:00");
    EventsOfInterval events = day();

    Database::editPickup(morning, at("2024-05-01 08:20"));
    events.applyChanges({Change::pickup(morning)});
    Database::editAlive(night, at("2024-05-01 00:00"), at("2024-05-01 09:01"));
    events.applyChanges({Change::alive(night)});
    ASSERT_EQ(entries(events.pickupEvents).back(), morning + " 05-01 08:00:00~05-01 08:20:00");
    ASSERT_EQ(entries(events.aliveEvents).back(), night + " 05-01 00:00:00~05-01 09:01:00");

    // The alive gap now runs from the edited end at 09:01 to 09:05 and is 4 min long, above the 2
    // min threshold. The time after 23:00 is not listed as a gap.
    EXPECT_EQ(texts(events.noDatas()), std::vector<std::string>{"05-01 09:01:00~05-01 09:05:00"});
    for (bool excluded : {false, true}) {
        Settings::setExcludeFocusTime(excluded);
        // Breaks run between pickups (08:20–10:00 and 10:10–12:00), minus the 09:01–09:05 gap. The
        // result is the same whether or not focus time is excluded.
        EXPECT_EQ(texts(events.breaks()),
                  (std::vector<std::string>{"05-01 08:20:00~05-01 09:01:00", "05-01 09:05:00~05-01 10:00:00",
                                            "05-01 10:10:00~05-01 12:00:00"}))
            << excluded;
    }
}

TEST_F(StatisticsEventsOfIntervalTests, TheLatestPickupTakesANewEnd) {
    std::string first = pickup("2024-05-01 09:00", "2024-05-01 09:10");
    std::string latest = pickup("2024-05-01 11:00", "2024-05-01 11:02");
    struct Case {
        const char* end;
        std::vector<std::string> pickups;
    };
    for (const Case& c : {
             // Only the pickup with the latest start changes. An end after its start replaces its
             // end, an end at or before its start leaves it as stored, and an end past midnight is
             // clipped to the interval's end.
             Case{"2024-05-01 11:07",
                  {first + " 05-01 09:00:00~05-01 09:10:00", latest + " 05-01 11:00:00~05-01 11:07:00"}},
             Case{"2024-05-01 11:00",
                  {first + " 05-01 09:00:00~05-01 09:10:00", latest + " 05-01 11:00:00~05-01 11:02:00"}},
             Case{"2024-05-01 10:59",
                  {first + " 05-01 09:00:00~05-01 09:10:00", latest + " 05-01 11:00:00~05-01 11:02:00"}},
             Case{"2024-05-02 03:00",
                  {first + " 05-01 09:00:00~05-01 09:10:00", latest + " 05-01 11:00:00~05-02 00:00:00"}},
         }) {
        // A fresh instance for each case, so the cases do not build on each other.
        EventsOfInterval events = day();
        events.applyChanges({Change::modifiedLatestPickup(at(c.end))});
        EXPECT_EQ(entries(events.pickupEvents), c.pickups) << c.end;
    }
    EventsOfInterval empty(span("2024-05-03 00:00", "2024-05-04 00:00"), std::vector<std::string>{deviceId});
    // Without any pickup there is nothing to extend, and no entry is created.
    empty.applyChanges({Change::modifiedLatestPickup(at("2024-05-03 10:00"))});
    EXPECT_TRUE(empty.pickupEvents.empty());
}

TEST_F(StatisticsEventsOfIntervalTests, ChangesApplyInOrderSoALaterOneSeesAnEarlierOne) {
    EventsOfInterval events = day();
    std::string added = pickup("2024-05-01 10:00", "2024-05-01 10:01");
    // The id change appends the 10:00–10:01 pickup first, so the following end change finds it as
    // the latest pickup and extends it to 10:09. In an empty list, as shown above, the end change
    // would do nothing.
    events.applyChanges({Change::pickup(added), Change::modifiedLatestPickup(at("2024-05-01 10:09"))});
    EXPECT_EQ(entries(events.pickupEvents), std::vector<std::string>{added + " 05-01 10:00:00~05-01 10:09:00"});
}
