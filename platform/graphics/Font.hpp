#pragma once
// Fonts: the system font by size, weight and design, faces looked up by family,
// PostScript or full name, and faces registered from font files. Font values are
// plain and may be copied between threads; the font registry is process-wide and
// every member is thread-safe.
//
// The system font is Dorvane Sans, shipped with this library (Roboto renamed; its
// bold face serves semibold, its black face heavy; rounded text takes the same
// faces, as no rounded face ships). Monospaced: DejaVu Sans Mono; serif: DejaVu
// Serif. Emoji are drawn from Noto Color Emoji, characters Dorvane Sans lacks
// from DejaVu Sans: the font configuration names these files and no others.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Symbolic traits; the values are the platform's bit positions.
enum class FontTraits : std::uint32_t {
    none = 0,
    italic = 1u << 0,
    bold = 1u << 1,
    expanded = 1u << 5,
    condensed = 1u << 6,
    monoSpace = 1u << 10,
};
constexpr FontTraits operator|(FontTraits a, FontTraits b) {
    return static_cast<FontTraits>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr FontTraits operator&(FontTraits a, FontTraits b) {
    return static_cast<FontTraits>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool hasTraits(FontTraits set, FontTraits traits) {
    return traits != FontTraits::none && (set & traits) == traits;
}

// A face that text is drawn with, as the font files describe it.
struct FontFace {
    std::string family;          // "Dorvane Sans"
    std::string style;           // "Bold"
    std::string postscriptName;  // "DorvaneSans-Bold"
    std::filesystem::path file;
    bool hasColorGlyphs = false;  // emoji faces
    bool operator==(const FontFace&) const = default;
};

// Distances in points, from the font's files at its size.
struct FontMetrics {
    double ascender = 0;   // above the baseline, positive
    double descender = 0;  // below the baseline, negative
    double lineHeight = 0;
};

// Registration failed: the file is unreadable, holds no face, or a face of it was
// registered before (by the same file or another carrying its PostScript name).
class FontRegistrationError : public std::runtime_error {
public:
    enum class Kind { fileNotReadable, notAFont, alreadyRegistered };
    FontRegistrationError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class Font {
public:
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
    // `standard` is the platform's default design.
    enum class Design { standard, rounded, monospaced, serif };
    enum class Width { condensed, standard, expanded };

    // REQUIRES for every size: finite and >= 0 (other values are clamped to 0…10000).
    static Font systemFont(double size, Weight weight = Weight::regular, Design design = Design::standard);
    // The face with that family, PostScript or full name, among installed and
    // registered fonts; none when no face has it. A family name gives its regular face.
    // A name given to addAlias is looked up as the name it stands for.
    static std::optional<Font> named(std::string_view name, double size);
    // Makes `alias` (any case) another name of the face or family named `name`, for
    // faces shipped under names of their own in place of the ones callers ask for.
    // A later call for the same alias replaces the earlier one; aliases do not chain.
    static void addAlias(std::string_view alias, std::string_view name);

    // Makes the faces of a font file available to this process and returns their
    // family names in the file's order, without repeats. Throws FontRegistrationError.
    static std::vector<std::string> registerFontFile(const std::filesystem::path& file);
    // Every family that can be named, sorted and without repeats.
    static std::vector<std::string> familyNames();

    double pointSize() const { return size_; }
    const std::string& familyName() const { return family_; }
    Weight weight() const { return weight_; }
    Design design() const { return design_; }
    Width width() const { return width_; }
    bool isItalic() const { return italic_; }
    bool isSystemFont() const { return system_; }
    bool hasMonospacedDigits() const { return monospacedDigits_; }

    Font withSize(double size) const;
    // Bold for semibold and heavier weights; monoSpace for the monospaced design.
    FontTraits traits() const;
    // Adds or removes traits: bold sets the bold weight (removing it, the regular
    // one), monoSpace switches a system font's design. Traits a font cannot take
    // (monoSpace of a named face) leave it unchanged.
    Font withTraits(FontTraits traits) const;
    Font withoutTraits(FontTraits traits) const;
    // Every digit with the same advance.
    Font monospacedDigits() const;

    FontMetrics metrics() const;
    // The face that draws the first character of `sample` in this font.
    FontFace resolvedFace(std::string_view sample = "A") const;
    // The font as a pango description, "Dorvane Sans Bold 17px".
    std::string description() const;

    bool operator==(const Font&) const = default;

private:
    Font() = default;

    std::string family_;
    double size_ = 0;
    Weight weight_ = Weight::regular;
    Design design_ = Design::standard;
    Width width_ = Width::standard;
    bool italic_ = false;
    bool system_ = false;
    bool monospacedDigits_ = false;
};

}  // namespace platform
