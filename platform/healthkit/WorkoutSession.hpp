#pragma once
// A workout session: on the watch it keeps the application running in the
// background while it lives, whatever it records (it records no health data here).
// Made from a configuration and a health store; creation can be made to fail for
// tests. State changes and failures reach the delegate on the session's own
// background queue, never on the caller's thread, in the order they happened.
// Thread-safe.
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.hpp"
#include "platform/healthkit/HealthError.hpp"

namespace platform {

class DispatchQueue;
class HealthStore;

// The platform's raw values.
enum class WorkoutActivityType : int { other = 3000 };
enum class WorkoutSessionLocationType : int { unknown = 1, indoor = 2, outdoor = 3 };
enum class WorkoutSessionState : int { notStarted = 1, running = 2, ended = 3, paused = 4, prepared = 5, stopped = 6 };

struct WorkoutConfiguration {
    WorkoutActivityType activityType = WorkoutActivityType::other;
    WorkoutSessionLocationType locationType = WorkoutSessionLocationType::unknown;
};

class WorkoutSession;

class WorkoutSessionDelegate {
public:
    virtual ~WorkoutSessionDelegate() = default;
    virtual void workoutSessionDidChangeTo(WorkoutSession& session, WorkoutSessionState to, WorkoutSessionState from,
                                           Date date) = 0;
    virtual void workoutSessionDidFail(WorkoutSession& session, const HealthError& error) = 0;
};

class WorkoutSession : public std::enable_shared_from_this<WorkoutSession> {
public:
    // Throws HealthError (injected) when a test asked the next creation to fail.
    static std::shared_ptr<WorkoutSession> make(const HealthStore& store, WorkoutConfiguration configuration);
    // Test knob: the next make() throws with this message.
    static void failNextCreation(std::string message = "could not create the workout session");

    // How many sessions keep their application running now: started and not ended.
    static std::size_t keepAliveCount();

    ~WorkoutSession();
    WorkoutSession(const WorkoutSession&) = delete;
    WorkoutSession& operator=(const WorkoutSession&) = delete;

    // Held weakly, like the platform's delegate link.
    void setDelegate(std::weak_ptr<WorkoutSessionDelegate> delegate);

    // notStarted → running; running or paused → stopped; any but ended → ended.
    // Calls that do not fit the state change nothing.
    void startActivity(Date date);
    void stopActivity(Date date);
    void end();

    WorkoutSessionState state() const;
    WorkoutConfiguration configuration() const { return configuration_; }
    std::optional<Date> startDate() const;
    std::optional<Date> endDate() const;

    // Test knob: the session fails as the system would report it (off the caller's thread).
    void failForTesting(const std::string& message);

private:
    struct PrivateTag {
        explicit PrivateTag() = default;
    };

public:
    WorkoutSession(PrivateTag, WorkoutConfiguration configuration);

private:
    void moveTo(WorkoutSessionState to, Date date);

    const WorkoutConfiguration configuration_;
    std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex mutex_;
    std::weak_ptr<WorkoutSessionDelegate> delegate_;
    WorkoutSessionState state_ = WorkoutSessionState::notStarted;
    std::optional<Date> startDate_;
    std::optional<Date> endDate_;
    bool keepsAlive_ = false;
};

}  // namespace platform
