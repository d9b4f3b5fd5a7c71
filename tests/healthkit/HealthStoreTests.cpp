/*
 * Tests the health store end to end: saving, querying with predicates and sorts, deleting,
 * authorisation, injected faults, observers and the on-disk database. The fixture resets the
 * store's test state around each test, makes app the running source and authorises it for three
 * sample types, so every test starts from an empty store. Operations go through the blocking
 * helpers in HealthKitTestSupport. Between calls, HealthStore's static setters change the running
 * source, the authorisation, the injected faults and the answers to requests. Two tests reach past
 * the API: one forks a second process, and one edits the SQLite file directly.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include "HealthKitTestSupport.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/healthkit/HealthDatabase.hpp"

using platform::Date;
using platform::HealthAuthorizationStatus;
using platform::HealthError;
using platform::HealthFault;
using platform::HealthOperation;
using platform::HealthPredicate;
using platform::HealthSample;
using platform::HealthSampleType;
using platform::HealthSortDescriptor;
using platform::HealthSource;
using platform::HealthStore;
using platform::PlistDictionary;
using Code = platform::HealthError::Code;

namespace {

// app is the running app's source; pillow stands for another app writing to the same store.
const HealthSource app{"Dorvane", "app.dorvane"};
const HealthSource pillow{"Pillow", "com.neybox.Pillow"};

class HealthStoreTests : public testsupport::PlatformTest {
protected:
    // Resets before authorising, so no earlier test's state leaks in.
    void SetUp() override {
        PlatformTest::SetUp();
        HealthStore::resetTestState();
        HealthStore::setCurrentSource(app);
        for (const auto& type :
             {HealthSampleType::mindfulSession(), HealthSampleType::sleepAnalysis(), HealthSampleType::stateOfMind()}) {
            // All three types used below start out authorised; a test that needs another status
            // sets it itself.
            HealthStore::setAuthorizationStatus(type, HealthAuthorizationStatus::sharingAuthorized);
        }
    }
    void TearDown() override {
        // Resets again so this test's state does not reach the next one.
        HealthStore::resetTestState();
        PlatformTest::TearDown();
    }

    // Saves as another app, authorised for the type, then comes back to the running app.
    void saveAs(const HealthSource& source, std::vector<HealthSample> samples) {
        HealthStore::setCurrentSource(source);
        for (const auto& sample : samples) {
            // Authorisation belongs to each source, so the other app is authorised for every type
            // it writes.
            HealthStore::setAuthorizationStatus(sample.sampleType(), HealthAuthorizationStatus::sharingAuthorized);
        }
        auto outcome = healthtest::save(std::move(samples));
        // Switches back before the assertion, because a failing ASSERT returns at once and would
        // leave the other app as the running source.
        HealthStore::setCurrentSource(app);
        ASSERT_TRUE(outcome.success);
    }

    Date t0 = testsupport::referenceDate();
};

HealthSample sleep(
    Date start, double hours,
    platform::HealthCategoryValueSleepAnalysis value = platform::HealthCategoryValueSleepAnalysis::asleepUnspecified) {
    // Hours become seconds: 7 hours spans 25200 s.
    return HealthSample::category(HealthSampleType::sleepAnalysis(), static_cast<int>(value), start,
                                  start + hours * 3600);
}

std::vector<std::string> ids(const std::vector<HealthSample>& samples) {
    std::vector<std::string> result;
    for (const auto& sample : samples) {
        const std::string* id = sample.metadataText("id");
        // A sample without an id shows as "-", so positions in the list are kept.
        result.push_back(id ? *id : "-");
    }
    return result;
}

PlistDictionary withId(std::string id) {
    return {{"id", std::move(id)}};
}

TEST_F(HealthStoreTests, SavedSampleReadsBackWholeWithTheSavingAppAsSource) {
    // The metadata mixes text, a double, a bool and an integer.
    PlistDictionary metadata{{"id", "F1"}, {"goal", 1500.0}, {"isDeleted", false}, {"count", 3}};
    auto sample = healthtest::mindful(t0, 25, metadata);
    auto outcome = healthtest::save({sample});
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.error, nullptr);
    // The completion runs on the store's thread, not the caller's.
    EXPECT_NE(outcome.thread, std::this_thread::get_id());

    auto stored = HealthStore::storedSamples(HealthSampleType::mindfulSession());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], sample);  // identity, times, value, metadata with its types
    EXPECT_EQ(stored[0].source(), app);
    // The store is a SQLite file under the fixture's root.
    EXPECT_TRUE(std::filesystem::exists(root() / "System" / "HealthKit" / "health.sqlite"));
    EXPECT_TRUE(HealthStore::storedSamples(HealthSampleType::sleepAnalysis()).empty());

    // Saving the same sample again is refused and adds nothing.
    EXPECT_EQ(healthtest::errorCode(healthtest::save({sample}).error), Code::invalidArgument);
    EXPECT_EQ(HealthStore::storedSamples(HealthSampleType::mindfulSession()).size(), 1u);
}

TEST_F(HealthStoreTests, QueriesFilterByOverlapMetadataAndSourceAndSort) {
    // a: 08:30-08:55, b: 09:00-09:25, c: 09:00-09:10 (same start as b, saved later), d of Pillow 10:00-10:25
    ASSERT_TRUE(
        healthtest::save({healthtest::mindful(t0, 25, withId("a")), healthtest::mindful(t0 + 1800, 25, withId("b")),
                          healthtest::mindful(t0 + 1800, 10, withId("c"))})
            .success);
    // d belongs to the other app; the running app still sees it because it is authorised for
    // sharing the type.
    saveAs(pillow, {healthtest::mindful(t0 + 5400, 25, withId("d"))});

    struct Case {
        const char* name;
        HealthPredicate predicate;
        std::vector<std::string> expected;  // start descending, then save order
    };
    // In seconds from t0: a 0-1500, b 1800-3300, c 1800-2400, d 5400-6900. A range includes a
    // sample it only touches, so 1500-1700 keeps a and 1700-1800 keeps b and c, while 1501-1799
    // falls in the gap. Starting at 2401 drops c, which ends at 2400.
    const std::vector<Case> cases = {
        {"everything", {}, {"d", "b", "c", "a"}},
        {"touching the end of a counts", HealthPredicate::samples(t0 + 1500, t0 + 1700), {"a"}},
        {"touching the start of b and c counts", HealthPredicate::samples(t0 + 1700, t0 + 1800), {"b", "c"}},
        {"a gap between samples", HealthPredicate::samples(t0 + 1501, t0 + 1799), {}},
        {"open start", HealthPredicate::samples(std::nullopt, t0 + 1800), {"b", "c", "a"}},
        {"open end", HealthPredicate::samples(t0 + 2401, std::nullopt), {"d", "b"}},
        {"metadata values", HealthPredicate::objects("id", {"a", "d", "zz"}), {"d", "a"}},
        {"no allowed value", HealthPredicate::objects("id", std::vector<std::string>{}), {}},
        {"another key", HealthPredicate::objects("tagId", {"a"}), {}},
        {"source", HealthPredicate::objects(std::vector<HealthSource>{pillow}), {"d"}},
        {"same bundle, other name",
         HealthPredicate::objects(std::vector<HealthSource>{{"Other", app.bundleIdentifier}}),
         {}},
        {"conjunction",
         HealthPredicate::objects("id", {"a", "b", "d"}) && HealthPredicate::samples(t0 + 1700, std::nullopt),
         {"d", "b"}},
    };
    for (const auto& c : cases) {
        auto result = healthtest::query(HealthSampleType::mindfulSession(), c.predicate,
                                        {{HealthSortDescriptor::Key::startDate, false}});
        EXPECT_EQ(result.error, nullptr) << c.name;
        EXPECT_EQ(ids(result.samples), c.expected) << c.name;
    }

    // Unsorted is save order; end ascending orders c before b; a limit keeps the first ones.
    EXPECT_EQ(ids(healthtest::query(HealthSampleType::mindfulSession()).samples),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    // By end ascending: a at 1500, c at 2400, b at 3300, d at 6900.
    EXPECT_EQ(
        ids(healthtest::query(HealthSampleType::mindfulSession(), {}, {{HealthSortDescriptor::Key::endDate, true}})
                .samples),
        (std::vector<std::string>{"a", "c", "b", "d"}));
    // The limit applies after sorting, which keeps d and b.
    EXPECT_EQ(ids(healthtest::query(HealthSampleType::mindfulSession(), {},
                                    {{HealthSortDescriptor::Key::startDate, false}}, 2)
                      .samples),
              (std::vector<std::string>{"d", "b"}));
}

TEST_F(HealthStoreTests, WritesNeedSharingAuthorisationAndReadsOfOtherAppsToo) {
    saveAs(pillow, {healthtest::mindful(t0, 10, withId("theirs"))});
    ASSERT_TRUE(healthtest::save({healthtest::mindful(t0 + 600, 10, withId("ours"))}).success);

    struct Case {
        HealthAuthorizationStatus status;
        std::optional<Code> writeError;
        std::vector<std::string> visible;
    };
    // The authorised case runs last because its delete removes ours, which the earlier cases
    // expect to find.
    for (const Case& c : {Case{HealthAuthorizationStatus::notDetermined, Code::authorizationNotDetermined, {"ours"}},
                          Case{HealthAuthorizationStatus::sharingDenied, Code::authorizationDenied, {"ours"}},
                          Case{HealthAuthorizationStatus::sharingAuthorized, std::nullopt, {"theirs", "ours"}}}) {
        SCOPED_TRACE(static_cast<int>(c.status));
        HealthStore::setAuthorizationStatus(HealthSampleType::mindfulSession(), c.status);
        EXPECT_EQ(HealthStore().authorizationStatus(HealthSampleType::mindfulSession()), c.status);
        // The other app's sample is visible only while sharing is authorised.
        EXPECT_EQ(ids(healthtest::query(HealthSampleType::mindfulSession()).samples), c.visible);

        auto extra = healthtest::mindful(t0 + 3600, 10, withId("extra"));
        auto saved = healthtest::save({extra});
        EXPECT_EQ(saved.success, !c.writeError);
        EXPECT_EQ(healthtest::errorCode(saved.error), c.writeError);
        auto removed =
            healthtest::removeMatching(HealthSampleType::mindfulSession(), HealthPredicate::objects("id", {"ours"}));
        // Deleting needs the same authorisation as saving and fails with the same code.
        EXPECT_EQ(healthtest::errorCode(removed.error), c.writeError);
        // Whatever happened, clean up what an authorised write added for the next case.
        if (saved.success) {
            ASSERT_TRUE(healthtest::remove({extra}).success);
        }
        if (removed.success) {
            // Only ours matches the id among the running app's samples.
            EXPECT_EQ(removed.deletedCount, 1u);
        } else {
            // A refused delete leaves both samples in place.
            EXPECT_EQ(ids(HealthStore::storedSamples(HealthSampleType::mindfulSession())),
                      (std::vector<std::string>{"theirs", "ours"}));
        }
    }
    // Authorisation is the running app's own: Pillow's stays as it was set.
    HealthStore::setCurrentSource(pillow);
    EXPECT_EQ(HealthStore().authorizationStatus(HealthSampleType::mindfulSession()),
              HealthAuthorizationStatus::sharingAuthorized);
}

TEST_F(HealthStoreTests, DeletingTouchesOnlyTheRunningAppsSamples) {
    auto ours1 = healthtest::mindful(t0, 10, withId("F"));
    // Same id, but a day later, outside the bounds of the delete below.
    auto ours2 = healthtest::mindful(t0 + 86400, 10, withId("F"));
    auto ours3 = healthtest::mindful(t0, 10, withId("G"));
    ASSERT_TRUE(healthtest::save({ours1, ours2, ours3}).success);
    // Shares id F and start with ours1, so only its source keeps it out of the running app's
    // deletes.
    auto theirs = healthtest::mindful(t0, 10, withId("F"));
    saveAs(pillow, {theirs});

    // A list holding another app's sample is refused whole.
    auto refused = healthtest::remove({ours3, theirs});
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(healthtest::errorCode(refused.error), Code::notPermitted);
    // Nothing was removed, not even ours3.
    EXPECT_EQ(HealthStore::storedSamples(HealthSampleType::mindfulSession()).size(), 4u);

    // By predicate: our "F" samples within the bounds only.
    auto bounded =
        healthtest::removeMatching(HealthSampleType::mindfulSession(),
                                   HealthPredicate::objects("id", {"F"}) && HealthPredicate::samples(t0, t0 + 600));
    EXPECT_TRUE(bounded.success);
    // Of the running app's F samples only ours1 lies in t0..t0+600: ours2 starts a day later, and
    // theirs has another source.
    EXPECT_EQ(bounded.deletedCount, 1u);
    auto left = HealthStore::storedSamples(HealthSampleType::mindfulSession());
    ASSERT_EQ(left.size(), 3u);
    // The remaining samples come back in save order.
    EXPECT_EQ(left[0], ours2);
    EXPECT_EQ(left[1], ours3);
    // Pillow's sample, as saved: stamped with Pillow's source, the rest as it was made.
    EXPECT_EQ(left[2].uuid(), theirs.uuid());
    EXPECT_EQ(left[2].source(), pillow);
    EXPECT_EQ(left[2].startDate(), theirs.startDate());
    EXPECT_EQ(left[2].endDate(), theirs.endDate());
    EXPECT_EQ(left[2].metadata(), theirs.metadata());
    EXPECT_EQ(left[2].categoryValue(), theirs.categoryValue());

    // Deleting a sample that is gone already succeeds and changes nothing.
    auto again = healthtest::remove({ours1, ours3});
    EXPECT_TRUE(again.success);
    // Left are ours2 and the other app's sample, both with id F.
    EXPECT_EQ(ids(HealthStore::storedSamples(HealthSampleType::mindfulSession())),
              (std::vector<std::string>{"F", "F"}));
}

TEST_F(HealthStoreTests, InjectedFaultsEndEachOperationAndWriteNothing) {
    auto kept = healthtest::mindful(t0, 10, withId("kept"));
    ASSERT_TRUE(healthtest::save({kept}).success);

    // One fault reports an error, the other reports neither success nor an error; the same five
    // calls run under each.
    for (auto fault : {HealthFault::error("disk on fire"), HealthFault::neitherSuccessNorError()}) {
        bool isError = fault.kind == HealthFault::Kind::error;
        SCOPED_TRACE(isError ? "error" : "neither");
        // Only the error kind carries a code; the other gives no error at all.
        std::optional<Code> expected = isError ? std::optional(Code::injected) : std::nullopt;
        for (auto operation : {HealthOperation::save, HealthOperation::deleteObjects, HealthOperation::query,
                               HealthOperation::authorizationRequest}) {
            // Every operation is faulted before any call, so each helper below meets its fault.
            HealthStore::setFault(operation, fault);
        }
        auto saved = healthtest::save({healthtest::mindful(t0 + 600, 10)});
        auto removed = healthtest::remove({kept});
        // An empty predicate would match every sample, but the fault ends the call first.
        auto removedMatching = healthtest::removeMatching(HealthSampleType::mindfulSession(), {});
        auto requested = healthtest::requestAuthorization({HealthSampleType::mindfulSession()}, {});
        auto queried = healthtest::query(HealthSampleType::mindfulSession());
        // The query is checked separately because QueryResult has no success flag.
        for (const auto& outcome : {saved, removed, removedMatching, requested}) {
            EXPECT_FALSE(outcome.success);
            EXPECT_EQ(healthtest::errorCode(outcome.error), expected);
        }
        EXPECT_TRUE(queried.samples.empty());
        EXPECT_EQ(healthtest::errorCode(queried.error), expected);

        for (auto operation : {HealthOperation::save, HealthOperation::deleteObjects, HealthOperation::query,
                               HealthOperation::authorizationRequest}) {
            HealthStore::setFault(operation, std::nullopt);
        }
        // kept survived both deletes, and the faulted save added nothing.
        EXPECT_EQ(HealthStore::storedSamples(HealthSampleType::mindfulSession()), std::vector<HealthSample>{kept});
    }
}

TEST_F(HealthStoreTests, RequestAppliesTheUsersAnswerOnlyToUndeterminedTypes) {
    auto mindful = HealthSampleType::mindfulSession();
    auto sleepType = HealthSampleType::sleepAnalysis();
    // mindful starts undetermined and sleep denied, to show that a request changes only
    // undetermined types.
    HealthStore::setAuthorizationStatus(mindful, HealthAuthorizationStatus::notDetermined);
    HealthStore::setAuthorizationStatus(sleepType, HealthAuthorizationStatus::sharingDenied);

    // Dismissed sheet: success, nothing changes.
    EXPECT_TRUE(healthtest::requestAuthorization({mindful}, {}).success);
    // No answer was set, so the status stays undetermined.
    EXPECT_EQ(HealthStore().authorizationStatus(mindful), HealthAuthorizationStatus::notDetermined);

    // An answer is set for each type, but it takes effect only for a type that is asked for while
    // still undetermined.
    HealthStore::setResponseToAuthorizationRequest(mindful, HealthAuthorizationStatus::sharingAuthorized);
    HealthStore::setResponseToAuthorizationRequest(sleepType, HealthAuthorizationStatus::sharingAuthorized);
    EXPECT_TRUE(healthtest::requestAuthorization({mindful, sleepType}, {sleepType}).success);
    EXPECT_EQ(HealthStore().authorizationStatus(mindful), HealthAuthorizationStatus::sharingAuthorized);
    // A decided type is not asked again: the denial stands.
    EXPECT_EQ(HealthStore().authorizationStatus(sleepType), HealthAuthorizationStatus::sharingDenied);

    // A request for no type at all is refused.
    auto empty = healthtest::requestAuthorization({}, {});
    EXPECT_FALSE(empty.success);
    EXPECT_EQ(healthtest::errorCode(empty.error), Code::invalidArgument);
    // All three requests count, including the refused empty one.
    EXPECT_EQ(HealthStore::authorizationRequestCount(), 3u);
}

TEST_F(HealthStoreTests, SamplesRejectValuesTheirTypeCannotHold) {
    using V = platform::HealthCategoryValueSleepAnalysis;
    // A mindful session accepts only the not-applicable value, so 1 is refused.
    EXPECT_THROW(HealthSample::category(HealthSampleType::mindfulSession(), 1, t0, t0 + 60), std::invalid_argument);
    // Sleep values outside the range are refused, 6 above and -1 below, while asleepREM is 5.
    EXPECT_THROW(HealthSample::category(HealthSampleType::sleepAnalysis(), 6, t0, t0 + 60), std::invalid_argument);
    EXPECT_THROW(HealthSample::category(HealthSampleType::sleepAnalysis(), -1, t0, t0 + 60), std::invalid_argument);
    // A negative duration is refused; a duration of zero hours is accepted below.
    EXPECT_THROW(sleep(t0, -1), std::invalid_argument);
    // A state-of-mind sample cannot be made as a category sample.
    EXPECT_THROW(HealthSample::category(HealthSampleType::stateOfMind(), 0, t0, t0), std::invalid_argument);
    // A value of 1.01 is refused.
    EXPECT_THROW(HealthSample::stateOfMind(t0, {platform::StateOfMind::Kind::momentaryEmotion, 1.01, {}, {}}),
                 std::invalid_argument);
    EXPECT_EQ(sleep(t0, 0, V::asleepREM).categoryValue(), 5);
}

TEST_F(HealthStoreTests, StateOfMindKeepsLabelsAndAssociationsAsGiven) {
    using Label = platform::StateOfMind::Label;
    using Association = platform::StateOfMind::Association;
    // Labels repeat and include one cast from 40, and associations repeat; the round trip has to
    // keep them all as given.
    platform::StateOfMind state{platform::StateOfMind::Kind::momentaryEmotion,
                                -0.25,
                                {Label::calm, Label::amazed, Label::calm, static_cast<Label>(40)},
                                {Association::work, Association::community, Association::work}};
    auto sample = HealthSample::stateOfMind(t0, state, PlistDictionary{{"focus_id", "F1"}});
    ASSERT_TRUE(healthtest::save({sample}).success);
    auto result = healthtest::query(HealthSampleType::stateOfMind(), HealthPredicate::objects("focus_id", {"F1"}));
    ASSERT_EQ(result.samples.size(), 1u);
    EXPECT_EQ(result.samples[0].stateOfMindValue(), state);
    EXPECT_EQ(result.samples[0].startDate(), t0);
    // The sample is an instant: it starts and ends at t0.
    EXPECT_EQ(result.samples[0].endDate(), t0);
    // A state-of-mind sample has no category value.
    EXPECT_FALSE(result.samples[0].categoryValue());
}

TEST_F(HealthStoreTests, SourceQueryListsEachSourceOnceInOrderOfItsFirstSample) {
    ASSERT_TRUE(healthtest::save({sleep(t0, 7)}).success);
    // The other app holds the sample that starts earliest, yet app is still listed first.
    saveAs(pillow, {sleep(t0 - 86400, 7), sleep(t0 + 86400, 7)});
    // A second sample from app does not list app again.
    ASSERT_TRUE(healthtest::save({sleep(t0 + 2 * 86400, 7)}).success);

    std::promise<std::vector<HealthSource>> done;
    auto future = done.get_future();
    HealthStore().execute(std::make_shared<platform::HealthSourceQuery>(
        HealthSampleType::sleepAnalysis(), HealthPredicate::samples(t0 - 86400, std::nullopt),
        [&](platform::HealthSourceQuery&, std::vector<HealthSource> sources, std::exception_ptr error) {
            EXPECT_EQ(error, nullptr);
            done.set_value(std::move(sources));
        }));
    EXPECT_EQ(healthtest::await(future), (std::vector<HealthSource>{app, pillow}));
}

// Collects an observer's updates; thread-safe.
struct Updates {
    std::mutex mutex;
    // Each update's error is kept, so the vector's size is the number of updates.
    std::vector<std::exception_ptr> errors;
    std::size_t count() {
        std::lock_guard lock(mutex);
        return errors.size();
    }
    std::shared_ptr<platform::HealthObserverQuery> observe(const HealthSampleType& type) {
        // The handler records the update under the lock, then calls the completion it was handed,
        // outside the lock.
        return std::make_shared<platform::HealthObserverQuery>(
            type, [this](platform::HealthObserverQuery&, std::function<void()> completion, std::exception_ptr error) {
                {
                    std::lock_guard lock(mutex);
                    errors.push_back(error);
                }
                completion();
            });
    }
};

// Waits until the store's thread ran everything queued before: a query goes behind it.
void drainStore() {
    healthtest::query(HealthSampleType::mindfulSession());
}

TEST_F(HealthStoreTests, ObserverIsToldOnceAtStartThenOfEachChangeOfItsTypeUntilStopped) {
    Updates updates;
    auto observer = updates.observe(HealthSampleType::sleepAnalysis());
    // Executing an observer gives one update at once, before any change.
    HealthStore().execute(observer);
    drainStore();
    EXPECT_EQ(updates.count(), 1u);

    auto night = sleep(t0, 7);
    ASSERT_TRUE(healthtest::save({night}).success);
    drainStore();
    EXPECT_EQ(updates.count(), 2u);

    // Other types and refused writes do not count.
    ASSERT_TRUE(healthtest::save({healthtest::mindful(t0, 10)}).success);
    // A save refused by an injected fault changes nothing, so no update follows.
    HealthStore::setFault(HealthOperation::save, HealthFault::error());
    EXPECT_FALSE(healthtest::save({sleep(t0 + 86400, 7)}).success);
    HealthStore::setFault(HealthOperation::save, std::nullopt);
    drainStore();
    EXPECT_EQ(updates.count(), 2u);

    // A delete counts as a change.
    ASSERT_TRUE(healthtest::remove({night}).success);
    drainStore();
    EXPECT_EQ(updates.count(), 3u);

    // Once stopped, the observer gets no more updates.
    HealthStore().stop(observer);
    ASSERT_TRUE(healthtest::save({sleep(t0 + 86400, 7)}).success);
    drainStore();
    EXPECT_EQ(updates.count(), 3u);
    for (const auto& error : updates.errors) EXPECT_EQ(error, nullptr);
}

TEST_F(HealthStoreTests, ObserverHearsOfSamplesAnotherProcessSaved) {
    Updates updates;
    auto observer = updates.observe(HealthSampleType::sleepAnalysis());
    HealthStore().execute(observer);
    drainStore();
    ASSERT_EQ(updates.count(), 1u);

    // The child writes as the other app into the same database file.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Another app of the device writes a night.
        HealthStore::setCurrentSource(pillow);
        HealthStore::setAuthorizationStatus(HealthSampleType::sleepAnalysis(),
                                            HealthAuthorizationStatus::sharingAuthorized);
        bool ok = healthtest::save({sleep(t0, 7)}).success;
        // _exit ends the child without running exit handlers or test teardown; its exit status
        // carries the result.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    drainStore();
    EXPECT_EQ(updates.count(), 1u);  // not yet: the poll has not run
    // Running the main run loop lets the poll run and see the other process's write.
    platform::RunLoop::main().runFor(1.0);
    drainStore();
    EXPECT_EQ(updates.count(), 2u);
    platform::RunLoop::main().runFor(3.0);
    drainStore();
    EXPECT_EQ(updates.count(), 2u);  // no change, no update

    auto stored = HealthStore::storedSamples(HealthSampleType::sleepAnalysis());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].source(), pillow);
    HealthStore().stop(observer);
}

TEST_F(HealthStoreTests, StoppedQueryDeliversNothingAndQueriesRunOnce) {
    std::atomic<int> calls{0};
    auto query = std::make_shared<platform::HealthSampleQuery>(
        HealthSampleType::mindfulSession(), HealthPredicate(), platform::HealthSampleQuery::noLimit,
        std::vector<HealthSortDescriptor>{},
        [&](platform::HealthSampleQuery&, std::vector<HealthSample>, std::exception_ptr) { ++calls; });
    // A query stopped before it starts never delivers.
    HealthStore().stop(query);
    HealthStore().execute(query);
    drainStore();
    EXPECT_EQ(calls.load(), 0);

    auto once = std::make_shared<platform::HealthSampleQuery>(
        HealthSampleType::mindfulSession(), HealthPredicate(), platform::HealthSampleQuery::noLimit,
        std::vector<HealthSortDescriptor>{},
        [&](platform::HealthSampleQuery&, std::vector<HealthSample>, std::exception_ptr) { ++calls; });
    HealthStore().execute(once);
    // Executing the same query twice still delivers only once.
    HealthStore().execute(once);
    drainStore();
    EXPECT_EQ(calls.load(), 1);
}

TEST_F(HealthStoreTests, RunningAppDefaultsToTheMainBundle) {
    // With no source set, the running app falls back to the main bundle's identifier under app's
    // name.
    HealthStore::setCurrentSource(std::nullopt);
    EXPECT_EQ(HealthStore::currentSource(), (HealthSource{"Dorvane", platform::Bundle::main().identifier()}));
    // A newly made sample already carries the current source.
    EXPECT_EQ(healthtest::mindful(t0, 1).source(), HealthStore::currentSource());
}

}  // namespace

TEST_F(HealthStoreTests, TheStoreFileIsPrivateWhateverTheUmask) {
    // With umask 0 nothing is masked off, so the modes the store sets itself decide the result.
    mode_t previous = ::umask(0);
    platform::HealthDatabase::shared().setAuthorization("app.dorvane", HealthSampleType::sleepAnalysis(),
                                                        platform::HealthAuthorizationStatus::sharingAuthorized);
    ::umask(previous);
    auto path = platform::HealthDatabase::path();
    using std::filesystem::perms;
    // The folder must be 0700, and each file 0600, including the WAL and shared-memory files
    // SQLite keeps beside the database.
    EXPECT_EQ(std::filesystem::status(path.parent_path()).permissions() & perms::all, perms::owner_all);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        auto file = std::filesystem::path(path.string() + suffix);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(std::filesystem::status(file).permissions() & perms::all, perms::owner_read | perms::owner_write)
            << file;
    }
}

TEST_F(HealthStoreTests, MetadataNestedPastTheBoundIsRefusedOnSaveAndSkippedOnRead) {
    auto kept = healthtest::mindful(t0, 10, withId("kept"));
    auto damaged = healthtest::mindful(t0 + 600, 10, withId("damaged"));
    ASSERT_TRUE(healthtest::save({kept, damaged}).success);

    // Metadata another writer left nested far past the bound reads as an unreadable sample.
    std::string deep;
    // 18000 levels, each opening two braces; the 36000 closing braces balance them.
    for (int i = 0; i < 18000; ++i) deep += "{\"$dict\":{\"k\":";
    deep += "1" + std::string(2 * 18000, '}');
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root() / "System" / "HealthKit" / "health.sqlite").c_str(), &db), SQLITE_OK);
    // Waits up to 10 seconds while the store holds a lock on the database.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE samples SET metadata = ?1 WHERE uuid = ?2", -1, &update, nullptr),
              SQLITE_OK);
    std::string uuid = damaged.uuid().uuidString();
    // SQLITE_STATIC is enough because deep and uuid outlive the step.
    sqlite3_bind_text(update, 1, deep.data(), static_cast<int>(deep.size()), SQLITE_STATIC);
    sqlite3_bind_text(update, 2, uuid.data(), static_cast<int>(uuid.size()), SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(db);

    // The damaged sample is left out rather than failing the whole query.
    EXPECT_EQ(ids(healthtest::query(HealthSampleType::mindfulSession()).samples), std::vector<std::string>{"kept"});
    bool skipped = false;
    // The captured log lines must include the skip message, which names the sample's uuid.
    for (const auto& line : logged) skipped = skipped || line.find("skipped unreadable sample " + uuid) != std::string::npos;
    EXPECT_TRUE(skipped);

    // Metadata too deep to read back is not saved.
    platform::PropertyList nested = 1;
    // Nests 300 dictionaries deep, so the save is refused and only kept stays stored.
    for (int i = 0; i < 300; ++i) nested = PlistDictionary{{"k", nested}};
    auto refused = healthtest::save({healthtest::mindful(t0 + 1200, 10, PlistDictionary{{"k", nested}})});
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.error);
    EXPECT_EQ(ids(HealthStore::storedSamples(HealthSampleType::mindfulSession())), std::vector<std::string>{"kept"});
}
