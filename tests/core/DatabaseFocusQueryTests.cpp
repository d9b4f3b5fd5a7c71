/*
 * Checks the focus side of Database: which records the list queries return and in what order,
 * which focus counts as a day's recent one, adding, replacing, editing and deleting focus records
 * together with today's cached events and the mindful sessions in the health store, and the combo
 * and goal-progress figures of a tag. SetUp opens the store and resets the health store's test
 * state with this app as the current source and sharing of mindful sessions authorized; TearDown
 * resets it again. The focus helper ends each record at its start plus its progress in seconds.
 */
#include "DatabaseFacadeTestSupport.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "platform/healthkit/HealthStore.hpp"

namespace Database = dorvane::Database;
using dorvane::AbstractFocusType;
using dorvane::Focus;
using dorvane::FocusCombo;
using dorvane::FocusGoal;
using dorvane::FocusMode;
using dorvane::FocusType;
using dorvane::Tag;
using facadetest::Posts;
using platform::Date;
using platform::DateInterval;
using platform::RunLoop;

namespace {

class DatabaseFocusQueryTests : public facadetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        Database::testStore();
        platform::HealthStore::resetTestState();
        platform::HealthStore::setCurrentSource(platform::HealthSource{"Dorvane", "app.dorvane"});
        platform::HealthStore::setAuthorizationStatus(platform::HealthSampleType::mindfulSession(),
                                                      platform::HealthAuthorizationStatus::sharingAuthorized);
    }
    void TearDown() override {
        platform::HealthStore::resetTestState();
        StoreTest::TearDown();
    }
    // The progress seconds also fix the end; the remaining arguments stay 0 or empty.
    static Focus focus(const std::string& id, const std::string& tagId, const char* start, double progress) {
        Date begin = at(start);
        return Focus(id, begin, begin + progress, tagId, 0, progress, std::nullopt, std::nullopt, std::nullopt);
    }
    // The tag's name is its id; the goal, possibly none, is set after construction.
    static Tag tagWithGoal(const std::string& id, std::optional<FocusGoal> goal) {
        Tag tag(id, id, "🎯", platform::Color(), true, 1);
        tag.setFocusGoal(goal);
        return tag;
    }
    // The mindful-session samples the health store holds now; they change on another thread, so
    // tests wait for them with pumpUntil.
    static std::vector<platform::HealthSample> sessions() {
        return platform::HealthStore::storedSamples(platform::HealthSampleType::mindfulSession());
    }
};

}  // namespace

// The soft-deleted record never appears; the unfiltered, day and tag queries keep the store's
// order (LATE was put before EARLY), and only the query by tag and interval sorts by start.
TEST_F(DatabaseFocusQueryTests, ListQueriesKeepTheStoresOrderExceptByTagAndStart) {
    Focus deleted = focus("DELETED", "A", "2024-05-01 09:00", 60);
    deleted.isDeleted = true;
    put(focus("LATE", "A", "2024-05-01 10:00", 60), focus("EARLY", "A", "2024-05-01 08:00", 60),
        focus("OTHER-TAG", "B", "2024-05-01 09:00", 60), focus("YESTERDAY", "A", "2024-04-30 09:00", 60), deleted);
    // The day runs from midnight to 23:59:59, so YESTERDAY at 2024-04-30 09:00 falls outside.
    DateInterval today(at("2024-05-01 00:00"), at("2024-05-01 23:59:59"));

    EXPECT_EQ(Database::getFocuses(), (std::vector<std::string>{"LATE", "EARLY", "OTHER-TAG", "YESTERDAY"}));
    EXPECT_EQ(Database::getFocusesStartingBetween(today), (std::vector<std::string>{"LATE", "EARLY", "OTHER-TAG"}));
    EXPECT_EQ(Database::getFocusesOf("A"), (std::vector<std::string>{"LATE", "EARLY", "YESTERDAY"}));
    EXPECT_EQ(Database::getFocusesOf("A", today), (std::vector<std::string>{"EARLY", "LATE"}));
    EXPECT_FALSE(Database::getFocus("DELETED"));
    // The two-date getFocus matches either value: the 08:00 start finds EARLY here; in the next
    // line no start matches, but OTHER-TAG's end, 09:00 plus 60 seconds, is 09:01.
    EXPECT_EQ(Database::getFocus(at("2024-05-01 08:00"), at("2000-01-01 00:00"))->id, "EARLY");
    EXPECT_EQ(Database::getFocus(at("2000-01-01 00:00"), at("2024-05-01 09:01"))->id, "OTHER-TAG");
}

