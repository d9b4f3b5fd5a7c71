#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/foundation/Container.hpp"
#include "platform/foundation/Keychain.hpp"
#include "support/TestSupport.hpp"

using platform::Data;
using platform::Keychain;
using platform::KeychainError;

namespace {

class KeychainTests : public testsupport::PlatformTest {
protected:
    void TearDown() override {
        Keychain::setFailing(false, false);
        PlatformTest::TearDown();
    }
    static constexpr auto kAccess = Keychain::Accessibility::afterFirstUnlock;
};

}  // namespace

TEST_F(KeychainTests, ItemsAreKeyedByServiceAndAccount) {
    EXPECT_FALSE(Keychain::item("app.dorvane", "deviceId"));
    Keychain::setItem("app.dorvane", "deviceId", Data{'A', 0, 'B'}, kAccess);
    Keychain::setItem("other.service", "deviceId", Data{'X'}, Keychain::Accessibility::whenUnlocked);
    Keychain::setItem("app.dorvane", "token", Data{}, kAccess);

    EXPECT_EQ(Keychain::item("app.dorvane", "deviceId"), (Data{'A', 0, 'B'}));
    EXPECT_EQ(Keychain::item("other.service", "deviceId"), (Data{'X'}));
    EXPECT_EQ(Keychain::item("app.dorvane", "token"), Data{});  // empty, yet present
    EXPECT_EQ(Keychain::accessibility("other.service", "deviceId"), Keychain::Accessibility::whenUnlocked);

    Keychain::setItem("app.dorvane", "deviceId", Data{'C'}, Keychain::Accessibility::whenUnlockedThisDeviceOnly);
    EXPECT_EQ(Keychain::item("app.dorvane", "deviceId"), (Data{'C'}));
    EXPECT_EQ(Keychain::accessibility("app.dorvane", "deviceId"), Keychain::Accessibility::whenUnlockedThisDeviceOnly);

    Keychain::removeItem("app.dorvane", "deviceId");
    Keychain::removeItem("app.dorvane", "deviceId");  // not there: no error
    EXPECT_FALSE(Keychain::item("app.dorvane", "deviceId"));
    EXPECT_EQ(Keychain::item("other.service", "deviceId"), (Data{'X'}));
}

TEST_F(KeychainTests, TheStoreIsPrivateAndOutsideEveryAppContainer) {
    Keychain::setItem("app.dorvane", "deviceId", Data{'A'}, kAccess);
    auto path = Keychain::storePath();
    EXPECT_EQ(path, root() / "System" / "Keychain" / "keychain.sqlite");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Removing the application's containers (an uninstall) leaves the item.
    std::filesystem::remove_all(platform::Container::appGroup("group.app.dorvane"));
    std::filesystem::remove_all(platform::Container::application("app.dorvane"));
    EXPECT_EQ(Keychain::item("app.dorvane", "deviceId"), (Data{'A'}));
}

TEST_F(KeychainTests, AnotherProcessSeesTheItems) {
    Keychain::setItem("app.dorvane", "deviceId", Data{'P'}, kAccess);
    pid_t child = fork();
    if (child == 0) {
        bool ok = Keychain::item("app.dorvane", "deviceId") == Data{'P'};
        Keychain::setItem("app.dorvane", "fromChild", Data{'C'}, kAccess);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Keychain::item("app.dorvane", "fromChild"), (Data{'C'}));
}

TEST_F(KeychainTests, FailuresAreTypedErrors) {
    Keychain::setItem("app.dorvane", "deviceId", Data{'A'}, kAccess);
    Keychain::setFailing(true, false);
    EXPECT_THROW(Keychain::item("app.dorvane", "deviceId"), KeychainError);
    Keychain::setItem("app.dorvane", "deviceId", Data{'B'}, kAccess);  // writes still work
    Keychain::setFailing(false, true);
    EXPECT_THROW(Keychain::setItem("app.dorvane", "deviceId", Data{'C'}, kAccess), KeychainError);
    EXPECT_THROW(Keychain::removeItem("app.dorvane", "deviceId"), KeychainError);
    Keychain::setFailing(false, false);
    EXPECT_EQ(Keychain::item("app.dorvane", "deviceId"), (Data{'B'}));

    // A store file that is not a database fails the same way, without crashing.
    std::ofstream(Keychain::storePath(), std::ios::trunc) << std::string(4096, 'x');
    EXPECT_THROW(Keychain::item("app.dorvane", "deviceId"), KeychainError);
    EXPECT_THROW(Keychain::setItem("app.dorvane", "deviceId", Data{'D'}, kAccess), KeychainError);
}
