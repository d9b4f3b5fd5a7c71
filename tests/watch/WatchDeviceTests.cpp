#include <gtest/gtest.h>

#include "platform/watch/WatchDevice.hpp"

using platform::HapticType;
using platform::WatchDevice;

namespace {

TEST(WatchDeviceTest, FactsAreSettableWithinTheirRange) {
    WatchDevice& device = WatchDevice::current();
    device.reset();
    EXPECT_EQ(device.systemMajorVersion(), 10);
    EXPECT_EQ(device.screenSize(), WatchDevice::largeScreen);
    EXPECT_EQ(device.screenScale(), 2);
    for (int version : {9, 11}) {
        device.setSystemMajorVersion(version);
        EXPECT_EQ(device.systemVersion(), std::to_string(version) + ".0");
    }
    EXPECT_THROW(device.setSystemMajorVersion(8), std::invalid_argument);
    EXPECT_THROW(device.setSystemMajorVersion(12), std::invalid_argument);
    EXPECT_EQ(device.systemMajorVersion(), 11);
    device.setScreen(WatchDevice::smallScreen);
    EXPECT_EQ(device.screenSize(), (WatchDevice::ScreenSize{162, 197}));
    device.setLuminanceReduced(true);
    EXPECT_TRUE(device.isLuminanceReduced());
    device.setName("Wrist");
    EXPECT_EQ(device.name(), "Wrist");
}

TEST(WatchDeviceTest, TheHapticPlayerRecordsEachTypeInOrder) {
    WatchDevice& device = WatchDevice::current();
    device.reset();
    device.play(HapticType::start);
    device.play(HapticType::success);
    device.play(HapticType::stop);
    EXPECT_EQ(device.playedHaptics(),
              (std::vector<HapticType>{HapticType::start, HapticType::success, HapticType::stop}));
    EXPECT_EQ(static_cast<int>(HapticType::stop), 7);
    device.reset();
    EXPECT_TRUE(device.playedHaptics().empty());
}

}  // namespace
