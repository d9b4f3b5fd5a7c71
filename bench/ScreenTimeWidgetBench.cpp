// One entry of the extra-large screen-time-of-days widget: the provider's entry
// from the suite's week and month records, resolved, laid out and drawn through
// the view layer, beside painting the same laid-out picture (its texts, fills,
// gradients, strokes and images, taken from the tree once) straight on the
// graphics layer over cairo, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "FreshProcess.hpp"
#include "SideBySide.hpp"

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Container.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "shared/AppGroupKeys.hpp"
#include "widgets/screentime/ScreenTimeOfDaysWidget.hpp"

namespace {

using platform::Date;
using platform::ResolvedNode;

// 2024-05-22 10:00 UTC, a Wednesday late in a month.
const Date now = Date::fromUnix(1716372000.0);

dorvane::ScreenTimeToday day(Date start, int n) {
    dorvane::ScreenTimeToday d(start, 9000 + 1500 * (n % 7), 40 + 7 * (n % 6), 1800, 900 + 60 * (n % 5),
                               600 + 120 * (n % 4), start + 23400 + 600 * (n % 5), start - 1800 + 900 * (n % 4),
                               25200 + 600 * (n % 3), platform::DateInterval(start + 36000, 3600 + 300.0 * (n % 3)),
                               platform::DateInterval(start + 72000, 1200 + 300.0 * (n % 4)));
    return d;
}

void writeRecords() {
    const Date may1 = Date::fromUnix(1714521600.0);
    std::vector<dorvane::ScreenTimeToday> month, week;
    for (int d = 0; d < 31; ++d) month.push_back(day(may1 + d * 86400.0, d + 1));
    for (int d = 19; d < 26; ++d) week.push_back(month[d]);  // Monday 20 to Sunday 26 May
    dorvane::AppGroupKeys::screenTimeToday().set(month[21]);
    dorvane::AppGroupKeys::screenTimeThisWeek().set(dorvane::ScreenTimeOfDays(week));
    dorvane::AppGroupKeys::screenTimeThisMonth().set(dorvane::ScreenTimeOfDays(month));
}

dorvane::ScreenTimeOfDaysConfigurationIntent configuration() {
    dorvane::ScreenTimeOfDaysConfigurationIntent intent;
    dorvane::ScreenTimeWidgetDataTypeWithDateRange week("screenTime.1", "Screen Time");
    week.setDataID("screenTime");
    week.setDataName("Screen Time");
    week.setDateRange(dorvane::DateRange::weekly);
    dorvane::ScreenTimeWidgetDataTypeWithDateRange month("pickups.2", "Pickups");
    month.setDataID("pickups");
    month.setDataName("Pickups");
    month.setDateRange(dorvane::DateRange::monthly);
    intent.setChartItems(std::vector{week, month});
    return intent;
}

// A fresh process started for the first-entry measurement reads the records its
// parent wrote, as an extension reads what the application stored.
constexpr const char* rootVariable = "DORVANE_BENCH_RECORDS_ROOT";

struct Setup {
    Setup() {
        const char* given = std::getenv(rootVariable);
        owner = !given || !*given;
        root = owner ? std::filesystem::temp_directory_path() / ("dorvane-bench-" + std::to_string(::getpid()))
                     : std::filesystem::path(given);
        std::filesystem::create_directories(root);
        platform::Container::setRoot(root);
        platform::Clock::useVirtual(now);
        platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
        platform::Locale::setCurrent(platform::Locale("en_US"));
        if (owner) {
            writeRecords();
            setenv(rootVariable, root.c_str(), 1);
        }
        request.family = platform::WidgetFamily::systemExtraLarge;
        request.contentMarginsDisabled = true;
    }
    ~Setup() {
        if (owner) std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    bool owner = true;
    platform::WidgetRenderRequest request;
};

Setup& setup() {
    static Setup instance;
    return instance;
}

dorvane::ScreenTimeOfDaysEntry providerEntry() {
    dorvane::ScreenTimeOfDaysWidget::Provider provider;
    std::optional<dorvane::ScreenTimeOfDaysEntry> entry;
    provider.getTimeline(configuration(), {}, [&](platform::Timeline<dorvane::ScreenTimeOfDaysEntry> timeline) {
        entry = timeline.entries.front();
    });
    return *entry;
}

platform::RenderedWidget renderOneEntry() {
    return platform::renderWidget(dorvane::ScreenTimeOfDaysWidget::content(providerEntry()), setup().request,
                                  platform::EnvironmentValues::current());
}

// What the renderer draws of a laid-out tree, as plain drawing calls.
struct Painting {
    struct Step {
        std::function<void(platform::ImageContext&)> draw;
    };
    std::vector<Step> steps;
};

platform::Color colorOf(const platform::Paint& paint, const platform::EnvironmentValues& env) {
    if (const auto* color = std::get_if<platform::DynamicColor>(&paint)) return color->resolvedColor(env.traits());
    return env.primaryColor();
}

void collect(const ResolvedNode& node, Painting& painting) {
    if (node.hidden) return;
    const auto& env = *node.env;
    const platform::Rect frame = node.frame;
    if (const auto* text = std::get_if<platform::nodes::TextLeaf>(&node.data)) {
        platform::AttributedString string;
        for (const auto& [shown, style] : text->text->shownRuns(env)) {
            platform::TextAttributes attributes;
            attributes.font = style.font.value_or(env.font());
            attributes.foregroundColor =
                style.foreground ? colorOf(*style.foreground, env)
                                 : (env.text.foreground ? colorOf(*env.text.foreground, env) : env.primaryColor());
            string.append(platform::AttributedString(shown, attributes));
        }
        painting.steps.push_back({[string, frame](platform::ImageContext& ctx) { ctx.draw(string, frame.origin); }});
    } else if (const auto* shape = std::get_if<platform::nodes::ShapeLeaf>(&node.data)) {
        platform::Path path = shape->shape.path(frame, 22);
        if (shape->stroke) {
            auto color = colorOf(*shape->stroke, env);
            auto style = shape->style;
            painting.steps.push_back(
                {[path, color, style](platform::ImageContext& ctx) { ctx.stroke(path, color, style); }});
        } else {
            auto color = shape->fill ? colorOf(*shape->fill, env) : env.primaryColor();
            painting.steps.push_back({[path, color](platform::ImageContext& ctx) { ctx.fill(path, color); }});
        }
    } else if (const auto* paint = std::get_if<platform::nodes::PaintLeaf>(&node.data)) {
        if (const auto* gradient = std::get_if<platform::LinearGradient>(&paint->paint)) {
            std::vector<platform::GradientStop> stops;
            for (const auto& stop : gradient->stops)
                stops.push_back({stop.location, stop.color.resolvedColor(env.traits())});
            platform::Point start{frame.origin.x + frame.size.width * gradient->startPoint.x,
                                  frame.origin.y + frame.size.height * gradient->startPoint.y};
            platform::Point end{frame.origin.x + frame.size.width * gradient->endPoint.x,
                                frame.origin.y + frame.size.height * gradient->endPoint.y};
            painting.steps.push_back({[frame, stops, start, end](platform::ImageContext& ctx) {
                ctx.fillLinearGradient(platform::Path::rect(frame), stops, start, end);
            }});
        } else {
            auto color = colorOf(paint->paint, env);
            painting.steps.push_back({[frame, color](platform::ImageContext& ctx) { ctx.fill(frame, color); }});
        }
    } else if (const auto* image = std::get_if<platform::nodes::ImageLeaf>(&node.data)) {
        if (image->bitmap) {
            auto bitmap = *image->bitmap;
            painting.steps.push_back({[bitmap, frame](platform::ImageContext& ctx) { ctx.draw(bitmap, frame); }});
        }
    }
    for (const auto& child : node.children) collect(child, painting);
}

void BM_ExtraLargeScreenTimeOfDaysEntry(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        auto rendered = renderOneEntry();
        benchmark::DoNotOptimize(rendered.image);
    }
}
BENCHMARK(BM_ExtraLargeScreenTimeOfDaysEntry)->Unit(benchmark::kMillisecond);

// The parts of an entry: the provider alone (suite reads and decoding), and the
// view layer without drawing (resolve and layout of the widget's canvas).
void BM_ProviderOnly(benchmark::State& state) {
    setup();
    for (auto _ : state) benchmark::DoNotOptimize(providerEntry());
}
BENCHMARK(BM_ProviderOnly)->Unit(benchmark::kMillisecond);

void BM_ResolveAndLayoutOnly(benchmark::State& state) {
    setup();
    const auto entry = providerEntry();
    platform::EnvironmentValues env =
        platform::widgetEnvironment(setup().request, platform::EnvironmentValues::current());
    for (auto _ : state) {
        auto tree = platform::resolve(dorvane::ScreenTimeOfDaysWidget::content(entry), env);
        platform::layout(tree, platform::widgetCanvasSize(platform::WidgetFamily::systemExtraLarge));
        benchmark::DoNotOptimize(tree);
    }
}
BENCHMARK(BM_ResolveAndLayoutOnly)->Unit(benchmark::kMillisecond);

void paintDirectly(const Painting& painting) {
    const platform::Size canvas = platform::widgetCanvasSize(platform::WidgetFamily::systemExtraLarge);
    auto image = platform::ImageContext::render(canvas, false, 2, [&](platform::ImageContext& ctx) {
        ctx.clip(platform::Path::roundedRect(platform::Rect(0, 0, canvas.width, canvas.height), 22));
        for (const auto& step : painting.steps) step.draw(ctx);
    });
    benchmark::DoNotOptimize(image);
}

void BM_DirectCairoSamePicture(benchmark::State& state) {
    setup();
    Painting painting;
    collect(renderOneEntry().tree, painting);
    for (auto _ : state) paintDirectly(painting);
    state.counters["drawing_calls"] = static_cast<double>(painting.steps.size());
}
BENCHMARK(BM_DirectCairoSamePicture)->Unit(benchmark::kMillisecond);

// The entry and the direct painting alternately in one run: `ratio` (CPU) and
// `ratio_wall` are the entry over the painting.
void BM_EntryBesideDirectCairo(benchmark::State& state) {
    setup();
    Painting painting;
    collect(renderOneEntry().tree, painting);
    bench::sideBySide(
        state, [&] { paintDirectly(painting); },
        [] {
            auto rendered = renderOneEntry();
            benchmark::DoNotOptimize(rendered.image);
        });
}
BENCHMARK(BM_EntryBesideDirectCairo)->Unit(benchmark::kMillisecond)->MinTime(3);

constexpr const char* firstEntryFlag = "--first-entry";

void BM_FirstEntryOfAFreshProcess(benchmark::State& state) {
    setup();
    bench::firstEntryOfFreshProcesses(state, firstEntryFlag);
}
BENCHMARK(BM_FirstEntryOfAFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == firstEntryFlag) {
        setup();
        return bench::printFirstAndSteady(
            [] {
                auto rendered = renderOneEntry();
                benchmark::DoNotOptimize(rendered.image);
            },
            5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
