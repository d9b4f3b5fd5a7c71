// Drawing a month bar chart with its reference lines and titles through the view
// layer (resolve, layout, render) beside painting the same laid-out shapes and
// texts straight with the graphics layer over cairo, in the same run. The
// baseline's shapes and texts are taken once from a laid-out tree, so both draw
// the same picture and the difference is what the view layer costs.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"
#include "widgets/shell/ChartView.hpp"

namespace {

using dorvane::ChartView;
using platform::Color;

const platform::Size canvas{329, 155};

ChartView monthChart() {
    ChartView::BarChartViewConfiguration bars;
    bars.barColor = Color::rgb24(0x3399FF);
    bars.barHighlightColor = Color::rgb24(0xFF7E35);
    bars.barBackgroundColor = Color::white(0, 0.08);
    bars.barBackgroundHeight = ChartView::BarBackgroundHeight::maximum;
    bars.barSpacing = 2;
    bars.barCornerRadiusPercent = 0.5;
    ChartView::Style style;
    style.xAxisLabelFont = platform::Font::systemFont(9, platform::Font::Weight::medium);
    style.xAxisLabelColor = Color::white(0.45);
    style.averageLineColor = Color::white(0.4);
    style.baselineColor = Color::rgb24(0xFF7E35);
    std::vector<platform::Point> values;
    for (int day = 1; day <= 24; ++day) values.push_back({double(day), 3600 * (3 + 2 * std::sin(day / 2.0))});
    auto data =
        ChartView::DataSource::period(dorvane::DateRange::monthly, platform::Date(736245000), values, {0, 6 * 3600},
                                      {{"0", 0}, {"3h", 10800}, {"6h", 21600}}, 3 * 3600.0, 4 * 3600.0, "Avg", "Goal");
    return ChartView(data, style, ChartView::ChartType::bar(bars));
}

platform::EnvironmentValues environment() {
    platform::EnvironmentValues env;
    env.now = platform::Date(736245000);
    return env;
}

void BM_ChartThroughViewLayer(benchmark::State& state) {
    const auto view = monthChart().view();
    const auto env = environment();
    platform::RenderOptions options;
    options.canvas = canvas;
    for (auto _ : state) {
        auto tree = platform::resolve(view, env);
        platform::layout(tree, canvas);
        auto image = platform::render(tree, options);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ChartThroughViewLayer)->Unit(benchmark::kMillisecond);

// One thing the baseline paints: a filled or stroked path, or a text at a point.
struct Painting {
    platform::Path path;
    Color color;
    std::optional<platform::StrokeStyle> stroke;
    std::optional<platform::AttributedString> text;
    platform::Point at;
};

void collect(const platform::ResolvedNode& node, platform::Point shift, std::vector<Painting>& out) {
    if (const auto* offset = std::get_if<platform::nodes::Offset>(&node.data))
        shift = {shift.x + offset->x, shift.y + offset->y};
    platform::Rect frame(node.frame.minX() + shift.x, node.frame.minY() + shift.y, node.frame.width(),
                         node.frame.height());
    if (const auto* shape = std::get_if<platform::nodes::ShapeLeaf>(&node.data)) {
        const auto& paint = shape->stroke ? *shape->stroke : *shape->fill;
        out.push_back({shape->shape.path(frame),
                       platform::text_setting::colorOf(paint, *node.env),
                       shape->stroke ? std::optional(shape->style) : std::nullopt,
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
    for (const auto& child : node.children) collect(child, shift, out);
}

void BM_DirectCairoSameShapes(benchmark::State& state) {
    auto tree = platform::resolve(monthChart().view(), environment());
    platform::layout(tree, canvas);
    std::vector<Painting> paintings;
    collect(tree, {0, 0}, paintings);
    for (auto _ : state) {
        auto image = platform::ImageContext::render(canvas, false, 2, [&](platform::ImageContext& ctx) {
            for (const auto& p : paintings) {
                if (p.text)
                    ctx.draw(*p.text, p.at);
                else if (p.stroke)
                    ctx.stroke(p.path, p.color, *p.stroke);
                else
                    ctx.fill(p.path, p.color);
            }
        });
        benchmark::DoNotOptimize(image);
    }
    state.counters["paintings"] = static_cast<double>(paintings.size());
}
BENCHMARK(BM_DirectCairoSameShapes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
