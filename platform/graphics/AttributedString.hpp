#pragma once
// Text with attributes (font, colour) over ranges of it, and its measurement.
// Plain value; measuring may run on any thread (each thread uses its own pango
// objects).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/graphics/Geometry.hpp"

namespace platform {

// Absent attributes draw with the system font of 12 points in black.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<double> kerning = std::nullopt;         // extra points after each character
    std::optional<double> baselineOffset = std::nullopt;  // points the run is raised by
    bool operator==(const TextAttributes&) const = default;
};

struct StringDrawingOptions {
    // Lays the text out in lines wrapped at the width limit, and measures from the
    // top of the first line. Without it the text is one line and the rectangle's
    // origin is the baseline's start (its y is minus the ascent).
    bool usesLineFragmentOrigin = false;
};

class AttributedString {
public:
    // A range of the UTF-8 text, in bytes, with its attributes.
    struct Run {
        std::size_t location = 0;
        std::size_t length = 0;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    using DrawingOptions = StringDrawingOptions;

    AttributedString() = default;
    // Malformed UTF-8 in `text` is replaced by U+FFFD.
    explicit AttributedString(std::string_view text, TextAttributes attributes = {});

    AttributedString& append(const AttributedString& other);

    const std::string& string() const { return text_; }
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const { return text_.empty(); }

    // The rectangle the text needs. With line-fragment layout, lines wrap at
    // maxSize.width and stop before the first line that passes maxSize.height
    // (a limit <= 0 or infinite is none); one line always counts. Without it,
    // maxSize is not used. The empty text measures 0 × 0.
    Rect boundingRect(Size maxSize, DrawingOptions options = DrawingOptions()) const;
    // The size of the text as one line.
    Size size() const { return boundingRect(Size()).size; }

    bool operator==(const AttributedString&) const = default;

private:
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace platform
