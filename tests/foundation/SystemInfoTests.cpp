#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using platform::DeviceInfo;
using platform::OperatingSystemVersion;
using platform::SystemInfo;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
        SystemInfo::reset();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class SystemInfoTests : public testsupport::PlatformTest {};

}  // namespace

TEST(OperatingSystemVersionTests, ParsesOneToThreeNumbers) {
    struct Case {
        const char* text;
        OperatingSystemVersion expected;
    };
    for (const auto& c : std::vector<Case>{
             {"16.0.3", {16, 0, 3}},
             {"16.1", {16, 1, 0}},
             {"17", {17, 0, 0}},
             {"10.10.10", {10, 10, 10}},
         }) {
        EXPECT_EQ(OperatingSystemVersion::parse(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(OperatingSystemVersion::parse("16.1").description(), "16.1.0");
}

TEST(OperatingSystemVersionTests, RefusesAnythingElse) {
    for (const char* text :
         {"", "16.", ".1", "a", "16.x", "16.0.3.1", "-1", " 16", "16 ", "16..1", "v16", "99999999999"}) {
        EXPECT_THROW(OperatingSystemVersion::parse(text), std::invalid_argument) << '"' << text << '"';
    }
}

TEST(OperatingSystemVersionTests, ComparesNumberByNumber) {
    auto v = OperatingSystemVersion::parse;
    EXPECT_LT(v("16.0.3"), v("16.1"));
    EXPECT_GT(v("16.10"), v("16.9"));
    EXPECT_EQ(v("17"), v("17.0.0"));
    EXPECT_LT(v("9.9.9"), v("10"));

    OperatingSystemVersion version{16, 4, 1};
    EXPECT_TRUE(version.isAtLeast(16));
    EXPECT_TRUE(version.isAtLeast(16, 4));
    EXPECT_TRUE(version.isAtLeast(16, 4, 1));
    EXPECT_FALSE(version.isAtLeast(16, 4, 2));
    EXPECT_FALSE(version.isAtLeast(16, 5));
    EXPECT_FALSE(version.isAtLeast(17));
}

TEST_F(SystemInfoTests, SettersReplaceTheDefaults) {
    SystemInfo::setSystem("iOS", OperatingSystemVersion{16, 0, 3});
    EXPECT_EQ(SystemInfo::systemName(), "iOS");
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{16, 0, 3}));
    EXPECT_TRUE(SystemInfo::isAtLeast(16));
    EXPECT_FALSE(SystemInfo::isAtLeast(16, 1));

    SystemInfo::setSystem("watchOS");
    EXPECT_EQ(SystemInfo::systemName(), "watchOS");
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{10, 0, 0}));
    SystemInfo::setSystem("iOS");
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{17, 0, 0}));
    EXPECT_THROW(SystemInfo::setSystem("macOS"), std::invalid_argument);
    EXPECT_EQ(SystemInfo::systemName(), "iOS");

    SystemInfo::setDevice(DeviceInfo::iPad());
    EXPECT_TRUE(SystemInfo::device().isPad);
    EXPECT_EQ(SystemInfo::device().modelIdentifier, DeviceInfo::iPad().modelIdentifier);

    SystemInfo::setPreferredLanguages({"fr-CA", "fr"});
    EXPECT_EQ(SystemInfo::preferredLanguages(), (std::vector<std::string>{"fr-CA", "fr"}));
    SystemInfo::setPreferredLanguages({});
    EXPECT_EQ(SystemInfo::preferredLanguages(), std::vector<std::string>{"en"});
}

TEST_F(SystemInfoTests, DefaultsWithoutEnvironmentAreAnIPhoneOnIOS17InEnglish) {
    ScopedEnvironment environment;
    environment.set("DORVANE_SYSTEM_VERSION", nullptr);
    environment.set("DORVANE_DEVICE", nullptr);
    environment.set("LANG", nullptr);
    SystemInfo::reset();
    EXPECT_EQ(SystemInfo::systemName(), "iOS");
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{17, 0, 0}));
    DeviceInfo device = SystemInfo::device();
    EXPECT_EQ(device.name, "iPhone");
    EXPECT_EQ(device.modelIdentifier, "iPhone15,2");
    EXPECT_FALSE(device.isPad);
    EXPECT_EQ(device.screenWidth, 393);
    EXPECT_EQ(device.screenScale, 3);
    EXPECT_EQ(SystemInfo::preferredLanguages(), std::vector<std::string>{"en"});
}

