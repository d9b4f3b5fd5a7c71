#include "core/Extensions/Fonts.hpp"

#include <mutex>
#include <source_location>

#include "core/Extensions/Bundle.hpp"
#include "core/Modules/Logger/Log.hpp"
#include "platform/foundation/ProcessReset.hpp"
#include "platform/foundation/SystemInfo.hpp"

namespace dorvane {
namespace {

using platform::Font;
using Weight = Font::Weight;

// The log lines name the source they stood in on the platform.
void logFailure(const char* message, std::source_location where = std::source_location::current()) {
    log().record(LogLevel::debug, message, "registerFont(filenameString:bundle:)", "Extensions/UIFont+ST",
                 static_cast<int>(where.line()));
}

// The faces the framework carries in place of the ones it names, in the order of
// fontFileNames(). scripts/make_replacement_fonts.py makes the files; the two
// lists must agree.
struct StandIn {
    const char* fileName;  // the name the framework registers
    const char* face;      // the PostScript name asked for
    const char* family;    // the family asked for
    const char* style;
    const char* shippedFile;  // what the bundle holds
    const char* shippedFace;
    const char* shippedFamily;
};

constexpr StandIn standIns[] = {
    {"OGJ Type Design - Sequel 100 Wide 75 Wide.otf", "Sequel100Wide-75Wide", "Sequel 100 Wide", "75 Wide",
     "DorvaneWide-Bold.ttf", "DorvaneWide-Bold", "Dorvane Wide"},
    {"OGJ Type Design - Sequel 100 Wide 55 Wide.otf", "Sequel100Wide-55Wide", "Sequel 100 Wide", "55 Wide",
     "DorvaneWide-Medium.ttf", "DorvaneWide-Medium", "Dorvane Wide"},
    {"BebasFuckNeue-Bold.otf", "BebasFuckNeue-Bold", "Bebas Fuck Neue", "Bold", "DorvaneTall-Bold.ttf",
     "DorvaneTall-Bold", "Dorvane Tall"},
    {"SF-Compact-Rounded-Regular-subfont.ttf", "SFCompactRounded-Regular", "SF Compact Rounded", "Regular",
     "DorvaneRounded-Regular.ttf", "DorvaneRounded-Regular", "Dorvane Rounded"},
    {"SF-Compact-Rounded-Semibold-subfont.ttf", "SFCompactRounded-Semibold", "SF Compact Rounded", "Semibold",
     "DorvaneRounded-Semibold.ttf", "DorvaneRounded-Semibold", "Dorvane Rounded"},
    {"SF-Compact-Rounded-Bold-subfont.ttf", "SFCompactRounded-Bold", "SF Compact Rounded", "Bold",
     "DorvaneRounded-Bold.ttf", "DorvaneRounded-Bold", "Dorvane Rounded"},
    {"SFCompactDisplay-Bold-subfont.ttf", "SFCompactDisplay-Bold", "SF Compact Display", "Bold",
     "DorvaneDisplay-Bold.ttf", "DorvaneDisplay-Bold", "Dorvane Display"},
    {"SFCompactDisplay-Medium-subfont.ttf", "SFCompactDisplay-Medium", "SF Compact Display", "Medium",
     "DorvaneDisplay-Medium.ttf", "DorvaneDisplay-Medium", "Dorvane Display"},
    {"SFCompactDisplay-Semibold-Subfont.ttf", "SFCompactDisplay-Semibold", "SF Compact Display", "Semibold",
     "DorvaneDisplay-Semibold.ttf", "DorvaneDisplay-Semibold", "Dorvane Display"},
    {"SFCompactDisplay-Regular-subfont.otf", "SFCompactDisplay-Regular", "SF Compact Display", "Regular",
     "DorvaneDisplay-Regular.ttf", "DorvaneDisplay-Regular", "Dorvane Display"},
    {"SFCompactDisplay-Light-subfont.ttf", "SFCompactDisplay-Light", "SF Compact Display", "Light",
     "DorvaneDisplay-Light.ttf", "DorvaneDisplay-Light", "Dorvane Display"},
    {"SFProRounded-Heavy-subfont.otf", "SFProRounded-Heavy", "SF Pro Rounded", "Heavy", "DorvaneRoundedPro-Heavy.ttf",
     "DorvaneRoundedPro-Heavy", "Dorvane Rounded Pro"},
};

// The names callers ask for lead the font registry to the faces carried in their
// place: PostScript, full and family names.
// Once per process, and again after a process reset (which lets the registry's
// aliases go).
void addAliases() {
    static std::mutex mutex;
    static bool added = false;
    [[maybe_unused]] static const bool resettable = (platform::ProcessReset::add([] {
                                                         std::lock_guard lock(mutex);
                                                         added = false;
                                                     }),
                                                     true);
    std::lock_guard lock(mutex);
    if (added) return;
    for (const auto& standIn : standIns) {
        Font::addAlias(standIn.face, standIn.shippedFace);
        Font::addAlias(std::string(standIn.family) + " " + standIn.style, standIn.shippedFace);
        Font::addAlias(standIn.family, standIn.shippedFamily);
    }
    added = true;
}

Font named(const char* face, double size, double fallbackSize, Weight fallbackWeight) {
    addAliases();
    if (auto font = Font::named(face, size)) return *font;
    return Font::systemFont(fallbackSize, fallbackWeight);
}

Font named(const char* face, double size, Weight fallbackWeight) {
    return named(face, size, size, fallbackWeight);
}

}  // namespace

const std::vector<std::string>& Fonts::fontFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (const auto& standIn : standIns) result.emplace_back(standIn.fileName);
        return result;
    }();
    return names;
}

