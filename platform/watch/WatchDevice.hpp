#pragma once
// The watch itself: name, system version (watchOS 9 to 11), screen size and scale,
// the dimmed always-on state, and a haptic player that records each type played.
// Settable for tests and the host. Thread-safe.
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// WatchKit's haptic types by number.
enum class HapticType {
    notification = 0,
    directionUp = 1,
    directionDown = 2,
    success = 3,
    failure = 4,
    retry = 5,
    start = 6,
    stop = 7,
    click = 8
};

class WatchDevice {
public:
    struct ScreenSize {
        double width;
        double height;
        bool operator==(const ScreenSize&) const = default;
    };
    static constexpr ScreenSize smallScreen{162, 197};
    static constexpr ScreenSize largeScreen{198, 242};

    static WatchDevice& current();

    std::string name() const;
    void setName(std::string name);
    // "10.0" by default.
    std::string systemVersion() const;
    int systemMajorVersion() const;
    // Throws std::invalid_argument outside 9 to 11.
    void setSystemMajorVersion(int major);
    ScreenSize screenSize() const;
    double screenScale() const;
    void setScreen(ScreenSize size, double scale = 2);
    bool isLuminanceReduced() const;
    void setLuminanceReduced(bool dimmed);

    void play(HapticType type);
    std::vector<HapticType> playedHaptics() const;

    // Back to the defaults (tests).
    void reset();

private:
    mutable std::mutex mutex_;
    std::string name_ = "Apple Watch";
    int major_ = 10;
    ScreenSize size_ = largeScreen;
    double scale_ = 2;
    bool dimmed_ = false;
    std::vector<HapticType> played_;
};

}  // namespace platform
