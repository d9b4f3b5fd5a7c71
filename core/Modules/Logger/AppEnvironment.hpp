#pragma once
// The kind of build that is running: a TestFlight build (its App Store receipt is
// the sandbox one) or an App Store build. Decided once per process; thread-safe.
namespace dorvane {

class AppEnvironment {
public:
    enum Value { debug, testflight, release };

    constexpr AppEnvironment(Value value) : value_(value) {}
    constexpr Value value() const { return value_; }
    constexpr operator Value() const { return value_; }

    // testflight when the main bundle's receipt is named "sandboxReceipt", release
    // otherwise (no receipt, any other name); never debug.
    static AppEnvironment current();
    static bool isTestFlight();
    static bool isTestFlightOrDebug();

private:
    Value value_;
};

}  // namespace dorvane
