#include "platform/ui/TextSetting.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Text.hpp"

namespace platform::text_setting {

Color colorOf(const Paint& paint, const EnvironmentValues& env) {
    auto traits = env.traits();
    if (const auto* color = std::get_if<DynamicColor>(&paint)) return color->resolvedColor(traits);
    if (const auto* linear = std::get_if<LinearGradient>(&paint))
        return linear->stops.empty() ? Color::clear() : linear->stops.front().color.resolvedColor(traits);
    if (const auto* radial = std::get_if<RadialGradient>(&paint))
        return radial->stops.empty() ? Color::clear() : radial->stops.front().color.resolvedColor(traits);
    // A hierarchical level: the inherited foreground (or the primary label colour) at its opacity.
    static constexpr double levels[] = {1, 0.5, 0.3, 0.18};
    Color base = env.text.foreground && !std::holds_alternative<HierarchicalStyle>(*env.text.foreground)
                     ? colorOf(*env.text.foreground, env)
                     : env.primaryColor();
    return base.withAlpha(base.alpha * levels[static_cast<int>(std::get<HierarchicalStyle>(paint))]);
}

namespace {

// The text size of the phone's inline lock-screen widgets.
constexpr double inlineWidgetTextSize = 17;

const Text* textOf(const ResolvedNode& node) {
    const auto* leaf = std::get_if<nodes::TextLeaf>(&node.data);
    return leaf && leaf->text ? leaf->text.get() : nullptr;
}

Font fontFor(const Text::Style& style, const EnvironmentValues& env) {
    Font font = style.font.value_or(env.font());
    if (style.weight && font.isSystemFont()) font = Font::systemFont(font.pointSize(), *style.weight, font.design());
    // The phone sets an inline lock-screen widget in the one line of its own text
    // size, whatever size the view asks for (a title style would overrun the line).
    if (env.widgetFamily == WidgetFamily::accessoryInline && SystemInfo::systemName() != "watchOS" &&
        font.pointSize() != inlineWidgetTextSize)
        font = font.withSize(inlineWidgetTextSize);
    if (style.monospacedDigits || env.text.monospacedDigits) font = font.monospacedDigits();
    return font;
}

Color colorFor(const Text::Style& style, const EnvironmentValues& env) {
    if (style.foreground) return colorOf(*style.foreground, env);
    if (env.text.foreground) return colorOf(*env.text.foreground, env);
    return env.primaryColor();
}

using ShownRuns = std::vector<std::pair<std::string, Text::Style>>;

// No line or paragraph break in the text as shown: wrapped in a frame it is one
// paragraph, so held to one line it is cut wherever its one line is too wide.
bool isOneParagraph(const ShownRuns& runs) {
    return std::none_of(runs.begin(), runs.end(), [](const auto& run) { return hasLineBreak(run.first); });
}

AttributedString attributedRuns(const ResolvedNode& node, const Text& text, const ShownRuns& runs, double scale,
                                bool forMeasure) {
    AttributedString string;
    bool live = forMeasure && text.isLive();
    for (auto [shown, style] : runs) {
        if (live)
            for (char& c : shown)
                if (c >= '0' && c <= '9') c = '0';
        Font font = fontFor(style, *node.env);
        TextAttributes attributes{font.withSize(font.pointSize() * scale), colorFor(style, *node.env)};
        if (style.kerning) attributes.kerning = *style.kerning * scale;
        if (style.baselineOffset) attributes.baselineOffset = *style.baselineOffset * scale;
        string.append(AttributedString(shown, attributes));
    }
    return string;
}

}  // namespace

AttributedString attributed(const ResolvedNode& node, double scale, bool forMeasure) {
    const Text* text = textOf(node);
    if (!text) return {};
    return attributedRuns(node, *text, text->shownRuns(*node.env), scale, forMeasure);
}

Font effectiveFont(const ResolvedNode& node) {
    const Text* text = textOf(node);
    if (!text || text->runs().empty()) return node.env->font();
    return fontFor(text->runs().front().style, *node.env);
}

Color effectiveColor(const ResolvedNode& node) {
    const Text* text = textOf(node);
    if (!text || text->runs().empty()) return colorFor({}, *node.env);
    return colorFor(text->runs().front().style, *node.env);
}

TextFrameOptions drawOptions(const ResolvedNode& node) {
    const auto& setting = node.textSetting;
    TextFrameOptions options;
    options.alignment = node.env->text.multilineTextAlignment;
    options.maximumLines = setting.maximumLines;
    if (setting.wrapWidth > 0) options.width = std::max(node.frame.width(), 1.0) + 0.5;
    return options;
}

Size fit(ResolvedNode& node, ProposedSize proposal) {
    const auto& textEnv = node.env->text;
    int lineLimit = textEnv.lineLimit.value_or(0);
    bool wraps = proposal.width && std::isfinite(*proposal.width);
    TextFrameOptions options;
    options.alignment = textEnv.multilineTextAlignment;
    options.maximumLines = lineLimit;

    std::optional<double> lineHeight;  // at scale 1, when a height bounds the lines
    // The text as shown is worked out once; each scale only sizes its fonts.
    const Text* text = textOf(node);
    const ShownRuns runs = text ? text->shownRuns(*node.env) : ShownRuns{};
    auto shownAt = [&](double scale) {
        return text ? attributedRuns(node, *text, runs, scale, true) : AttributedString{};
    };
    auto measureAt = [&](double scale) {
        if (lineHeight && *lineHeight > 0) {
            // No more lines than the height holds at this scale (one at least): a
            // smaller font may fit more lines into the same height.
            int fitting = std::max(1, static_cast<int>(std::floor((*proposal.height + 0.5) / (*lineHeight * scale))));
            options.maximumLines = lineLimit > 0 ? std::min(lineLimit, fitting) : fitting;
        }
        return measureTextFrame(shownAt(scale), options);
    };
    if (!wraps) {
        // Ideal: the text unwrapped (lines only where it has newlines).
        auto metrics = measureAt(1);
        node.textSetting = {1, lineLimit, 0};
        return metrics.size;
    }
    double width = std::max(0.0, *proposal.width);
    options.width = std::max(width, 1.0);
    if (proposal.height && std::isfinite(*proposal.height)) lineHeight = measureAt(1).lineHeight;
    double minimum = std::clamp(textEnv.minimumScaleFactor, 0.01, 1.0);
    double scale = 1;
    auto metrics = measureAt(scale);
    auto fits = [&](const TextFrameMetrics& m) {
        bool tooTall = proposal.height && std::isfinite(*proposal.height) && m.size.height > *proposal.height + 0.5;
        return !m.truncated && m.size.width <= width + 0.5 && !tooTall;
    };
    if (!fits(metrics) && minimum < 1) {
        // A one-line text's width scales with its font (to a few thousandths of a
        // point per character): a step at which the unwrapped line is clearly wider
        // than the proposal is cut at that step, so it is not measured. A stack asks
        // each child its least size with no width at all, and a text that may
        // shrink to a tenth would otherwise be shaped at every step down to it.
        std::optional<double> lineWidth;
        if (lineLimit == 1 && isOneParagraph(runs)) {
            TextFrameOptions unwrapped;
            unwrapped.maximumLines = 1;
            unwrapped.alignment = options.alignment;
            lineWidth = measureTextFrame(shownAt(1), unwrapped).size.width;
        }
        auto clearlyTooWide = [&](double at) { return lineWidth && at * *lineWidth > (width + 0.5) * 1.02 + 1; };
        // Likewise a text is at least its first line tall, and a line's height scales
        // with its font: a stack asking for the least height proposes none, and every
        // step but the smallest would be shaped only to find the text too tall.
        auto clearlyTooTall = [&](double at) {
            return lineHeight && *lineHeight > 0 && at * *lineHeight > (*proposal.height + 0.5) * 1.02 + 1;
        };
        // Shrink step by step; the first scale that fits wins, else the minimum with "…".
        for (scale = 0.95; scale > minimum - 1e-9; scale -= 0.05) {
            if (clearlyTooWide(scale) || clearlyTooTall(scale)) continue;
            metrics = measureAt(scale);
            if (fits(metrics)) break;
        }
        if (!fits(metrics)) {
            scale = minimum;
            metrics = measureAt(scale);
        }
    }
    node.textSetting = {scale, options.maximumLines, options.width};
    return {std::min(metrics.size.width, width), metrics.size.height};
}

}  // namespace platform::text_setting
