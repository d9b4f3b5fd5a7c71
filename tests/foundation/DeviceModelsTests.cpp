#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "platform/foundation/DeviceModels.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using platform::DeviceModel;

namespace {

class DeviceModelsTests : public testsupport::PlatformTest {
protected:
    void TearDown() override {
        unsetenv("SIMULATOR_MODEL_IDENTIFIER");
        PlatformTest::TearDown();
    }
    static void setModel(const std::string& identifier) {
        auto device = platform::SystemInfo::device();
        device.modelIdentifier = identifier;
        platform::SystemInfo::setDevice(device);
    }
};

}  // namespace

TEST_F(DeviceModelsTests, EachIdentifierNamesOneModel) {
    std::set<std::string> identifiers;
    for (const auto& model : DeviceModel::allModels()) {
        EXPECT_FALSE(model.identifiers.empty()) << model.name;
        for (const auto& identifier : model.identifiers) {
            EXPECT_TRUE(identifiers.insert(identifier).second) << identifier;
            EXPECT_FALSE(DeviceModel::isSimulatorIdentifier(identifier));
        }
    }
}

TEST_F(DeviceModelsTests, LookupByIdentifier) {
    struct Case {
        const char* identifier;
        std::optional<std::string> simulated;
        std::optional<std::size_t> position;
        bool simulator;
        bool pad;
        const char* description;
    } cases[] = {
        {"iPhone15,2", std::nullopt, 36, false, false, "iPhone 14 Pro"},
        {"iPhone17,2", std::nullopt, 45, false, false, "iPhone 16 Pro Max"},
        {"iPhone10,6", std::nullopt, 17, false, false, "iPhone X"},
        {"iPad14,2", std::nullopt, 50, false, true, "iPad mini (6th generation)"},
        {"arm64", "iPhone15,3", 37, true, false, "Simulator (iPhone 14 Pro Max)"},
        {"x86_64", "iPad13,18", 48, true, true, "Simulator (iPad (10th generation))"},
        {"arm64", std::nullopt, std::nullopt, true, false, "Unknown (arm64)"},
        {"arm64", "iPhone99,9", std::nullopt, true, false, "Unknown (arm64)"},
        {"iPhone99,9", std::nullopt, std::nullopt, false, false, "Unknown (iPhone99,9)"},
        {"", std::nullopt, std::nullopt, false, false, "Unknown ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        auto device = DeviceModel::identifier(c.identifier, c.simulated);
        EXPECT_EQ(device.modelIdentifier(), c.identifier);
        EXPECT_EQ(device.position(), c.position);
        EXPECT_EQ(device.isSimulator(), c.simulator);
        EXPECT_EQ(device.isPad(), c.pad);
        EXPECT_EQ(device.description(), c.description);
    }
}

TEST_F(DeviceModelsTests, CurrentDeviceFromTheSystemAndTheSimulatorsEnvironment) {
    setModel("iPhone16,1");
    EXPECT_EQ(DeviceModel::current().position(), 40u);
    setenv("SIMULATOR_MODEL_IDENTIFIER", "iPhone17,1", 1);
    EXPECT_EQ(DeviceModel::current().position(), 40u);  // a real device ignores it
    setModel("arm64");
    EXPECT_TRUE(DeviceModel::current().isSimulator());
    EXPECT_EQ(DeviceModel::current().position(), 44u);
    unsetenv("SIMULATOR_MODEL_IDENTIFIER");
    EXPECT_EQ(DeviceModel::current().position(), std::nullopt);
}