std::optional<std::filesystem::path> Fonts::fontFilePath(const std::string& filenameString,
                                                         const platform::Bundle& bundle) {
    if (auto path = bundle.pathForResource(filenameString, "")) return path;
    for (const auto& standIn : standIns)
        if (filenameString == standIn.fileName) return bundle.pathForResource(standIn.shippedFile, "");
    return std::nullopt;
}

void Fonts::registerFonts() {
    const auto& bundle = Bundle::framework();
    if (!bundle) return;
    for (const auto& name : fontFileNames()) registerFont(name, *bundle);
}

void Fonts::registerFont(const std::string& filenameString, const platform::Bundle& bundle) {
    addAliases();
    auto path = fontFilePath(filenameString, bundle);
    if (!path) return logFailure("UIFont+:  Failed to register font - path for resource not found.");
    try {
        Font::registerFontFile(*path);
    } catch (const platform::FontRegistrationError& error) {
        // The file is read and its faces made in one step here, so there is no
        // separate failure of a data provider.
        switch (error.kind()) {
            case platform::FontRegistrationError::Kind::fileNotReadable:
                return logFailure("UIFont+:  Failed to register font - font data could not be loaded.");
            case platform::FontRegistrationError::Kind::notAFont:
                return logFailure("UIFont+:  Failed to register font - font could not be loaded.");
            case platform::FontRegistrationError::Kind::alreadyRegistered:
                return logFailure(
                    "UIFont+:  Failed to register font - register graphics font failed - this font may have already "
                    "been registered in the main bundle.");
        }
    }
}

