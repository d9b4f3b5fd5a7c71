#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <utility>

#include <gtest/gtest.h>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/Fonts.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "support/TestSupport.hpp"

using dorvane::Fonts;
using platform::Font;
using platform::FontTraits;
using Weight = Font::Weight;

namespace {

class CapturedLog : public dorvane::LogDestination {
public:
    CapturedLog() : LogDestination("fonts-test") {}
    void write(const dorvane::LogRecord& record) override {
        std::lock_guard lock(mutex);
        records.push_back(record);
    }
    std::vector<dorvane::LogRecord> take() {
        std::lock_guard lock(mutex);
        return std::exchange(records, {});
    }

private:
    std::mutex mutex;
    std::vector<dorvane::LogRecord> records;
};

class FontsTests : public testsupport::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dorvane::log().add(captured);
    }
    std::vector<std::string> loggedMessages() {
        std::vector<std::string> messages;
        for (const auto& record : captured->take()) {
            EXPECT_EQ(record.level, dorvane::LogLevel::debug);
            // Named "registerFont(filenameString:bundle:)"; the logger keeps names up to their "(".
            EXPECT_TRUE(record.function.starts_with("registerFont(")) << record.function;
            EXPECT_EQ(record.file, "Extensions/UIFont+ST");
            messages.push_back(record.message);
        }
        return messages;
    }
    static std::string faceOf(const Font& font) { return font.resolvedFace("1").postscriptName; }

    std::shared_ptr<CapturedLog> captured = std::make_shared<CapturedLog>();
};

const char* alreadyRegistered =
    "UIFont+:  Failed to register font - register graphics font failed - this font may have already been registered "
    "in the main bundle.";

void expectSystem(const Font& font, double size, Weight weight) {
    EXPECT_TRUE(font.isSystemFont());
    EXPECT_EQ(font.pointSize(), size);
    EXPECT_EQ(font.weight(), weight);
}

}  // namespace

