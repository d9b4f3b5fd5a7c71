#pragma once
// The framework's typography (`UIFont`'s extension): registration of the font
// files the framework carries, the named type scale, and trait and digit-spacing
// changes. Every member builds a new font per call; nothing is cached.
// Registration is process-wide and lasts for the process. Any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/Font.hpp"

namespace dorvane {

struct Fonts {
    // The font files of Bundle::framework(), in registration order, spelled as
    // they stand ("SFCompactDisplay-Semibold-Subfont.ttf" with its capital S).
    // Those faces cannot ship: the framework carries faces of its own in their
    // place ("DorvaneDisplay-Bold.ttf", face "DorvaneDisplay-Bold", family
    // "Dorvane Display"...), and the names above, file, face and family, lead to
    // them (fontFilePath, and the font registry's aliases).
    static const std::vector<std::string>& fontFileNames();
    // The file registerFont reads for `filenameString`: the bundle's resource of
    // exactly that name, else the face the framework carries in its place.
    static std::optional<std::filesystem::path> fontFilePath(const std::string& filenameString,
                                                             const platform::Bundle& bundle);

    // `UIFont.registerFonts()`: registers fontFileNames() in order from
    // Bundle::framework(); nothing (and nothing logged) when that bundle is absent.
    static void registerFonts();
    // `UIFont.registerFont(filenameString:bundle:)`: registers the bundle's resource
    // named exactly `filenameString` (extension included). Each failure logs one
    // debug line through log() and ends the call: the path is missing, the file
    // cannot be read, it holds no font, or the font is registered already (a
    // second registration; the first stays usable).
    static void registerFont(const std::string& filenameString, const platform::Bundle& bundle);

    // System faces of the size and weight.
    static platform::Font hugeNavigation();    // 34 bold
    static platform::Font largeHeadline();     // 30 bold
    static platform::Font headline();          // 24 bold
    static platform::Font headlineBold();      // 24 black
    static platform::Font navigation();        // 20 semibold
    static platform::Font largeBody();         // 20 bold
    static platform::Font largeBodyBold();     // 20 black
    static platform::Font body();              // 18 bold
    static platform::Font bodyBold();          // 18 black
    static platform::Font bodySlim();          // 18 medium
    static platform::Font largeCaption();      // 16 bold
    static platform::Font largeCaptionBold();  // 16 black
    static platform::Font largeCaptionSlim();  // 16 medium
    static platform::Font bigCaption();        // 15 bold
    static platform::Font bigCaptionSlim();    // 15 medium
    static platform::Font caption();           // 14 bold
    static platform::Font captionBold();       // 14 black
    static platform::Font captionSlim();       // 14 medium
    static platform::Font footer();            // 12 medium
    static platform::Font footerBold();        // 12 bold
    static platform::Font smallFooter();       // 10 medium
    static platform::Font smallFooterBold();   // 10 bold

    // Named faces, with the system font of the fallback size and weight while the
    // face is not registered.
    static platform::Font code();             // "BebasFuckNeue-Bold" 60; system 60 black
    static platform::Font largeNavigation();  // "Sequel100Wide-75Wide" 30; system 20 semibold
    static platform::Font proLargeTitle();    // "Sequel100Wide-55Wide" 30; system 16 bold
    static platform::Font proTitle();         // "Sequel100Wide-75Wide" 16; system 16 bold
    static platform::Font copyright();        // "Sequel100Wide-75Wide" 10; system 10 medium

    // Named faces that registerFonts() provides. Without it they give the system
    // font of the same size in the nearest weight (bold, semibold, medium, regular,
    // light; the Sequel faces bold and medium).
    static platform::Font hugeDigit();                          // "SFCompactDisplay-Bold" 48
    static platform::Font largeDigit();                         // "SFCompactDisplay-Bold" 36
    static platform::Font largeHeadlineBold();                  // "SFCompactDisplay-Bold" 30
    static platform::Font compactDisplayBold(double size);      // "SFCompactDisplay-Bold"
    static platform::Font compactDisplaySemibold(double size);  // "SFCompactDisplay-Semibold"
    static platform::Font compactDisplayMedium(double size);    // "SFCompactDisplay-Medium"
    static platform::Font compactDisplayRegular(double size);   // "SFCompactDisplay-Regular"
    static platform::Font compactDisplayLight(double size);     // "SFCompactDisplay-Light"
    static platform::Font sequel55Wide(double size);            // "Sequel100Wide-55Wide"
    static platform::Font sequel75Wide(double size);            // "Sequel100Wide-75Wide"

    // From iOS 13 on, the heavy system font of the size in the rounded design;
    // before, the face "SFProRounded-Heavy" (heavy system font while unregistered).
    static platform::Font proRoundedHeavy(double size);

    // `UIFont.with(_:)`, `UIFont.without(_:)`: the font with the traits added or
    // removed, at the same size; unchanged when the font cannot take them.
    static platform::Font with(const platform::Font& font, platform::FontTraits traits);
    static platform::Font without(const platform::Font& font, platform::FontTraits traits);
    // `UIFont.monospaced()`: the same font with every digit of the same advance.
    static platform::Font monospaced(const platform::Font& font);
};

}  // namespace dorvane
