/*
 * Tests the static app facts: region- and language-driven flags and page paths, the fixed outbound
 * links, values read from the main bundle with their fallbacks, icon choice, bundle identifiers
 * and lookup, and themed statistic icon names. The fixture writes resource files under its root
 * while a test runs and registers that folder as the main bundle, so a value can be changed
 * mid-test and read again. Flags that are fixed once per process are checked inside a child
 * process, so each locale starts with nothing cached.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "ChildProcess.hpp"
#include "core/Extensions/AppInfo.hpp"
#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/ThemedStatisticIcons.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using dorvane::AppInfo;
using dorvane::ColorTheme;
using platform::Image;

namespace {

class AppInfoTests : public testsupport::PlatformTest {
protected:
    std::filesystem::path resources() const { return root() / "App"; }
    // Creates any missing parent folders, then writes the text; std::ofstream truncates an
    // existing file, which later steps rely on to swap Info.json between reads.
    void write(const std::filesystem::path& relative, const std::string& text) {
        auto path = resources() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A plain image whose width tells it apart.
    void writeImage(const std::filesystem::path& path, int width) {
        std::filesystem::create_directories(path.parent_path());
        // Every pixel gets the same value, so the width is the only thing that tells two written
        // images apart; the buffer holds width × 4 entries.
        Image(width, 4, 1, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * 4, 0xFF336699)).writePNG(path);
    }
    // Tests that read the display name, version, build or icon call this first, so those reads
    // come from the folder the fixture writes.
    void useMainBundle() { platform::Bundle::setMain(platform::Bundle("app.dorvane", resources())); }
};

}  // namespace

TEST_F(AppInfoTests, RegionAndLanguageFlagsChooseThePages) {
    struct Case {
        const char* locale;
        const char* firstLanguage;
        std::string expected;  // isAtChina isChineseLanguage isSimplifiedChinese isTriditionalChinese, then paths
    } cases[] = {
        {"en_CN", "en", "1000 /cn/invite /privacy /terms /security"},  // the region alone makes China
        {"zh_TW", "zh-Hant-TW", "0101 /invite /zh/privacy /zh/terms /zh-Hant/security"},
        {"zh_Hans_CN", "zh-Hans-CN", "1110 /cn/invite /zh/privacy /zh/terms /zh-Hans/security"},
        {"zh_CN", "zh", "1100 /cn/invite /zh/privacy /zh/terms /security"},  // no script: neither
        {"de_DE", "de-DE", "0000 /invite /privacy /terms /security"},
        {"en", "en", "0000 /invite /privacy /terms /security"},  // no region
    };
    // Each locale runs in a child process because the flags are fixed on first read; in this
    // process the first case's values would stick for all later ones. Worked case: "zh_Hans_CN"
    // with "zh-Hans-CN" gives 1110 (China region, Chinese language, simplified script). The invite
    // path then gets /cn, privacy and terms get /zh and security gets /zh-Hans.
    for (const auto& c : cases) {
        std::string got = testsupport::inChildProcess([&] {
            platform::Locale::setCurrent(platform::Locale(c.locale));
            platform::SystemInfo::setPreferredLanguages({c.firstLanguage, "en"});
            auto flags = [] {
                return std::to_string(AppInfo::isAtChina()) + std::to_string(AppInfo::isChineseLanguage()) +
                       std::to_string(AppInfo::isSimplifiedChinese()) + std::to_string(AppInfo::isTriditionalChinese());
            };
            std::string before = flags();
            // Made once per process: a later change of region or language changes nothing.
            platform::Locale::setCurrent(platform::Locale("fr_FR"));
            platform::SystemInfo::setPreferredLanguages({"fr"});
            // A change is returned as a distinct string so the comparison with the expected text
            // fails and shows it.
            if (flags() != before) return std::string("flags changed");
            return before + " " + AppInfo::shareFromInvitationCard().path() + " " + AppInfo::privacyPolicyURL().path() +
                   " " + AppInfo::termsOfUse().path() + " " + AppInfo::securityInfoURL().path();
        });
        EXPECT_EQ(got, c.expected) << c.locale << " " << c.firstLanguage;
    }
}

// The review link must be exactly the store link plus the write-review query, the store link must
// contain the app ID, and that ID must be digits only. Every listed link must use https on one
// shared host, and the feedback address must end in that domain.
TEST_F(AppInfoTests, LinksAreOurOwnAndTheReviewFormIsTheStorePagePlusItsQuery) {
    EXPECT_EQ(AppInfo::appStorerReviewURL().absoluteString(),
              AppInfo::appStoreURL().absoluteString() + "?action=write-review");
    EXPECT_NE(AppInfo::appStoreURL().absoluteString().find(AppInfo::appID()), std::string::npos);
    EXPECT_EQ(AppInfo::appID().find_first_not_of("0123456789"), std::string::npos);
    for (const platform::URL* url :
         {&AppInfo::appStoreURL(), &AppInfo::appStorerReviewURL(), &AppInfo::shareFromInvitationCard(),
          &AppInfo::shareFromSettingsURL(), &AppInfo::shareFromYearWrapURL(), &AppInfo::privacyPolicyURL(),
          &AppInfo::termsOfUse(), &AppInfo::securityInfoURL(), &AppInfo::faqs(), &AppInfo::whitelistFAQs(),
          &AppInfo::weibo()}) {
        EXPECT_EQ(url->scheme(), "https") << url->absoluteString();
        EXPECT_EQ(url->host(), "dorvane.app") << url->absoluteString();
    }
    EXPECT_TRUE(AppInfo::feedbackMail().ends_with("@dorvane.app"));
}

TEST_F(AppInfoTests, MainBundleFactsWithTheirFallbacks) {
    useMainBundle();
    EXPECT_EQ(AppInfo::displayName(), "Dorvane");
    EXPECT_EQ(AppInfo::versionString(), "Unknown version");
    EXPECT_EQ(AppInfo::buildString(), "Unknown Build");
    EXPECT_FALSE(AppInfo::icon());

    write("Info.json", R"({"CFBundleDisplayName": "Dorvane Focus", "CFBundleShortVersionString": "3.5.0",
                           "CFBundleVersion": "812"})");
    EXPECT_EQ(AppInfo::displayName(), "Dorvane Focus");  // read on every call
    EXPECT_EQ(AppInfo::versionString(), "3.5.0");
    EXPECT_EQ(AppInfo::buildString(), "812");
    write("en.lproj/InfoPlist.strings", "\"CFBundleDisplayName\" = \"Dorvane EN\";");
    EXPECT_EQ(AppInfo::displayName(), "Dorvane EN");
    write("Info.json", R"({"CFBundleShortVersionString": 35})");  // not a text
    EXPECT_EQ(AppInfo::versionString(), "Unknown version");
}

// Only the last name in CFBundleIconFiles is used, so reversing the list picks the 20-wide image
// instead of the 60-wide one. An empty list, a string in place of the list, a missing or wrongly
// shaped level, or a name with no file gives no icon.
TEST_F(AppInfoTests, TheIconIsTheLastNamedIconFile) {
    useMainBundle();
    writeImage(resources() / "AppIcon20.png", 20);
    writeImage(resources() / "AppIcon60.png", 60);
    struct Case {
        const char* info;
        std::optional<double> width;
    } cases[] = {
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["AppIcon20", "AppIcon60"]}}})", 60},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["AppIcon60", "AppIcon20"]}}})", 20},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": []}}})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": "AppIcon60"}}})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {}}})", std::nullopt},
        {R"({"CFBundleIcons": ["AppIcon60"]})", std::nullopt},
        {R"({"CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["Missing"]}}})", std::nullopt},
    };
    for (const auto& c : cases) {
        write("Info.json", c.info);
        auto icon = AppInfo::icon();
        EXPECT_EQ(icon ? std::optional<double>(icon->width()) : std::nullopt, c.width) << c.info;
    }
}

// The identifiers are fixed strings. A bundle is found only once registered under its identifier,
// except the framework bundle, which is found without registration and is the same one returned
// for its identifier.
TEST_F(AppInfoTests, BundleIdentifiersAndTheBundlesFoundByThem) {
    using dorvane::Bundle;
    EXPECT_EQ(Bundle::mainIdentifier(), "app.dorvane");
    EXPECT_EQ(Bundle::groupIdentifier(), "group.app.dorvane");
    EXPECT_EQ(Bundle::screenTimeTodayExtensionIdentifier(), "app.dorvane.ScreenTimeToday");
    EXPECT_EQ(Bundle::ambriltIdentifier(), "app.dorvane.Ambrilt");
    EXPECT_EQ(Bundle::frameworkIdentifier(), "app.dorvane.Kestrune");

    platform::Bundle::registerBundle(platform::Bundle("app.dorvane.Ambrilt", resources()));
    ASSERT_TRUE(Bundle::ambrilt());
    EXPECT_EQ(Bundle::ambrilt()->resourcePath(), resources());
    EXPECT_FALSE(Bundle::screenTimeTodayExtension());  // this process cannot see it
    // The framework always sees its own resources.
    ASSERT_TRUE(Bundle::framework());
    EXPECT_EQ(platform::Bundle::forIdentifier("app.dorvane.Kestrune"), Bundle::framework());
}

// Icons are looked up only in the framework bundle. Light adds "Light", dark adds "Dark" and
// system keeps the base name. A missing themed file gives no image instead of falling back, so
// lastPickup in dark is empty although the plain file exists.
TEST_F(AppInfoTests, ThemedStatisticIconsComeFromTheFrameworkBundle) {
    auto framework = root() / "Kestrune";
    platform::Bundle::registerBundle(platform::Bundle("app.dorvane.Kestrune", framework));
    writeImage(framework / "lastPickupIconLight.png", 11);
    writeImage(framework / "lastPickupIcon.png", 12);
    writeImage(framework / "bestBreakDark.png", 13);
    writeImage(resources() / "walkingLife.png", 14);  // only in the main bundle: not searched
    useMainBundle();

    EXPECT_EQ(dorvane::ThemedStatisticIcons::lastPickup(ColorTheme::light)->width(), 11);
    EXPECT_EQ(dorvane::ThemedStatisticIcons::lastPickup(ColorTheme::system)->width(), 12);
    EXPECT_FALSE(dorvane::ThemedStatisticIcons::lastPickup(ColorTheme::dark));
    EXPECT_EQ(dorvane::ThemedStatisticIcons::bestBreak(ColorTheme::dark)->width(), 13);
    EXPECT_FALSE(dorvane::ThemedStatisticIcons::walkingLife(ColorTheme::system));

    struct Case {
        std::string base;
        ColorTheme theme;
        const char* name;
    } names[] = {{"indoorLife", ColorTheme::light, "indoorLifeLight"},
                 {"unstopUsing", ColorTheme::dark, "unstopUsingDark"},
                 {"walkingLife", ColorTheme::system, "walkingLife"}};
    for (const auto& c : names) EXPECT_EQ(dorvane::ThemedStatisticIcons::imageName(c.base, c.theme), c.name);
}