TEST_F(SystemInfoTests, EnvironmentSetsTheDefaults) {
    ScopedEnvironment environment;
    environment.set("DORVANE_SYSTEM_VERSION", "watchOS 10.1");
    environment.set("DORVANE_DEVICE", "iPad");
    environment.set("LANG", "de_DE.UTF-8");
    SystemInfo::reset();
    EXPECT_EQ(SystemInfo::systemName(), "watchOS");
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{10, 1, 0}));
    EXPECT_TRUE(SystemInfo::device().isPad);
    EXPECT_EQ(SystemInfo::preferredLanguages(), std::vector<std::string>{"de-DE"});
    EXPECT_TRUE(logged.empty());

    // Read once: a later change of the environment alone changes nothing.
    environment.set("DORVANE_SYSTEM_VERSION", "iOS 15.2");
    EXPECT_EQ(SystemInfo::systemName(), "watchOS");

    // A watch system without a device named runs on a watch.
    environment.set("DORVANE_DEVICE", nullptr);
    environment.set("DORVANE_SYSTEM_VERSION", "watchOS");
    SystemInfo::reset();
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{10, 0, 0}));
    EXPECT_EQ(SystemInfo::device(), DeviceInfo::appleWatch());
}

TEST_F(SystemInfoTests, UnreadableEnvironmentIsReportedAndIgnored) {
    ScopedEnvironment environment;
    environment.set("DORVANE_SYSTEM_VERSION", "iOS sixteen");
    environment.set("DORVANE_DEVICE", "Toaster");
    SystemInfo::reset();
    EXPECT_EQ(SystemInfo::systemName(), "iOS");
    EXPECT_EQ(SystemInfo::systemVersion(), (OperatingSystemVersion{17, 0, 0}));
    EXPECT_EQ(SystemInfo::device(), DeviceInfo::iPhone());
    EXPECT_EQ(logged.size(), 2u);
}

TEST(SystemInfoLanguageTests, PosixLocaleBecomesLanguageTag) {
    struct Case {
        const char* locale;
        const char* tag;
    };
    for (const auto& c : std::vector<Case>{
             {"de_DE.UTF-8", "de-DE"},
             {"en_GB", "en-GB"},
             {"fr", "fr"},
             {"pt_br.utf8", "pt-BR"},
             {"sr_RS@latin", "sr-RS"},
             {"C", "en"},
             {"C.UTF-8", "en"},
             {"POSIX", "en"},
             {"", "en"},
             {"x", "en"},
             {"../..", "en"},
             {"de_D/E", "en"},
         }) {
        EXPECT_EQ(SystemInfo::languageFromPosixLocale(c.locale), c.tag) << c.locale;
    }
}

TEST_F(SystemInfoTests, VendorIdentifierIsOneForEveryProcessUnlessSet) {
    auto first = SystemInfo::identifierForVendor();
    ASSERT_TRUE(first);
    EXPECT_EQ(SystemInfo::identifierForVendor(), first);
    // Kept by the system: another process of the same device reads the same one.
    std::ifstream stored(root() / "System" / "Device" / "identifierForVendor");
    std::string text;
    stored >> text;
    EXPECT_EQ(text, first->uuidString());

    SystemInfo::setIdentifierForVendor(std::nullopt);
    EXPECT_FALSE(SystemInfo::identifierForVendor());
    auto chosen = platform::UUID::make();
    SystemInfo::setIdentifierForVendor(chosen);
    EXPECT_EQ(SystemInfo::identifierForVendor(), chosen);
    SystemInfo::reset();
    EXPECT_EQ(SystemInfo::identifierForVendor(), first);
}