// The recent focus is chosen among records starting on the date's calendar day: OVERNIGHT runs
// into May 1 until 00:30 but started on April 30, and TOMORROW starts on May 2.
TEST_F(DatabaseFocusQueryTests, TheRecentFocusIsTheLatestToStartOnTheDay) {
    put(focus("OVERNIGHT", "A", "2024-04-30 23:30", 3600), focus("MORNING", "A", "2024-05-01 08:00", 60),
        focus("NOON", "A", "2024-05-01 12:00", 60), focus("TOMORROW", "A", "2024-05-02 00:00", 60));
    // Asked at 06:00 the answer is NOON, which starts later, so the time of day does not limit the
    // choice.
    EXPECT_EQ(Database::getRecentFocus(at("2024-05-01 06:00"))->id, "NOON");
    EXPECT_FALSE(Database::getRecentFocus(at("2024-04-29 12:00")));
}

TEST_F(DatabaseFocusQueryTests, AddingAFocusStoresItReplacesAnExistingIdAndReachesTheHealthStore) {
    put(tagWithGoal("SYNCED", std::nullopt));
    // Starting 1800 seconds ago, the 1500-second focus ends 300 seconds before now.
    Date start = Date::now() - 1800;
    std::string id = Database::addFocus(std::nullopt, start, start + 1500, "SYNCED", 1500, 1500,
                                        FocusType::pomodoro(1500, 300, 4, 900, false), FocusMode::strict, "Watch");
    // A nil id makes addFocus generate one of 36 characters, which parsing and printing again
    // leaves unchanged.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(id, platform::UUID::fromString(id)->uuidString());
    auto stored = Database::getFocus(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->deviceId, deviceId);
    EXPECT_EQ(stored->typeString, "pomodoro");
    EXPECT_EQ(stored->modeString, "strict");
    EXPECT_EQ(stored->watchName, "Watch");
    // Today's cached events are patched at once; the health sample arrives later through the main
    // loop.
    ASSERT_EQ(Database::eventsOfToday().eventsOfInterval.focusEvents.size(), 1u);
    pumpUntil([&] { return sessions().size() == 1; });
    EXPECT_EQ(*sessions()[0].metadataText("id"), id);

    // The same id replaces the record: progress becomes 600, the nil type clears typeString, and
    // the store still holds one focus.
    Database::addFocus(id, start, start + 600, "SYNCED", 600, 600, std::nullopt, std::nullopt, std::nullopt);
    stored = Database::getFocus(id);
    EXPECT_EQ(stored->progress, 600);
    EXPECT_EQ(stored->typeString, std::nullopt);
    EXPECT_EQ(Database::getFocuses().size(), 1u);

    // Deleting takes the focus out of lookups and today's events at once, and out of the health
    // store asynchronously.
    Database::deleteFocus(id);
    EXPECT_FALSE(Database::getFocus(id));
    EXPECT_TRUE(Database::eventsOfToday().eventsOfInterval.focusEvents.empty());
    pumpUntil([&] { return sessions().empty(); });
}

