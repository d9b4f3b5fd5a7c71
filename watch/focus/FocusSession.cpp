#include "watch/focus/FocusSession.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/healthkit/HealthStore.hpp"
#include "platform/watch/WatchDevice.hpp"
#include "watch/complications/ComplicationFocusSession.hpp"
#include "watch/store/PropertyValues.hpp"
#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

namespace {
void console(const std::string& line) {
    platform::SystemLog::write(platform::LogLevel::info, line);
}
// Sessions of this many seconds or less are not kept.
constexpr double kShortestKeptSession = 30;
// The goal an add-time session is measured against.
constexpr double kAddTimeGoal = 300;
// Ticks between two periodic complication reloads.
constexpr double kReloadEveryTicks = 1800;
}  // namespace

FocusSession::FocusSession() : focusType_(FocusType::defaultType()) {}

std::shared_ptr<FocusSession> FocusSession::make() {
    return std::shared_ptr<FocusSession>(new FocusSession());
}

FocusSession::~FocusSession() {
    if (internalTimer_) internalTimer_->invalidate();
}

template <typename T>
void FocusSession::publish(T& field, const T& value) {
    if (field == value) return;
    objectWillChange.send();
    field = value;
}

void FocusSession::start(const std::string& tagID, const FocusType& focusType) {
    tagID_ = tagID;
    focusType_ = focusType;
    sessionDidStart_ = true;

    if (const auto* pomodoro = focusType.asPomodoro()) {
        timer_ = std::make_shared<PomodoroTimer>(focusType, pomodoro->goal, pomodoro->shortBreak, pomodoro->longBreak,
                                                 pomodoro->sessions, pomodoro->automatic);
    } else if (const auto* countdown = focusType.asCountdown()) {
        auto timer = std::make_shared<CountdownTimer>(focusType, countdown->goal);
        timer->onGoalAchieved = [] { reloadFocusComplications(); };
        timer_ = timer;
    } else {
        timer_ = std::make_shared<AddTimeTimer>(focusType);
    }
    timer_->start();
    refreshPublishedValues();

    // Without its keep-alive the session still counts and is saved; it only stops
    // ticking while the application is in the background.
    startKeepAlive();

    std::weak_ptr<FocusSession> weak = weak_from_this();
    internalTimer_ = platform::Timer::scheduledTimer(1.0, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
    // The first tick comes as soon as the main run loop turns, as for a timer
    // whose fire date (the start) has already passed.
    std::weak_ptr<platform::Timer> first = internalTimer_;
    platform::RunLoop::main().perform([weak, first] {
        auto self = weak.lock();
        auto timer = first.lock();
        if (self && timer && timer->isValid() && self->internalTimer_ == timer) self->tick();
    });

    ComplicationFocusSession::begin(tagID, focusType, weak);
    reloadFocusComplications();
}

void FocusSession::startKeepAlive() {
    platform::WorkoutConfiguration configuration;
    configuration.activityType = platform::WorkoutActivityType::other;
    configuration.locationType = platform::WorkoutSessionLocationType::indoor;
    platform::HealthStore healthStore;
    try {
        workoutSession_ = platform::WorkoutSession::make(healthStore, configuration);
    } catch (const platform::HealthError& error) {
        console(std::string("Workout session could not be created: ") + error.what());
        return;
    }
    workoutSession_->setDelegate(std::static_pointer_cast<platform::WorkoutSessionDelegate>(shared_from_this()));
    workoutSession_->startActivity(timer_->startDate());
    workoutSession_->stopActivity(timer_->startDate());
    console("Start workout session");
}

void FocusSession::pause() {
    if (!timer_) return;
    timer_->pause();
    refreshPublishedValues();
}

void FocusSession::resume() {
    if (!timer_) return;
    timer_->resume();
    refreshPublishedValues();
}

void FocusSession::skipBreak() {
    auto* pomodoro = dynamic_cast<PomodoroTimer*>(timer_.get());
    if (!pomodoro) return;
    pomodoro->startNextSession();
    refreshPublishedValues();
}

void FocusSession::startBreak() {
    auto* pomodoro = dynamic_cast<PomodoroTimer*>(timer_.get());
    if (!pomodoro) return;
    pomodoro->startBreak(pomodoro->nextBreak());
    refreshPublishedValues();
}

void FocusSession::tick() {
    if (timer_) timer_->tick();
    refreshPublishedValues();
    intervalTimerDuration_ += 1;
    if (intervalTimerDuration_ >= kReloadEveryTicks) {
        intervalTimerDuration_ = 0;
        reloadFocusComplications();
    }
}

void FocusSession::refreshPublishedValues() {
    if (!timer_) return;
    publish(displayDuration_, timer_->displayDuration());
    if (timer_->state() != state_) {
        publish(state_, timer_->state());
        if (state_ == State::ended) ComplicationFocusSession::current().reset();
        reloadFocusComplications();
    }
    if (auto* pomodoro = dynamic_cast<PomodoroTimer*>(timer_.get())) {
        if (pomodoro->isBreak() != isBreak_ || pomodoro->isWaitingForBreak() != isWaitingForBreak_)
            reloadFocusComplications();
        publish(isBreak_, pomodoro->isBreak());
        publish(isWaitingForBreak_, pomodoro->isWaitingForBreak());
        publish(pomodoroDisplayProgress_, pomodoro->pomodoroDisplayProgress());
    } else if (auto* addTime = dynamic_cast<AddTimeTimer*>(timer_.get())) {
        if (watchvalues::wholeSeconds(addTime->duration()) % 60 == 0) reloadFocusComplications();
    }
}

void FocusSession::stop() {
    if (state_ == State::ended) return;
    if (timer_) {
        timer_->stop();
        refreshPublishedValues();
    }
    if (workoutSession_) workoutSession_->end();
    if (internalTimer_) internalTimer_->invalidate();
    internalTimer_.reset();
    if (!tagID_ || !timer_) {
        if (sessionDidEnd) sessionDidEnd(std::nullopt);
        return;
    }
    const double progress = timer_->progress();
    if (progress <= kShortestKeptSession) {
        if (sessionDidEnd) sessionDidEnd(std::nullopt);
        return;
    }
    double goal = kAddTimeGoal;
    if (const auto* pomodoro = focusType_.asPomodoro())
        goal = pomodoro->goal;
    else if (const auto* countdown = focusType_.asCountdown())
        goal = countdown->goal;
    WatchFocus record(std::nullopt, *tagID_, focusType_.abstractType(), timer_->startDate(), timer_->endDate(),
                      progress, goal, platform::WatchDevice::current().name());
    if (record.progress < record.goal) platform::WatchDevice::current().play(platform::HapticType::failure);
    if (sessionDidEnd) sessionDidEnd(record);
    WatchDatabase::shared().handleWatchFocus(record);
}

void FocusSession::workoutSessionDidChangeTo(platform::WorkoutSession&, platform::WorkoutSessionState to,
                                             platform::WorkoutSessionState, platform::Date) {
    console("Workout session did change to: " + std::to_string(static_cast<int>(to)));
}

void FocusSession::workoutSessionDidFail(platform::WorkoutSession&, const platform::HealthError& error) {
    console(std::string("Workout session failed: ") + error.what());
    // Reported on the workout's own queue; the engine lives on the main thread.
    std::weak_ptr<FocusSession> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock()) self->stop();
    });
}

}  // namespace dorvane
