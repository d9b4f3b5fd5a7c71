#pragma once
// How every screen, widget and menu shows a focus tag: its titles, its emoji drawn
// as small images, and one-line titles that put the emoji image before the title.
// They read only the tag (any FocusTagObject), the localisation and the framework's
// images; never the store. Callable from any thread (drawing uses thread-local
// text objects).
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Modules/Database/Tag.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/healthkit/StateOfMind.hpp"

namespace dorvane {

// Titles. A tag without a title, or with an empty one, shows as the no-tag entry does.
// `displayTitle`: the localised "Focus.NoTag" for the no-tag entry, else the title.
std::string displayTitle(const FocusTagObject& tag);
// `shortDisplayTitle`: displayTitle cut before the character that brings its width
// to 10 (ASCII characters weigh 1, others 2), followed by "…" when cut.
std::string shortDisplayTitle(const FocusTagObject& tag);
// `typeButtonTitle`: the localised "Focus.SelectTag" for the no-tag entry, else the title.
std::string typeButtonTitle(const FocusTagObject& tag);
// `typeButtonTitleWithPrefix`: "Focus.SelectTag" for the no-tag entry, else the
// localised "Focus.FocusOn", the emoji and the title, joined without separators.
std::string typeButtonTitleWithPrefix(const FocusTagObject& tag);

// The emoji centred on a transparent square at the screen's scale, in the system
// font of the given size; without an emoji (an empty one is drawn, blank) or when
// drawing fails, the framework's image "focus" (icon) or "focusSmallIcon" (others).
std::optional<platform::Image> icon(const FocusTagObject& tag);          // 50 pt on 60 pt
std::optional<platform::Image> listIcon(const FocusTagObject& tag);      // 28 pt on 32 pt
std::optional<platform::Image> optionIcon(const FocusTagObject& tag);    // 24 pt on 30 pt
std::optional<platform::Image> pieChartIcon(const FocusTagObject& tag);  // 24 pt on 28 pt
inline std::optional<platform::Image> timelineIcon(const FocusTagObject& tag) {
    return pieChartIcon(tag);
}
std::optional<platform::Image> smallIcon(const FocusTagObject& tag);  // 16 pt on 20 pt

// A title laid out on one line: runs of text, blanks whose only attribute is a
// kerning, and the emoji image as an inline attachment, clipped at the end of the
// line (the platform's attributed string with attachments, as a value).
struct TagAttributedTitle {
    struct Run {
        std::string text;
        platform::TextAttributes attributes;  // none for a kerned blank
        std::optional<double> kern;           // points added after each character
        bool operator==(const Run&) const = default;
    };
    struct Attachment {
        std::optional<platform::Image> image;  // none when even the fallback image is missing
        platform::Rect bounds;                 // relative to the baseline; y grows upwards
        bool operator==(const Attachment&) const = default;
    };
    enum class LineBreakMode { clipping };

    std::vector<std::variant<Run, Attachment>> pieces;
    LineBreakMode lineBreakMode = LineBreakMode::clipping;

    // The characters, with U+FFFC for the attachment.
    std::string string() const;
    bool operator==(const TagAttributedTitle&) const = default;
};

// Bold 16 pt in the text colour: "Focus.FocusOn", the 22 × 20 emoji image, the
// title; for the no-tag entry only "Focus.SelectTag".
TagAttributedTitle typeButtonAttributedTitle(const FocusTagObject& tag);
// Bold 16 pt: the 20 × 20 emoji image and the title.
TagAttributedTitle typeButtonAttributedTitleWithoutPrefix(const FocusTagObject& tag);
// Bold 14 pt: the 20 × 20 emoji image and the title.
TagAttributedTitle cardAttributedTitle(const FocusTagObject& tag);
// Medium 15 pt: the 22 × 22 emoji image, a blank kerned by 4 points, and the title.
TagAttributedTitle menuItemAttributedTitle(const FocusTagObject& tag);

// `stateOfMindAssociations`: the raw values as the health store's associations,
// one by one, in order, unknown numbers kept.
std::vector<platform::StateOfMind::Association> stateOfMindAssociations(const FocusTagObject& tag);

// The height of the font's capital letters above the baseline, measured from the
// drawn glyph "H" (cached per font).
double capHeight(const platform::Font& font);

}  // namespace dorvane
