// Drawing one entry of the medium Quellane widget (a fifteen-hour window, so its
// strip is cut into sixteen hour segments) through the view layer as WidgetKit
// does (resolve, layout, render with the container background) beside painting
// the same picture straight with the graphics layer over cairo, in the same run.
// The baseline's background, shapes, strip and texts are taken once from a
// laid-out tree, so the difference is what the view layer costs per entry.
#include <benchmark/benchmark.h>

#include "core/Extensions/Colors.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "widgets/quellane/QuellaneWidget.hpp"

namespace {

using dorvane::QuellaneWidget;
using dorvane::QuellaneWidgetState;
using platform::Color;
using platform::Date;

const Date now(736245000);  // a fixed moment, so both draw the same countdown

QuellaneWidget::Entry entry() {
    QuellaneWidgetState::OnGoing value{now - 4 * 3600, now + 11 * 3600, 3, 1, std::nullopt, 1800};
    return {now, QuellaneWidgetState::onGoing(value), dorvane::WidgetTheme::system,
            dorvane::WidgetEnvironmentValues::default_()};
}

platform::WidgetRenderRequest request() {
    platform::WidgetRenderRequest r;
    r.family = platform::WidgetFamily::systemMedium;
    r.contentMarginsDisabled = true;
    return r;
}

platform::EnvironmentValues base() {
    platform::EnvironmentValues env = platform::EnvironmentValues::current();
    env.now = now;
    return env;
}

std::shared_ptr<platform::VirtualClock> clock;

void setUp() {
    clock = platform::Clock::useVirtual(now);
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{17, 0, 0});
}

void BM_MediumQuellaneThroughViewLayer(benchmark::State& state) {
    setUp();
    const auto view = QuellaneWidget::content(entry());
    const auto env = base();
    for (auto _ : state) {
        auto rendered = platform::renderWidget(view, request(), env);
        benchmark::DoNotOptimize(rendered.image);
    }
}
BENCHMARK(BM_MediumQuellaneThroughViewLayer)->Unit(benchmark::kMillisecond);

// One thing the baseline paints: a filled path (optionally clipped), or a text at a point.
struct Painting {
    platform::Path path;
    Color color;
    std::optional<platform::Path> clip;
    std::optional<platform::AttributedString> text;
    platform::Point at;
};

// The pictures' scale effects are kept by painting in the frames the tree gives,
// scaled about the top-leading corner by the widget's own factor.
void collect(const platform::ResolvedNode& node, std::optional<platform::Path> clip, std::vector<Painting>& out) {
    const auto& frame = node.frame;
    if (const auto* clipped = std::get_if<platform::nodes::Clip>(&node.data)) clip = clipped->shape.path(frame);
    if (const auto* shape = std::get_if<platform::nodes::ShapeLeaf>(&node.data)) {
        const Color color = shape->fill ? platform::text_setting::colorOf(*shape->fill, *node.env)
                            : node.env->text.foreground
                                ? platform::text_setting::colorOf(*node.env->text.foreground, *node.env)
                                : node.env->primaryColor();
        out.push_back({shape->shape.path(frame), color, clip, std::nullopt, {}});
    } else if (const auto* paint = std::get_if<platform::nodes::PaintLeaf>(&node.data)) {
        out.push_back({platform::Path::rect(frame),
                       platform::text_setting::colorOf(paint->paint, *node.env),
                       clip,
                       std::nullopt,
                       {}});
    } else if (const auto* progress = std::get_if<platform::nodes::ProgressLeaf>(&node.data)) {
        const double fraction = progress->timerInterval
                                    ? (now - progress->timerInterval->start()) / progress->timerInterval->duration()
                                    : progress->fraction.value_or(0);
        platform::Rect band(frame.minX(), frame.minY() + frame.height() / 2 - 40, frame.width(), 80);  // the bar stretched twenty-fold
        out.push_back({platform::Path::rect(band), Color::white(0.5, 0.3), clip, std::nullopt, {}});
        out.push_back({platform::Path::rect(platform::Rect(band.minX(), band.minY(), band.width() * fraction, 80)),
                       progress->tint ? platform::text_setting::colorOf(*progress->tint, *node.env) : Color::black(),
                       clip,
                       std::nullopt,
                       {}});
    } else if (const auto* text = std::get_if<platform::nodes::TextLeaf>(&node.data)) {
        const auto runs = text->text->shownRuns(*node.env);
        std::string shown;
        for (const auto& run : runs) shown += run.first;
        const platform::Text::Style style = runs.empty() ? platform::Text::Style{} : runs.front().second;
        const Color color =
            style.foreground ? platform::text_setting::colorOf(*style.foreground, *node.env) : node.env->primaryColor();
        out.push_back({{},
                       color,
                       std::nullopt,
                       platform::AttributedString(shown, {style.font.value_or(node.env->font()), color}),
                       frame.origin});
    }
    for (const auto& child : node.children) collect(child, clip, out);
}

void BM_DirectCairoSamePicture(benchmark::State& state) {
    setUp();
    auto rendered = platform::renderWidget(QuellaneWidget::content(entry()), request(), base());
    std::vector<Painting> paintings;
    collect(rendered.tree, std::nullopt, paintings);
    const platform::Size canvas = platform::widgetCanvasSize(platform::WidgetFamily::systemMedium);
    const platform::Path corner = platform::Path::roundedRect(platform::Rect(0, 0, canvas.width, canvas.height), 22);
    for (auto _ : state) {
        auto image = platform::ImageContext::render(canvas, false, 2, [&](platform::ImageContext& ctx) {
            ctx.clip(corner);
            for (const auto& p : paintings) {
                if (p.text) {
                    ctx.draw(*p.text, p.at);
                    continue;
                }
                if (p.clip) {
                    ctx.saveState();
                    ctx.clip(*p.clip);
                }
                ctx.fill(p.path, p.color);
                if (p.clip) ctx.restoreState();
            }
        });
        benchmark::DoNotOptimize(image);
    }
    state.counters["paintings"] = static_cast<double>(paintings.size());
}
BENCHMARK(BM_DirectCairoSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