// After the id come tag, start, progress, goal, type and mode, and nil keeps a field; progress
// 1800 moves the end to 10:00 plus 1800 seconds, 10:30.
TEST_F(DatabaseFocusQueryTests, EditingAFocusChangesOnlyTheGivenFields) {
    put(focus("F", "A", "2024-05-01 10:00", 1200));
    Database::editFocus("F", std::nullopt, std::nullopt, 1800, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(Database::getFocus("F")->end, at("2024-05-01 10:30"));

    Database::editFocus("F", "B", at("2024-05-01 09:00"), std::nullopt, 2400, AbstractFocusType::countdown,
                        std::nullopt);
    auto edited = Database::getFocus("F");
    EXPECT_EQ(edited->tagId, "B");
    EXPECT_EQ(edited->start, at("2024-05-01 09:00"));
    EXPECT_EQ(edited->end, at("2024-05-01 10:30"));  // the end moves only with the progress
    EXPECT_EQ(edited->goal, 2400);
    EXPECT_EQ(edited->typeString, "countdown");
    EXPECT_EQ(edited->modeString, std::nullopt);

    // With start and progress both given, the end becomes 08:00 plus 600 seconds, 08:10.
    Database::editFocus("F", std::nullopt, at("2024-05-01 08:00"), 600, std::nullopt, std::nullopt, FocusMode::easy);
    edited = Database::getFocus("F");
    EXPECT_EQ(edited->end, at("2024-05-01 08:10"));
    EXPECT_EQ(edited->modeString, "easy");
}

// Deleting or editing an id that is not stored still posts exactly one eventsOfTodayDidChange, and
// neither write creates a record.
TEST_F(DatabaseFocusQueryTests, WritesOfUnknownFocusRecordsStillPatchToday) {
    for (auto write : std::vector<std::function<void()>>{
             [] { Database::deleteFocus("MISSING"); },
             [] {
                 Database::editFocus("MISSING", "X", std::nullopt, 60.0, std::nullopt, std::nullopt, std::nullopt);
             }}) {
        // A fresh observer per write, so each count holds only that write's posts.
        Posts events(Database::NotificationName::eventsOfTodayDidChange());
        write();
        drain();
        // drain hands the queue's results to the main loop; the further 0.1 seconds lets a delayed
        // post arrive.
        RunLoop::main().runFor(0.1);
        EXPECT_EQ(events.count(), 1u);
    }
    EXPECT_TRUE(store()->objects<Focus>().isEmpty());
}

// Focus records of `seconds` per day, counted back from 2024-05-01 (0 = that day);
// absent days have none.
TEST_F(DatabaseFocusQueryTests, FocusCombosCountTheRunOfDaysAndTheGoalRunWithinIt) {
    struct Case {
        const char* name;
        std::optional<FocusGoal> goal;
        std::vector<std::optional<double>> days;
        std::optional<FocusCombo> combo;
    };
    // In the first case, with a goal of at least 3600, today's 4000 and yesterday's 3700 reach it
    // and the 1000 before them ends the goal run at 2. At most 1800, today's 1000 is within the
    // limit and the two days over it give fail(2). Without a goal, or when no day reaches it, the
    // combo counts the run of days with focus; with none today or yesterday there is no combo,
    // though an earlier day has focus.
    const std::vector<Case> cases = {
        {"at least: a short day closes the goal run",
         FocusGoal::moreThanOrEqualTo(3600),
         {4000, 3700, 1000, 3600},
         FocusCombo::streak(2)},
        {"at least: an empty today is skipped",
         FocusGoal::moreThanOrEqualTo(3600),
         {std::nullopt, 3600, 3600},
         FocusCombo::streak(2)},
        {"at most: today under the limit leaves the run open",
         FocusGoal::lessThanOrEqualTo(1800),
         {1000, 2000, 2500, 1000},
         FocusCombo::fail(2)},
        {"no goal: days with focus", std::nullopt, {60, 60, 60}, FocusCombo::focus(3)},
        {"no focus today or yesterday", std::nullopt, {std::nullopt, std::nullopt, 60}, std::nullopt},
        {"a goal no day reaches", FocusGoal::moreThanOrEqualTo(3600), {60, 60, 60, 60}, FocusCombo::focus(4)},
    };
    // A new tag per case keeps earlier cases' records out of each count.
    int tagNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tagId = "TAG" + std::to_string(++tagNumber);
        put(tagWithGoal(tagId, c.goal));
        for (std::size_t day = 0; day < c.days.size(); ++day) {
            if (!c.days[day]) continue;
            // Two records a day, so the test sums them.
            Date start = dorvane::addingDay(at("2024-05-01 10:00"), -static_cast<std::int64_t>(day));
            // addingDay counts back whole calendar days from 10:00 on May 1; each day's seconds
            // are split across records at 10:00 and 11:00, so 3600 becomes two of 1800 and reaches
            // the goal only when summed.
            put(Focus(std::nullopt, start, start + *c.days[day] / 2, tagId, 0, *c.days[day] / 2, std::nullopt,
                      std::nullopt, std::nullopt),
                Focus(std::nullopt, start + 3600, start + 3600 + *c.days[day] / 2, tagId, 0, *c.days[day] / 2,
                      std::nullopt, std::nullopt, std::nullopt));
        }
        // At 20:00 on May 1 both of that day's records have ended.
        EXPECT_EQ(Database::getFocusCombo(tagId, at("2024-05-01 20:00")), c.combo);
    }
}

