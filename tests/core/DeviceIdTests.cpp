#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ChildProcess.hpp"
#include "core/Modules/Logger/Logger.hpp"
#include "core/Modules/Settings/Keychain.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "platform/foundation/Keychain.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::Keychain;
using dorvane::Settings;
using platform::UUID;

namespace {

const char* kSuiteKey = "SettingsModule.deviceId.inSuite";

class DeviceIdTests : public testsupport::PlatformTest {
protected:
    void TearDown() override {
        platform::Keychain::setFailing(false, false);
        PlatformTest::TearDown();
    }
    std::optional<std::string> inSuite() {
        auto value = Settings::suite()->object(kSuiteKey);
        if (!value || !value->stringValue()) return std::nullopt;
        return *value->stringValue();
    }
    // A keychain item written by the test; a routine that rewrites it would change
    // its accessibility, which is how "left alone" is told from "written again".
    void keepInKeychain(const std::string& id) {
        platform::Keychain::setItem("app.dorvane", "deviceId", platform::Data(id.begin(), id.end()),
                                    platform::Keychain::Accessibility::whenUnlocked);
    }
    bool keychainItemUntouched() {
        return platform::Keychain::accessibility("app.dorvane", "deviceId") ==
               platform::Keychain::Accessibility::whenUnlocked;
    }
};

bool isUpperCaseUUID(const std::string& text) {
    auto uuid = UUID::fromString(text);
    return uuid && uuid->uuidString() == text;
}

}  // namespace

static std::string readFile(const std::filesystem::path& path) {
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(DeviceIdTests, EachSourceInItsOrderAndWhatEndsUpInBothStores) {
    const UUID vendor = UUID::make();
    const std::string missingVendor = "identifierForVendor is nil, will use random UUID";
    enum Expected { suiteId, keychainId, vendorId, randomId };
    struct Case {
        const char* what;
        std::optional<std::string> suite, keychain;
        bool hasVendor;
        bool keychainReadsFail;
        Expected expected;
        bool keychainUntouched;
    } cases[] = {
        {"reinstall: only the keychain has it", std::nullopt, "KEYCHAIN-ID", true, false, keychainId, true},
        {"only the suite has it", "SUITE-ID", std::nullopt, true, false, suiteId, false},
        {"both, different: the suite wins", "SUITE-ID", "KEYCHAIN-ID", true, false, suiteId, true},
        {"fresh install", std::nullopt, std::nullopt, true, false, vendorId, false},
        {"no vendor identifier", std::nullopt, std::nullopt, false, false, randomId, false},
        // The failed read counts as no item, so the item is written over.
        {"unreadable keychain falls through", std::nullopt, "KEYCHAIN-ID", true, true, vendorId, false},
    };
    auto logFile = dorvane::Logger::logFileURL().filePath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::suite()->removeObject(kSuiteKey);
        platform::Keychain::removeItem("app.dorvane", "deviceId");
        std::filesystem::remove(logFile);
        if (c.suite) Settings::suite()->set(kSuiteKey, *c.suite);
        if (c.keychain) keepInKeychain(*c.keychain);

        std::string id = testsupport::inChildProcess([&] {
            platform::SystemInfo::setIdentifierForVendor(c.hasVendor ? std::optional<UUID>(vendor) : std::nullopt);
            dorvane::Logger::start();
            platform::Keychain::setFailing(c.keychainReadsFail, false);
            return Settings::deviceId();
        });

        switch (c.expected) {
            case suiteId:
                EXPECT_EQ(id, *c.suite);
                break;
            case keychainId:
                EXPECT_EQ(id, *c.keychain);
                break;
            case vendorId:
                EXPECT_EQ(id, vendor.uuidString());
                break;
            case randomId:
                EXPECT_TRUE(isUpperCaseUUID(id)) << id;
                EXPECT_NE(id, vendor.uuidString());
                break;
        }
        EXPECT_EQ(inSuite(), id);
        EXPECT_EQ(Keychain::get(Keychain::Key::deviceId), c.keychain && !c.keychainReadsFail ? *c.keychain : id);
        EXPECT_EQ(keychainItemUntouched(), c.keychainUntouched);
        EXPECT_EQ(readFile(logFile).find(missingVendor) != std::string::npos, c.expected == randomId);
    }
}

TEST_F(DeviceIdTests, LaterReadsComeFromMemoryAndTheSetterWritesNoStore) {
    platform::SystemInfo::setIdentifierForVendor(std::nullopt);
    keepInKeychain("KEYCHAIN-ID");
    EXPECT_EQ(Settings::deviceId(), "KEYCHAIN-ID");
    Settings::suite()->set(kSuiteKey, "OTHER");
    Keychain::set(Keychain::Key::deviceId, std::nullopt);
    EXPECT_EQ(Settings::deviceId(), "KEYCHAIN-ID");

    Settings::setDeviceId("MINE");
    EXPECT_EQ(Settings::deviceId(), "MINE");
    EXPECT_EQ(inSuite(), "OTHER");
    EXPECT_FALSE(Keychain::get(Keychain::Key::deviceId));
}

TEST_F(DeviceIdTests, KeychainFacade) {
    EXPECT_EQ(Keychain::Key::fromRawValue("deviceId")->rawValue(), std::string("deviceId"));
    for (const char* other : {"DeviceId", "deviceid", "deviceId ", "", "id"})
        EXPECT_FALSE(Keychain::Key::fromRawValue(other));

    Keychain::set(Keychain::Key::deviceId, "ABC");
    EXPECT_EQ(Keychain::getData(Keychain::Key::deviceId), (platform::Data{'A', 'B', 'C'}));
    EXPECT_EQ(platform::Keychain::accessibility("app.dorvane", "deviceId"),
              platform::Keychain::Accessibility::afterFirstUnlock);
    Keychain::setData(Keychain::Key::deviceId, platform::Data{'x', 'y'});
    EXPECT_EQ(Keychain::get(Keychain::Key::deviceId), "xy");

    // Failures are swallowed: a failed read is no item, a failed write changes nothing.
    platform::Keychain::setFailing(false, true);
    Keychain::set(Keychain::Key::deviceId, std::nullopt);
    EXPECT_EQ(Keychain::get(Keychain::Key::deviceId), "xy");
    platform::Keychain::setFailing(true, false);
    EXPECT_FALSE(Keychain::get(Keychain::Key::deviceId));
    platform::Keychain::setFailing(false, false);
    Keychain::set(Keychain::Key::deviceId, std::nullopt);
    EXPECT_FALSE(Keychain::getData(Keychain::Key::deviceId));
}
