#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/healthkit/HealthStore.hpp"
#include "platform/healthkit/WorkoutSession.hpp"
#include "support/TestSupport.hpp"

using namespace platform;

namespace {

using State = WorkoutSessionState;

class Recorder : public WorkoutSessionDelegate {
public:
    struct Change {
        State to;
        State from;
        bool onCallersThread;
    };
    explicit Recorder(std::thread::id caller) : caller_(caller) {}
    void workoutSessionDidChangeTo(WorkoutSession&, State to, State from, Date) override {
        std::lock_guard lock(mutex);
        changes.push_back({to, from, std::this_thread::get_id() == caller_});
    }
    void workoutSessionDidFail(WorkoutSession&, const HealthError& error) override {
        std::lock_guard lock(mutex);
        failures.push_back(error.what());
        failedOnCallersThread = std::this_thread::get_id() == caller_;
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return changes.size() + failures.size();
    }
    std::mutex mutex;
    std::vector<Change> changes;
    std::vector<std::string> failures;
    bool failedOnCallersThread = true;

private:
    std::thread::id caller_;
};

class WorkoutSessionTest : public testsupport::PlatformTest {
protected:
    bool waitFor(Recorder& recorder, std::size_t events) {
        return RunLoop::main().runUntil([&] { return recorder.count() >= events; }, 10);
    }
    HealthStore store;
    WorkoutConfiguration configuration{WorkoutActivityType::other, WorkoutSessionLocationType::indoor};
};

TEST_F(WorkoutSessionTest, AStartedSessionKeepsTheAppAliveUntilItEnds) {
    auto recorder = std::make_shared<Recorder>(std::this_thread::get_id());
    const std::size_t before = WorkoutSession::keepAliveCount();
    auto session = WorkoutSession::make(store, configuration);
    session->setDelegate(recorder);
    EXPECT_EQ(session->configuration().activityType, WorkoutActivityType::other);
    EXPECT_EQ(static_cast<int>(session->configuration().locationType), 2);
    EXPECT_EQ(WorkoutSession::keepAliveCount(), before);

    const Date start = Date::now();
    session->startActivity(start);
    session->stopActivity(start);
    EXPECT_EQ(session->state(), State::stopped);
    EXPECT_EQ(session->startDate(), start);
    EXPECT_EQ(WorkoutSession::keepAliveCount(), before + 1);  // stopped, not ended: still alive
    session->startActivity(start);                            // does not fit the state: nothing
    session->end();
    session->end();
    EXPECT_EQ(session->state(), State::ended);
    EXPECT_EQ(WorkoutSession::keepAliveCount(), before);

    ASSERT_TRUE(waitFor(*recorder, 3));
    std::lock_guard lock(recorder->mutex);
    ASSERT_EQ(recorder->changes.size(), 3u);
    EXPECT_EQ(recorder->changes[0].to, State::running);
    EXPECT_EQ(recorder->changes[0].from, State::notStarted);
    EXPECT_EQ(recorder->changes[1].to, State::stopped);
    EXPECT_EQ(recorder->changes[2].to, State::ended);
    EXPECT_EQ(recorder->changes[2].from, State::stopped);
    for (const auto& change : recorder->changes) EXPECT_FALSE(change.onCallersThread);
}

TEST_F(WorkoutSessionTest, CreationCanFailOnceAndFailuresReachTheDelegateOffTheCallersThread) {
    WorkoutSession::failNextCreation("no workout today");
    try {
        WorkoutSession::make(store, configuration);
        FAIL() << "creation should have failed";
    } catch (const HealthError& error) {
        EXPECT_STREQ(error.what(), "HealthError.injected: no workout today");
    }
    auto session = WorkoutSession::make(store, configuration);
    auto recorder = std::make_shared<Recorder>(std::this_thread::get_id());
    session->setDelegate(recorder);
    session->failForTesting("lost the sensor");
    ASSERT_TRUE(waitFor(*recorder, 1));
    std::lock_guard lock(recorder->mutex);
    EXPECT_EQ(recorder->failures, std::vector<std::string>{"HealthError.injected: lost the sensor"});
    EXPECT_FALSE(recorder->failedOnCallersThread);
}

TEST_F(WorkoutSessionTest, ASessionReleasedWithoutEndingNoLongerKeepsTheAppAlive) {
    const std::size_t before = WorkoutSession::keepAliveCount();
    {
        auto session = WorkoutSession::make(store, configuration);
        session->startActivity(Date::now());
        EXPECT_EQ(WorkoutSession::keepAliveCount(), before + 1);
    }
    EXPECT_EQ(WorkoutSession::keepAliveCount(), before);
}

}  // namespace
