#pragma once
// Where every "now" of the process comes from. The real clock reads the system
// time; the virtual clock is set and advanced by tests. Thread-safe.
#include <atomic>
#include <memory>

#include "platform/foundation/Date.hpp"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    // Virtual clocks jump; the run loop uses this to fire timers without waiting.
    virtual bool isVirtual() const { return false; }

    // The process clock: the real clock unless a test installed another.
    static Clock& current();
    static void setCurrent(std::shared_ptr<Clock> clock);
    // Installs a fresh virtual clock at the given date and returns it.
    static std::shared_ptr<class VirtualClock> useVirtual(Date start);
    static void useReal();
};

class RealClock final : public Clock {
public:
    Date now() const override;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Date start) : seconds_(start.timeIntervalSinceReferenceDate()) {}
    Date now() const override { return Date(seconds_.load()); }
    bool isVirtual() const override { return true; }
    void set(Date date) { seconds_.store(date.timeIntervalSinceReferenceDate()); }
    void advance(double seconds);

private:
    std::atomic<double> seconds_;
};

}  // namespace platform
