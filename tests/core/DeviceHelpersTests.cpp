#include <gtest/gtest.h>

#include "core/Extensions/DeviceHelpers.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::dynamicIsland;
using platform::DeviceModel;

namespace {

class DeviceHelpersTests : public testsupport::PlatformTest {};

std::string identifierAt(std::size_t position) {
    return DeviceModel::allModels().at(position).identifiers.front();
}

}  // namespace

TEST_F(DeviceHelpersTests, IslandGeometryPerModel) {
    struct Case {
        std::size_t position;
        double x;
        double maxWidth;
    } cases[] = {
        {36, 123, 371}, {37, 142, 408}, {38, 123, 371}, {39, 142, 408}, {40, 123, 371}, {41, 142, 408}, {42, 133, 371},
        {43, 152, 408}, {44, 138, 374}, {45, 157, 412}, {0, 138, 374},  {35, 138, 374}, {46, 138, 374}, {50, 138, 374},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        auto info = dynamicIsland(DeviceModel::identifier(identifierAt(c.position)));
        EXPECT_EQ(info.islandFrame, platform::Rect(c.x, 0, 124, 36));
        EXPECT_EQ(info.maxWidth, c.maxWidth);
        EXPECT_EQ(info.horizontalInset, 20);
        EXPECT_EQ(info.verticalInset, 17);
        EXPECT_EQ(info.contentWidth(), c.maxWidth - 40);
    }
    EXPECT_EQ(dynamicIsland(DeviceModel::identifier(identifierAt(45))).contentWidth(), 372);
}

TEST_F(DeviceHelpersTests, UnlistedDevicesAndSimulators) {
    dorvane::DynamicIslandInfo fallback{platform::Rect(138, 0, 124, 36), 20, 17, 374};
    EXPECT_EQ(dynamicIsland(DeviceModel::identifier("iPhone99,1")), fallback);
    EXPECT_EQ(fallback.contentWidth(), 334);
    // A simulator stands for the model it simulates.
    auto simulated = dynamicIsland(DeviceModel::identifier("arm64", identifierAt(37)));
    EXPECT_EQ(simulated.islandFrame.origin.x, 142);
    EXPECT_EQ(simulated.maxWidth, 408);
    EXPECT_EQ(dynamicIsland(DeviceModel::identifier("x86_64")), fallback);
}

TEST_F(DeviceHelpersTests, TheCurrentDeviceComesFromTheSystemFacts) {
    auto device = platform::SystemInfo::device();
    device.modelIdentifier = identifierAt(41);
    platform::SystemInfo::setDevice(device);
    EXPECT_EQ(dynamicIsland(DeviceModel::current()).maxWidth, 408);
    EXPECT_EQ(dynamicIsland(DeviceModel::current()).islandFrame.origin.x, 142);
}
