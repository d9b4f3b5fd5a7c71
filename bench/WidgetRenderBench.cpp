// Rendering one widget entry to PNG through the view layer (resolve, layout,
// draw, encode) beside drawing the same picture directly on the graphics layer
// over cairo, with every position worked out by hand, in the same run.
#include <benchmark/benchmark.h>

#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"

namespace {

namespace ui = platform::ui;
using platform::Color;
using platform::Font;

const platform::Date start(736245000);
const Color orange = Color::rgb24(0xFF8D57);
const Color top = Color::rgb24(0x36466E);
const Color bottom = Color::rgb24(0x1F2A44);

platform::View entryView() {
    platform::DateInterval session(start, 1500.0);
    return ui::VStack(
               platform::HorizontalAlignment::leading, 6,
               {platform::Text::verbatim("Focus").font(Font::systemFont(15, Font::Weight::semibold)), ui::Spacer(0),
                platform::Text::timerInterval(session).monospacedDigit().font(Font::systemFont(34, Font::Weight::bold)),
                ui::Capsule()
                    .foregroundColor(Color::white(1, 0.15))
                    .frame(std::nullopt, 4)
                    .overlay(ui::Capsule().foregroundColor(orange).frame(123 * 0.2, 4), platform::Alignment::leading),
                platform::Text::verbatim("Deep work").font(Font::systemFont(13))})
        .padding(16)
        .frame({.maxWidth = platform::infinity,
                .maxHeight = platform::infinity,
                .alignment = platform::Alignment::topLeading})
        .foregroundColor(Color::white())
        .containerBackground(ui::Gradient(
            platform::LinearGradient::evenly({top, bottom}, platform::UnitPoint::top(), platform::UnitPoint::bottom())))
        .widgetURL(*platform::URL::fromString("dorvane://x-callback-url/current-focus"));
}

void BM_ViewLayerEntryToPNG(benchmark::State& state) {
    platform::EnvironmentValues env;
    env.now = start + 300;
    platform::View view = entryView();
    platform::WidgetRenderRequest request;
    request.contentMarginsDisabled = true;
    for (auto _ : state) {
        auto rendered = platform::renderWidget(view, request, env);
        auto png = rendered.image->pngData();
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_ViewLayerEntryToPNG)->Unit(benchmark::kMillisecond);

void BM_DirectCairoSamePicture(benchmark::State& state) {
    using platform::AttributedString;
    using platform::Point;
    using platform::Rect;
    for (auto _ : state) {
        auto image = platform::ImageContext::render({155, 155}, false, 2, [](platform::ImageContext& ctx) {
            Rect canvas(0, 0, 155, 155);
            ctx.clip(platform::Path::roundedRect(canvas, 22));
            ctx.fillLinearGradient(platform::Path::rect(canvas), {{0, top}, {1, bottom}}, {77.5, 0}, {77.5, 155});
            ctx.draw(AttributedString("Focus", {Font::systemFont(15, Font::Weight::semibold), Color::white()}),
                     Point{16, 16});
            ctx.draw(AttributedString("20:00",
                                      {Font::systemFont(34, Font::Weight::bold).monospacedDigits(), Color::white()}),
                     Point{16, 68.29});
            ctx.fill(platform::Path::roundedRect(Rect(16, 113.87, 123, 4), 2), Color::white(1, 0.15));
            ctx.fill(platform::Path::roundedRect(Rect(16, 113.87, 24.6, 4), 2), orange);
            ctx.draw(AttributedString("Deep work", {Font::systemFont(13), Color::white()}), Point{16, 123.87});
        });
        auto png = image->pngData();
        benchmark::DoNotOptimize(png);
    }
}
BENCHMARK(BM_DirectCairoSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