TEST_F(FontsTests, TypeScaleOfSystemFaces) {
    struct Case {
        const char* name;
        Font font;
        double size;
        Weight weight;
    } cases[] = {
        {"hugeNavigation", Fonts::hugeNavigation(), 34, Weight::bold},
        {"largeHeadline", Fonts::largeHeadline(), 30, Weight::bold},
        {"headline", Fonts::headline(), 24, Weight::bold},
        {"headlineBold", Fonts::headlineBold(), 24, Weight::black},
        {"navigation", Fonts::navigation(), 20, Weight::semibold},
        {"largeBody", Fonts::largeBody(), 20, Weight::bold},
        {"largeBodyBold", Fonts::largeBodyBold(), 20, Weight::black},
        {"body", Fonts::body(), 18, Weight::bold},
        {"bodyBold", Fonts::bodyBold(), 18, Weight::black},
        {"bodySlim", Fonts::bodySlim(), 18, Weight::medium},
        {"largeCaption", Fonts::largeCaption(), 16, Weight::bold},
        {"largeCaptionBold", Fonts::largeCaptionBold(), 16, Weight::black},
        {"largeCaptionSlim", Fonts::largeCaptionSlim(), 16, Weight::medium},
        {"bigCaption", Fonts::bigCaption(), 15, Weight::bold},
        {"bigCaptionSlim", Fonts::bigCaptionSlim(), 15, Weight::medium},
        {"caption", Fonts::caption(), 14, Weight::bold},
        {"captionBold", Fonts::captionBold(), 14, Weight::black},
        {"captionSlim", Fonts::captionSlim(), 14, Weight::medium},
        {"footer", Fonts::footer(), 12, Weight::medium},
        {"footerBold", Fonts::footerBold(), 12, Weight::bold},
        {"smallFooter", Fonts::smallFooter(), 10, Weight::medium},
        {"smallFooterBold", Fonts::smallFooterBold(), 10, Weight::bold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSystem(c.font, c.size, c.weight);
        EXPECT_EQ(c.font.design(), Font::Design::standard);
    }
}

TEST_F(FontsTests, NamedFacesFallBackBeforeRegistration) {
    expectSystem(Fonts::code(), 60, Weight::black);
    expectSystem(Fonts::largeNavigation(), 20, Weight::semibold);
    expectSystem(Fonts::proLargeTitle(), 16, Weight::bold);
    expectSystem(Fonts::proTitle(), 16, Weight::bold);
    expectSystem(Fonts::copyright(), 10, Weight::medium);
    // The faces without a fallback of their own take the system font of their size.
    expectSystem(Fonts::hugeDigit(), 48, Weight::bold);
    expectSystem(Fonts::compactDisplayLight(13), 13, Weight::light);
    expectSystem(Fonts::sequel55Wide(9), 9, Weight::medium);
    EXPECT_TRUE(loggedMessages().empty());
}

TEST_F(FontsTests, RegisteredFacesAreFoundByTheirNames) {
    ASSERT_TRUE(dorvane::Bundle::framework());
    for (const auto& file : Fonts::fontFileNames())
        EXPECT_TRUE(Fonts::fontFilePath(file, *dorvane::Bundle::framework())) << file;

    Fonts::registerFonts();
    EXPECT_TRUE(loggedMessages().empty());

    // The names asked for lead to the faces carried in their place.
    for (auto [asked, face] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Sequel100Wide-75Wide", "DorvaneWide-Bold"},
             {"Sequel100Wide-55Wide", "DorvaneWide-Medium"},
             {"BebasFuckNeue-Bold", "DorvaneTall-Bold"},
             {"SFCompactDisplay-Bold", "DorvaneDisplay-Bold"},
             {"SFCompactDisplay-Medium", "DorvaneDisplay-Medium"},
             {"SFCompactDisplay-Semibold", "DorvaneDisplay-Semibold"},
             {"SFCompactDisplay-Regular", "DorvaneDisplay-Regular"},
             {"SFCompactDisplay-Light", "DorvaneDisplay-Light"},
             {"SFProRounded-Heavy", "DorvaneRoundedPro-Heavy"},
             {"sfcompactdisplay-bold", "DorvaneDisplay-Bold"},
             {"SF Compact Display Semibold", "DorvaneDisplay-Semibold"},
             {"Sequel 100 Wide", "DorvaneWide-Medium"},
             {"DorvaneDisplay-Light", "DorvaneDisplay-Light"},
         }) {
        auto font = Font::named(asked, 20);
        ASSERT_TRUE(font) << asked;
        EXPECT_EQ(faceOf(*font), face) << asked;
    }

    struct Case {
        const char* name;
        Font font;
        double size;
        const char* face;
    } cases[] = {
        {"code", Fonts::code(), 60, "DorvaneTall-Bold"},
        {"largeNavigation", Fonts::largeNavigation(), 30, "DorvaneWide-Bold"},
        {"proLargeTitle", Fonts::proLargeTitle(), 30, "DorvaneWide-Medium"},
        {"proTitle", Fonts::proTitle(), 16, "DorvaneWide-Bold"},
        {"copyright", Fonts::copyright(), 10, "DorvaneWide-Bold"},
        {"hugeDigit", Fonts::hugeDigit(), 48, "DorvaneDisplay-Bold"},
        {"largeDigit", Fonts::largeDigit(), 36, "DorvaneDisplay-Bold"},
        {"largeHeadlineBold", Fonts::largeHeadlineBold(), 30, "DorvaneDisplay-Bold"},
        {"compactDisplayBold", Fonts::compactDisplayBold(11), 11, "DorvaneDisplay-Bold"},
        {"compactDisplaySemibold", Fonts::compactDisplaySemibold(12), 12, "DorvaneDisplay-Semibold"},
        {"compactDisplayMedium", Fonts::compactDisplayMedium(13), 13, "DorvaneDisplay-Medium"},
        {"compactDisplayRegular", Fonts::compactDisplayRegular(14), 14, "DorvaneDisplay-Regular"},
        {"compactDisplayLight", Fonts::compactDisplayLight(15), 15, "DorvaneDisplay-Light"},
        {"sequel55Wide", Fonts::sequel55Wide(16), 16, "DorvaneWide-Medium"},
        {"sequel75Wide", Fonts::sequel75Wide(17), 17, "DorvaneWide-Bold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.font.isSystemFont());
        EXPECT_EQ(c.font.pointSize(), c.size);
        EXPECT_EQ(faceOf(c.font), c.face);
    }
    // The rounded faces are registered too, though nothing names them.
    auto rounded = Font::named("SF Compact Rounded", 12);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(faceOf(*rounded), "DorvaneRounded-Regular");
    EXPECT_EQ(rounded->familyName(), "Dorvane Rounded");
}

TEST_F(FontsTests, RegisteringAgainLogsEachFileAndKeepsTheFirstRegistration) {
    Fonts::registerFonts();
    ASSERT_TRUE(loggedMessages().empty());
    Fonts::registerFonts();
    EXPECT_EQ(loggedMessages(), std::vector<std::string>(12, alreadyRegistered));
    EXPECT_EQ(faceOf(Fonts::code()), "DorvaneTall-Bold");
}

TEST_F(FontsTests, EachFailureLogsItsStepAndEndsTheCall) {
    auto resources = root() / "Fonts";
    std::filesystem::create_directories(resources / "folder.ttf");
    std::ofstream(resources / "notes.ttf") << "not a font";
    std::filesystem::copy_file(dorvane::Bundle::framework()->resourcePath() / "DorvaneDisplay-Bold.ttf",
                               resources / "copy.ttf");
    platform::Bundle bundle("test.fonts", resources);

    Fonts::registerFont("missing.ttf", bundle);
    Fonts::registerFont("folder.ttf", bundle);  // not a file: no path for it
    Fonts::registerFont("notes", bundle);       // the name includes the extension
    Fonts::registerFont("notes.ttf", bundle);
    Fonts::registerFont("copy.ttf", bundle);
    Fonts::registerFont("copy.ttf", bundle);
    EXPECT_EQ(loggedMessages(), (std::vector<std::string>{
                                    "UIFont+:  Failed to register font - path for resource not found.",
                                    "UIFont+:  Failed to register font - path for resource not found.",
                                    "UIFont+:  Failed to register font - path for resource not found.",
                                    "UIFont+:  Failed to register font - font could not be loaded.",
                                    alreadyRegistered,
                                }));
    EXPECT_EQ(faceOf(Fonts::hugeDigit()), "DorvaneDisplay-Bold");
    // A face of the same name from the framework's own file is the same face again.
    Fonts::registerFont("SFCompactDisplay-Bold-subfont.ttf", *dorvane::Bundle::framework());
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{alreadyRegistered});
}

