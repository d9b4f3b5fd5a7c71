#include "platform/graphics/TextFrame.hpp"

#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "platform/graphics/TextBackend.hpp"

namespace platform {

namespace tb = text_backend;

namespace text_backend {

namespace {

void align(PangoLayout* layout, TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::leading:
            pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            break;
        case TextAlignment::center:
            pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
            break;
        case TextAlignment::trailing:
            pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
            break;
    }
}

bool hasLetterSpacing(const AttributedString& string) {
    for (const auto& run : string.runs())
        if (run.attributes.kerning && std::isfinite(*run.attributes.kerning) && *run.attributes.kerning != 0)
            return true;
    return false;
}

// Pango counts letter spacing for more when it breaks a line than in the line's
// extent, so a spaced line (a row of spaced emoji before a time) would be cut or
// wrapped in a frame as wide as it measures. A line that fits the frame whole is
// set unwrapped instead, placed in the frame as its alignment asks.
GObjectPtr<PangoLayout> wholeLineIfItFits(PangoContext* context, const AttributedString& string,
                                          const TextFrameOptions& options) {
    auto line = makeLayout(context, string, {true, 0});
    if (pango_layout_get_line_count(line.get()) != 1) return nullptr;
    PangoRectangle logical;
    pango_layout_get_extents(line.get(), nullptr, &logical);
    double width = logical.width / double(PANGO_SCALE);
    if (width > options.width + 1e-6) return nullptr;
    double room = options.width - width;
    double indent = options.alignment == TextAlignment::center     ? room / 2
                    : options.alignment == TextAlignment::trailing ? room
                                                                   : 0;
    pango_layout_set_indent(line.get(), static_cast<int>(std::lround(indent * PANGO_SCALE)));
    return line;
}

}  // namespace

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
        if (hasLetterSpacing(string) &&
            (pango_layout_is_ellipsized(layout.get()) || pango_layout_get_line_count(layout.get()) > 1)) {
            if (auto whole = wholeLineIfItFits(context, string, options)) return whole;
        }
    }
    align(layout.get(), options.alignment);
    return layout;
}

}  // namespace text_backend

namespace {

struct MeasurementKey {
    AttributedString string;
    double width = 0;
    int maximumLines = 0;
    TextAlignment alignment = TextAlignment::leading;
    std::uint64_t fontGeneration = 0;
    bool operator==(const MeasurementKey&) const = default;
};

struct MeasurementKeyHash {
    std::size_t operator()(const MeasurementKey& key) const {
        std::size_t h = std::hash<std::string>()(key.string.string());
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>()(key.width));
        mix(static_cast<std::size_t>(key.maximumLines));
        mix(static_cast<std::size_t>(key.alignment));
        mix(static_cast<std::size_t>(key.fontGeneration));
        for (const auto& run : key.string.runs())
            mix(std::hash<double>()(run.attributes.font ? run.attributes.font->pointSize() : 0));
        return h;
    }
};

struct MeasurementCache {
    std::unordered_map<MeasurementKey, TextFrameMetrics, MeasurementKeyHash> kept;
    // A wrapped text that came out as one whole line, under its key with no width:
    // in any frame at least that wide it is the same line.
    std::unordered_map<MeasurementKey, TextFrameMetrics, MeasurementKeyHash> whole;
    std::size_t measured = 0;
    std::size_t reused = 0;
};

thread_local MeasurementCache* openCache = nullptr;

// Whether a one-line result of this wrapped measurement stands for every wider
// frame: letter spacing can make pango set a line unwrapped with an indent
// (makeFrameLayout), and a break in the text starts a line of its own.
bool wrapsWhole(const AttributedString& string, const TextFrameOptions& options) {
    return options.width > 0 && std::isfinite(options.width) && !tb::hasLetterSpacing(string) &&
           !hasLineBreak(string.string());
}

TextFrameMetrics measureLayout(PangoLayout* layout) {
    TextFrameMetrics metrics;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    metrics.size = {logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
    metrics.lineCount = pango_layout_get_line_count(layout);
    metrics.truncated = pango_layout_is_ellipsized(layout);
    metrics.firstBaseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    PangoLayoutLine* first = pango_layout_get_line_readonly(layout, 0);
    if (first) {
        PangoRectangle line;
        pango_layout_line_get_extents(first, nullptr, &line);
        metrics.lineHeight = line.height / double(PANGO_SCALE);
    }
    return metrics;
}

}  // namespace

bool hasLineBreak(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 && c != '\t') return true;
    return text.find("\u2028") != std::string_view::npos || text.find("\u2029") != std::string_view::npos ||
           text.find("\u0085") != std::string_view::npos;
}

TextMeasurementScope::TextMeasurementScope() : outermost_(openCache == nullptr) {
    if (outermost_) openCache = new MeasurementCache;
}

TextMeasurementScope::~TextMeasurementScope() {
    if (!outermost_) return;
    delete openCache;
    openCache = nullptr;
}

std::size_t TextMeasurementScope::measuredCount() {
    return openCache ? openCache->measured : 0;
}

std::size_t TextMeasurementScope::reusedCount() {
    return openCache ? openCache->reused : 0;
}

TextFrameMetrics measureTextFrame(const AttributedString& string, const TextFrameOptions& options) {
    if (string.empty()) return {};
    std::uint64_t generation = 0;
    PangoContext* context = tb::measuringContext(&generation);
    MeasurementCache* cache = openCache;
    std::optional<MeasurementKey> key, wholeKey;
    if (cache) {
        key = MeasurementKey{string, options.width, options.maximumLines, options.alignment, generation};
        if (auto found = cache->kept.find(*key); found != cache->kept.end()) {
            ++cache->reused;
            return found->second;
        }
        if (wrapsWhole(string, options)) {
            wholeKey = MeasurementKey{string, 0, options.maximumLines, options.alignment, generation};
            if (auto found = cache->whole.find(*wholeKey);
                found != cache->whole.end() && found->second.size.width <= options.width) {
                ++cache->reused;
                return found->second;
            }
        }
    }
    auto layout = tb::makeFrameLayout(context, string, options);
    TextFrameMetrics metrics = measureLayout(layout.get());
    if (wholeKey && metrics.lineCount == 1 && !metrics.truncated && metrics.size.width <= options.width)
        cache->whole.try_emplace(*wholeKey, metrics);
    if (cache) {
        ++cache->measured;
        cache->kept.emplace(std::move(*key), metrics);
    }
    return metrics;
}

TextFrameContent drawnTextFrame(const AttributedString& string, const TextFrameOptions& options) {
    TextFrameContent content;
    if (string.empty()) return content;
    auto layout = tb::makeFrameLayout(tb::measuringContext(), string, options);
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
