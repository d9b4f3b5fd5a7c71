#pragma once
// The sleep apps the system knows by bundle identifier (exact, case-sensitive
// match), with the key of their display name, their image and their place in the
// list of sleep sources (higher priority first). Internal to the framework;
// stateless, callable from any thread.
#include <optional>
#include <string>
#include <string_view>

namespace dorvane {

class KnownSleepApp {
public:
    enum Value {
        thisApp,
        sleepiest,
        pillow,
        sleepPlusPlus,
        autoSleep,
        sleepCycle,
        sleepzy,
        sleepHelp,
        sleepTown,
        tide,
        snailSleep,
        coSleep,
        clock,
        unknown,
    };

    // The Tide app's bundle identifier as this system knows it.
    static constexpr const char* tideBundleIdentifier = "com.moreless.tide";

    constexpr KnownSleepApp(Value value) : value_(value) {}
    // thisApp for the app's own bundle identifier (SleepDataSource::thisApp()); unknown
    // for every identifier the table does not hold, the empty one included.
    static KnownSleepApp from(std::string_view bundleIdentifier);
    constexpr operator Value() const { return value_; }

    // "Sleep.App.Pillow"; none for clock and unknown, which show the source's own name.
    std::optional<std::string> displayNameKey() const;
    // "pillowLogo"; "unkownSleepApp" for unknown.
    std::string imageName() const;
    // 1000 for thisApp down to 988 for clock; 0 for unknown.
    int priority() const;

private:
    Value value_;
};

}  // namespace dorvane