Font Fonts::hugeNavigation() {
    return Font::systemFont(34, Weight::bold);
}
Font Fonts::largeHeadline() {
    return Font::systemFont(30, Weight::bold);
}
Font Fonts::headline() {
    return Font::systemFont(24, Weight::bold);
}
Font Fonts::headlineBold() {
    return Font::systemFont(24, Weight::black);
}
Font Fonts::navigation() {
    return Font::systemFont(20, Weight::semibold);
}
Font Fonts::largeBody() {
    return Font::systemFont(20, Weight::bold);
}
Font Fonts::largeBodyBold() {
    return Font::systemFont(20, Weight::black);
}
Font Fonts::body() {
    return Font::systemFont(18, Weight::bold);
}
Font Fonts::bodyBold() {
    return Font::systemFont(18, Weight::black);
}
Font Fonts::bodySlim() {
    return Font::systemFont(18, Weight::medium);
}
Font Fonts::largeCaption() {
    return Font::systemFont(16, Weight::bold);
}
Font Fonts::largeCaptionBold() {
    return Font::systemFont(16, Weight::black);
}
Font Fonts::largeCaptionSlim() {
    return Font::systemFont(16, Weight::medium);
}
Font Fonts::bigCaption() {
    return Font::systemFont(15, Weight::bold);
}
Font Fonts::bigCaptionSlim() {
    return Font::systemFont(15, Weight::medium);
}
Font Fonts::caption() {
    return Font::systemFont(14, Weight::bold);
}
Font Fonts::captionBold() {
    return Font::systemFont(14, Weight::black);
}
Font Fonts::captionSlim() {
    return Font::systemFont(14, Weight::medium);
}
Font Fonts::footer() {
    return Font::systemFont(12, Weight::medium);
}
Font Fonts::footerBold() {
    return Font::systemFont(12, Weight::bold);
}
Font Fonts::smallFooter() {
    return Font::systemFont(10, Weight::medium);
}
Font Fonts::smallFooterBold() {
    return Font::systemFont(10, Weight::bold);
}

Font Fonts::code() {
    return named("BebasFuckNeue-Bold", 60, 60, Weight::black);
}
Font Fonts::largeNavigation() {
    return named("Sequel100Wide-75Wide", 30, 20, Weight::semibold);
}
Font Fonts::proLargeTitle() {
    return named("Sequel100Wide-55Wide", 30, 16, Weight::bold);
}
Font Fonts::proTitle() {
    return named("Sequel100Wide-75Wide", 16, 16, Weight::bold);
}
Font Fonts::copyright() {
    return named("Sequel100Wide-75Wide", 10, 10, Weight::medium);
}

Font Fonts::hugeDigit() {
    return compactDisplayBold(48);
}
Font Fonts::largeDigit() {
    return compactDisplayBold(36);
}
Font Fonts::largeHeadlineBold() {
    return compactDisplayBold(30);
}
Font Fonts::compactDisplayBold(double size) {
    return named("SFCompactDisplay-Bold", size, Weight::bold);
}
Font Fonts::compactDisplaySemibold(double size) {
    return named("SFCompactDisplay-Semibold", size, Weight::semibold);
}
Font Fonts::compactDisplayMedium(double size) {
    return named("SFCompactDisplay-Medium", size, Weight::medium);
}
Font Fonts::compactDisplayRegular(double size) {
    return named("SFCompactDisplay-Regular", size, Weight::regular);
}
Font Fonts::compactDisplayLight(double size) {
    return named("SFCompactDisplay-Light", size, Weight::light);
}
Font Fonts::sequel55Wide(double size) {
    return named("Sequel100Wide-55Wide", size, Weight::medium);
}
Font Fonts::sequel75Wide(double size) {
    return named("Sequel100Wide-75Wide", size, Weight::bold);
}

Font Fonts::proRoundedHeavy(double size) {
    if (platform::SystemInfo::isAtLeast(13)) return Font::systemFont(size, Weight::heavy, Font::Design::rounded);
    return named("SFProRounded-Heavy", size, Weight::heavy);
}

Font Fonts::with(const Font& font, platform::FontTraits traits) {
    return font.withTraits(traits);
}

Font Fonts::without(const Font& font, platform::FontTraits traits) {
    return font.withoutTraits(traits);
}

Font Fonts::monospaced(const Font& font) {
    return font.monospacedDigits();
}

}  // namespace dorvane
