#include "platform/watch/WatchDevice.hpp"

#include <stdexcept>

#include "platform/foundation/ProcessReset.hpp"

namespace platform {

WatchDevice& WatchDevice::current() {
    static WatchDevice* device = [] {
        auto* made = new WatchDevice();  // lives as long as the process
        ProcessReset::add([made] { made->reset(); });
        return made;
    }();
    return *device;
}

std::string WatchDevice::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void WatchDevice::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

std::string WatchDevice::systemVersion() const {
    std::lock_guard lock(mutex_);
    return std::to_string(major_) + ".0";
}

int WatchDevice::systemMajorVersion() const {
    std::lock_guard lock(mutex_);
    return major_;
}

void WatchDevice::setSystemMajorVersion(int major) {
    if (major < 9 || major > 11) throw std::invalid_argument("watch system version must be 9 to 11");
    std::lock_guard lock(mutex_);
    major_ = major;
}

WatchDevice::ScreenSize WatchDevice::screenSize() const {
    std::lock_guard lock(mutex_);
    return size_;
}

double WatchDevice::screenScale() const {
    std::lock_guard lock(mutex_);
    return scale_;
}

void WatchDevice::setScreen(ScreenSize size, double scale) {
    std::lock_guard lock(mutex_);
    size_ = size;
    scale_ = scale;
}

bool WatchDevice::isLuminanceReduced() const {
    std::lock_guard lock(mutex_);
    return dimmed_;
}

void WatchDevice::setLuminanceReduced(bool dimmed) {
    std::lock_guard lock(mutex_);
    dimmed_ = dimmed;
}

void WatchDevice::play(HapticType type) {
    std::lock_guard lock(mutex_);
    played_.push_back(type);
}

std::vector<HapticType> WatchDevice::playedHaptics() const {
    std::lock_guard lock(mutex_);
    return played_;
}

void WatchDevice::reset() {
    std::lock_guard lock(mutex_);
    name_ = "Apple Watch";
    major_ = 10;
    size_ = largeScreen;
    scale_ = 2;
    dimmed_ = false;
    played_.clear();
}

}  // namespace platform
