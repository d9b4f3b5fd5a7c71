#include "platform/healthkit/WorkoutSession.hpp"

#include <atomic>

#include "platform/foundation/DispatchQueue.hpp"

namespace platform {

namespace {

std::mutex knobMutex;
std::optional<std::string> nextCreationFailure;
std::atomic<std::size_t> keepingAlive{0};

}  // namespace

std::shared_ptr<WorkoutSession> WorkoutSession::make(const HealthStore&, WorkoutConfiguration configuration) {
    {
        std::lock_guard lock(knobMutex);
        if (nextCreationFailure) {
            std::string message = std::move(*nextCreationFailure);
            nextCreationFailure.reset();
            throw HealthError(HealthError::Code::injected, message);
        }
    }
    return std::make_shared<WorkoutSession>(PrivateTag{}, configuration);
}

void WorkoutSession::failNextCreation(std::string message) {
    std::lock_guard lock(knobMutex);
    nextCreationFailure = std::move(message);
}

std::size_t WorkoutSession::keepAliveCount() { return keepingAlive.load(); }

WorkoutSession::WorkoutSession(PrivateTag, WorkoutConfiguration configuration)
    : configuration_(configuration), queue_(DispatchQueue::make("HealthKit.WorkoutSession")) {}

WorkoutSession::~WorkoutSession() {
    // A session released without end() no longer keeps its application running.
    if (keepsAlive_) --keepingAlive;
}

void WorkoutSession::setDelegate(std::weak_ptr<WorkoutSessionDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void WorkoutSession::moveTo(WorkoutSessionState to, Date date) {
    WorkoutSessionState from;
    {
        std::lock_guard lock(mutex_);
        from = state_;
        state_ = to;
        const bool keeps = to != WorkoutSessionState::notStarted && to != WorkoutSessionState::ended;
        if (keeps != keepsAlive_) keeps ? ++keepingAlive : --keepingAlive;
        keepsAlive_ = keeps;
    }
    queue_->async([weak = weak_from_this(), to, from, date] {
        auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<WorkoutSessionDelegate> delegate;
        {
            std::lock_guard lock(self->mutex_);
            delegate = self->delegate_.lock();
        }
        if (delegate) delegate->workoutSessionDidChangeTo(*self, to, from, date);
    });
}

void WorkoutSession::startActivity(Date date) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != WorkoutSessionState::notStarted && state_ != WorkoutSessionState::prepared) return;
        startDate_ = date;
    }
    moveTo(WorkoutSessionState::running, date);
}

void WorkoutSession::stopActivity(Date date) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != WorkoutSessionState::running && state_ != WorkoutSessionState::paused) return;
    }
    moveTo(WorkoutSessionState::stopped, date);
}

void WorkoutSession::end() {
    const Date now = Date::now();
    {
        std::lock_guard lock(mutex_);
        if (state_ == WorkoutSessionState::ended) return;
        endDate_ = now;
    }
    moveTo(WorkoutSessionState::ended, now);
}

WorkoutSessionState WorkoutSession::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<Date> WorkoutSession::startDate() const {
    std::lock_guard lock(mutex_);
    return startDate_;
}

std::optional<Date> WorkoutSession::endDate() const {
    std::lock_guard lock(mutex_);
    return endDate_;
}

void WorkoutSession::failForTesting(const std::string& message) {
    queue_->async([weak = weak_from_this(), message] {
        auto self = weak.lock();
        if (!self) return;
        std::shared_ptr<WorkoutSessionDelegate> delegate;
        {
            std::lock_guard lock(self->mutex_);
            delegate = self->delegate_.lock();
        }
        if (delegate) delegate->workoutSessionDidFail(*self, HealthError(HealthError::Code::injected, message));
    });
}

}  // namespace platform
