#include "platform/graphics/TextFrame.hpp"

#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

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

namespace {

// Letter spacing counts for more when pango breaks a line than in the line's
// extent, so a frame as wide as the measured text would cut it short when drawn
// (a row of spaced emoji before a time). Widens the measure until a frame of that
// width sets the same lines uncut.
void widenToWhatIsDrawn(PangoContext* context, const AttributedString& string, const TextFrameOptions& options,
                        TextFrameMetrics& metrics) {
    bool wraps = options.width > 0 && std::isfinite(options.width);
    if (!wraps || metrics.truncated) return;
    double spacing = 0;
    for (const auto& run : string.runs())
        if (run.attributes.kerning && std::isfinite(*run.attributes.kerning))
            spacing += std::abs(*run.attributes.kerning) * static_cast<double>(run.length);
    if (spacing == 0) return;
    // The renderer draws into the frame's width and half a point more.
    for (double extra = 0; extra <= spacing + 1; extra += 0.5) {
        TextFrameOptions drawn = options;
        drawn.width = metrics.size.width + extra + 0.5;
        if (drawn.width >= options.width) break;
        auto layout = tb::makeFrameLayout(context, string, drawn);
        if (!pango_layout_is_ellipsized(layout.get()) && pango_layout_get_line_count(layout.get()) == metrics.lineCount) {
            metrics.size.width += extra;
            return;
        }
    }
}

}  // namespace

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
    widenToWhatIsDrawn(context.get(), string, options, metrics);
    return metrics;
}

TextFrameContent drawnTextFrame(const AttributedString& string, const TextFrameOptions& options) {
    TextFrameContent content;
    if (string.empty()) return content;
    auto context = tb::makeContext();
    auto layout = tb::makeFrameLayout(context.get(), string, options);
    content.truncated = pango_layout_is_ellipsized(layout.get());
    const char* text = pango_layout_get_text(layout.get());
    for (GSList* lines = pango_layout_get_lines_readonly(layout.get()); lines; lines = lines->next) {
        auto* line = static_cast<PangoLayoutLine*>(lines->data);
        // Runs come in visual order; the text reads in logical order.
        std::vector<PangoGlyphItem*> runs;
        for (GSList* run = line->runs; run; run = run->next) runs.push_back(static_cast<PangoGlyphItem*>(run->data));
        std::stable_sort(runs.begin(), runs.end(),
                         [](PangoGlyphItem* a, PangoGlyphItem* b) { return a->item->offset < b->item->offset; });
        for (PangoGlyphItem* run : runs) {
            const PangoItem* item = run->item;
            if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
                content.shown += "…";
            else
                content.shown.append(text + item->offset, static_cast<std::size_t>(item->length));
            if (!item->analysis.font || !PANGO_IS_FC_FONT(item->analysis.font)) continue;
            FcChar8* file = nullptr;
            FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(item->analysis.font));
            if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            auto name = std::filesystem::path(reinterpret_cast<const char*>(file)).filename().string();
            if (std::find(content.faceFiles.begin(), content.faceFiles.end(), name) == content.faceFiles.end())
                content.faceFiles.push_back(name);
        }
    }
    return content;
}

}  // namespace platform
