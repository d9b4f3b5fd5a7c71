#include "platform/graphics/TextFrame.hpp"

#include <cmath>

#include "platform/graphics/TextBackend.hpp"

namespace platform {

namespace tb = text_backend;

namespace text_backend {

GObjectPtr<PangoLayout> makeFrameLayout(PangoContext* context, const AttributedString& string,
                                        const TextFrameOptions& options) {
    bool wraps = options.width > 0 && std::isfinite(options.width);
    auto layout = makeLayout(context, string, {options.maximumLines == 1 && !wraps, wraps ? options.width : 0});
    if (wraps) {
        pango_layout_set_width(layout.get(), static_cast<int>(std::min(options.width * PANGO_SCALE, 1e9)));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        if (options.maximumLines > 0) {
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout.get(), -options.maximumLines);
        }
    }
    switch (options.alignment) {
        case TextAlignment::leading:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT);
            break;
        case TextAlignment::center:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::trailing:
            pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT);
            break;
    }
    return layout;
}

}  // namespace text_backend

TextFrameMetrics measureTextFrame(const AttributedString& string, const TextFrameOptions& options) {
    TextFrameMetrics metrics;
    if (string.empty()) return metrics;
    auto context = tb::makeContext();
    auto layout = tb::makeFrameLayout(context.get(), string, options);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    metrics.size = {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
    metrics.lineCount = pango_layout_get_line_count(layout.get());
    metrics.truncated = pango_layout_is_ellipsized(layout.get());
    metrics.firstBaseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    PangoLayoutLine* first = pango_layout_get_line_readonly(layout.get(), 0);
    if (first) {
        PangoRectangle line;
        pango_layout_line_get_extents(first, nullptr, &line);
        metrics.lineHeight = line.height / double(PANGO_SCALE);
    }
    return metrics;
}

}  // namespace platform
