/*
 * Keeps the text valid UTF-8 and the runs as byte ranges over it, merging touching runs with equal
 * attributes on append, and measures through a pango layout built by the text backend.
 * boundingRect has two paths: one unwrapped line whose rectangle starts at the baseline, or
 * wrapped lines walked one by one until the height limit.
 */
#include "platform/graphics/AttributedString.hpp"

#include <algorithm>
#include <cmath>

#include "platform/graphics/TextBackend.hpp"

namespace platform {

namespace tb = text_backend;

namespace {

// Valid text is copied as it is; otherwise glib's repaired copy is copied into the string and its
// buffer freed.
std::string validUTF8(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// Zero, negatives, NaN and infinities all fail, so each of them means no limit.
bool isLimit(double value) {
    return value > 0 && std::isfinite(value);
}

}  // namespace

AttributedString::AttributedString(std::string_view text, TextAttributes attributes) : text_(validUTF8(text)) {
    // Empty text gets no run, so an empty string's runs() is empty.
    if (!text_.empty()) runs_.push_back({0, text_.size(), std::move(attributes)});
}

AttributedString& AttributedString::append(const AttributedString& other) {
    std::size_t offset = text_.size();
    text_ += other.text_;
    // Each run is a copy, so shifting it leaves `other` untouched. Example: "a" with {0,1,A}
    // appended by "b" with {0,1,A} shifts to {1,1,A}, which touches and matches, giving {0,2,A}.
    for (Run run : other.runs_) {
        run.location += offset;
        if (!runs_.empty() && runs_.back().attributes == run.attributes &&
            runs_.back().location + runs_.back().length == run.location) {
            runs_.back().length += run.length;
        } else {
            runs_.push_back(std::move(run));
        }
    }
    return *this;
}

Rect AttributedString::boundingRect(Size maxSize, DrawingOptions options) const {
    if (text_.empty()) return {};
    // Measuring leaves the context as it was: the thread's kept one serves.
    PangoContext* context = tb::measuringContext();
    constexpr double unit = PANGO_SCALE;
    if (!options.usesLineFragmentOrigin) {
        auto layout = tb::makeLayout(context, *this, {});
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        double baseline = pango_layout_get_baseline(layout.get()) / unit;
        // Pango units are divided by PANGO_SCALE; y is minus the baseline, so the origin is the
        // baseline's start.
        return Rect(logical.x / unit, -baseline, logical.width / unit, logical.height / unit);
    }

    auto layout = tb::makeLayout(context, *this, {false, isLimit(maxSize.width) ? maxSize.width : 0});
    double width = 0;
    double height = 0;
    PangoLayoutIter* line = pango_layout_get_iter(layout.get());
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(line, nullptr, &logical);
        double bottom = (logical.y + logical.height) / unit;
        // The height > 0 test lets the first line count whatever the limit. Example: line bottoms
        // 15, 30, 45 with height limit 35 give height 30.
        if (height > 0 && isLimit(maxSize.height) && bottom > maxSize.height) break;
        width = std::max(width, (logical.x + logical.width) / unit);
        height = bottom;
    } while (pango_layout_iter_next_line(line));
    pango_layout_iter_free(line);
    return Rect(0, 0, width, height);
}

}  // namespace platform