// Progress is the sum over the tag's records on the day divided by the goal: GOAL has 1200 + 600 =
// 1800 of 3600, giving 0.5, and OTHER-DAY on April 30 adds nothing; LIMIT has 1800 of 1200, giving
// 1.5, not capped at 1. No goal, a goal of 0 and an unknown tag give none.
TEST_F(DatabaseFocusQueryTests, GoalProgressIsTheDaysProgressOverTheGoal) {
    put(tagWithGoal("GOAL", FocusGoal::moreThanOrEqualTo(3600)),
        tagWithGoal("LIMIT", FocusGoal::lessThanOrEqualTo(1200)), tagWithGoal("NONE", std::nullopt),
        tagWithGoal("ZERO", FocusGoal::moreThanOrEqualTo(0)), focus("A", "GOAL", "2024-05-01 08:00", 1200),
        focus("B", "GOAL", "2024-05-01 23:00", 600), focus("OTHER-DAY", "GOAL", "2024-04-30 23:00", 3000),
        focus("C", "LIMIT", "2024-05-01 09:00", 1800), focus("D", "ZERO", "2024-05-01 09:00", 60));

    EXPECT_EQ(Database::getGoalProgress("GOAL", at("2024-05-01 12:00")), 0.5);
    EXPECT_EQ(Database::getGoalProgress("LIMIT", at("2024-05-01 12:00")), 1.5);
    EXPECT_EQ(Database::getGoalProgress("NONE", at("2024-05-01 12:00")), std::nullopt);
    EXPECT_EQ(Database::getGoalProgress("ZERO", at("2024-05-01 12:00")), std::nullopt);
    EXPECT_EQ(Database::getGoalProgress("MISSING", at("2024-05-01 12:00")), std::nullopt);
}

// A combo day is a calendar day: the 25-hour day when the clocks go back keeps its last hour.
TEST_F(DatabaseFocusQueryTests, FocusCombosCountCalendarDaysAcrossDaylightSaving) {
    // Berlin's clocks went back on 2024-10-27, a 25-hour day; LATE at 23:30 lies 24.5 hours after
    // that midnight, and only counting calendar days keeps it on the 27th, so NEXT extends the run
    // to 2.
    platform::TimeZone::setCurrent(platform::TimeZone("Europe/Berlin"));
    put(tagWithGoal("TAG", std::nullopt), focus("LATE", "TAG", "2024-10-27 23:30", 600),
        focus("NEXT", "TAG", "2024-10-28 10:00", 600));
    EXPECT_EQ(Database::getFocusCombo("TAG", at("2024-10-28 20:00")), FocusCombo::focus(2));
}