TEST_F(FontsTests, TraitsAreAddedAndRemovedAtTheSameSize) {
    Font italic = Fonts::with(Fonts::caption(), FontTraits::italic);
    EXPECT_EQ(italic.pointSize(), 14);
    EXPECT_TRUE(platform::hasTraits(italic.traits(), FontTraits::italic | FontTraits::bold));

    Font plain = Fonts::without(italic, FontTraits::bold);
    EXPECT_EQ(plain.pointSize(), 14);
    EXPECT_TRUE(platform::hasTraits(plain.traits(), FontTraits::italic));
    EXPECT_FALSE(platform::hasTraits(plain.traits(), FontTraits::bold));

    EXPECT_EQ(Fonts::without(Fonts::caption(), FontTraits::none), Fonts::caption());
    EXPECT_EQ(Fonts::with(Fonts::caption(), FontTraits::none), Fonts::caption());
}

TEST_F(FontsTests, MonospacedKeepsTheSizeAndGivesDigitsOneAdvance) {
    Font digits = Fonts::monospaced(Fonts::body());
    EXPECT_EQ(digits.pointSize(), 18);
    EXPECT_EQ(digits.weight(), Weight::bold);
    EXPECT_TRUE(digits.hasMonospacedDigits());
    EXPECT_FALSE(Fonts::body().hasMonospacedDigits());
    double width = platform::AttributedString("0000", {digits, std::nullopt}).size().width;
    for (const char* text : {"1111", "7777", "1234", "8901"})
        EXPECT_DOUBLE_EQ(platform::AttributedString(text, {digits, std::nullopt}).size().width, width) << text;
}

TEST_F(FontsTests, ProRoundedHeavyBySystemVersion) {
    Font rounded = Fonts::proRoundedHeavy(22);
    expectSystem(rounded, 22, Weight::heavy);
    EXPECT_EQ(rounded.design(), Font::Design::rounded);

    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{12, 0, 0});
    expectSystem(Fonts::proRoundedHeavy(22), 22, Weight::heavy);
    EXPECT_EQ(Fonts::proRoundedHeavy(22).design(), Font::Design::standard);
    Fonts::registerFonts();
    EXPECT_FALSE(Fonts::proRoundedHeavy(22).isSystemFont());
    EXPECT_EQ(faceOf(Fonts::proRoundedHeavy(22)), "DorvaneRoundedPro-Heavy");
}

TEST_F(FontsTests, ShippedFacesCarryNamesOfTheirOwnBesideTheirLicence) {
    const auto& bundle = dorvane::Bundle::framework();
    ASSERT_TRUE(bundle);
    auto files = bundle->fontPaths();
    ASSERT_EQ(files.size(), Fonts::fontFileNames().size());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(file.filename().string().starts_with("Dorvane"));
        EXPECT_TRUE(std::filesystem::is_regular_file(file.parent_path() / "Fonts-LICENSE-Roboto.txt"));
        for (const auto& family : Font::registerFontFile(file)) EXPECT_TRUE(family.starts_with("Dorvane ")) << family;
    }
    // None of the faces asked for is there under its own name.
    auto families = Font::familyNames();
    for (const char* family :
         {"Sequel 100 Wide", "Bebas Fuck Neue", "SF Compact Rounded", "SF Compact Display", "SF Pro Rounded"})
        EXPECT_EQ(std::find(families.begin(), families.end(), family), families.end()) << family;
}
