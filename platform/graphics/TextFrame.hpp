#pragma once
// Text laid out in a frame: wrapped at a width, held to a number of lines with the
// last one cut short by "…", and aligned within the width. Measuring runs on any
// thread (each thread has its own pango objects); ImageContext draws with the same
// options, so what is measured is what is drawn.
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/Geometry.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class TextAlignment { leading, center, trailing };

struct TextFrameOptions {
    // The wrap width in points; <= 0 or infinite: lines break only at newlines.
    double width = 0;
    // At most this many lines, the last ending in "…" when text is left over; 0: any number.
    int maximumLines = 0;
    TextAlignment alignment = TextAlignment::leading;
};

struct TextFrameMetrics {
    Size size;                 // the lines' extent: the widest line by the lines' height
    int lineCount = 0;         // lines shown
    bool truncated = false;    // text was left out behind "…"
    double lineHeight = 0;     // height of the first line
    double firstBaseline = 0;  // from the top of the first line
};

// Whether the text breaks a line of itself wherever it is set: a control
// character other than a tab, or a line, paragraph or next-line separator.
bool hasLineBreak(std::string_view text);

// The empty text measures 0 × 0 with no lines.
TextFrameMetrics measureTextFrame(const AttributedString& string, const TextFrameOptions& options);

// While one is open on a thread, measureTextFrame there keeps what it measures and
// answers the same text (its characters and every run's attributes) in the same
// options and font configuration from it, without shaping it again: a layout pass
// asks for one text at one proposal many times. Scopes nest; the outermost one
// keeps the measurements, and they go with it.
class TextMeasurementScope {
public:
    TextMeasurementScope();
    ~TextMeasurementScope();
    TextMeasurementScope(const TextMeasurementScope&) = delete;
    TextMeasurementScope& operator=(const TextMeasurementScope&) = delete;

    // Measurements taken (shaped) and answered from the kept ones in the open scope.
    static std::size_t measuredCount();
    static std::size_t reusedCount();

private:
    bool outermost_;
};

// What a frame draws of a text: its lines' characters in order, with "…" where
// text was left out, and the file of the face each run is drawn with (in order,
// without repeats).
struct TextFrameContent {
    std::string shown;
    bool truncated = false;
    std::vector<std::string> faceFiles;  // file names, "DorvaneSans-Bold.ttf"
};
TextFrameContent drawnTextFrame(const AttributedString& string, const TextFrameOptions& options);

}  // namespace platform
