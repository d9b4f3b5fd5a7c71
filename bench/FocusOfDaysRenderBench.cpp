// One extra-large focus-of-days entry, from the provider to the picture: the
// provider builds the entry from the shared records (a week and a month of seven
// tags), then the view layer resolves, lays out and draws it. Beside it, in the
// same run, the same laid-out picture painted straight with the graphics layer
// over cairo: its shapes, texts, images and colour fills are taken once from a
// laid-out tree, so both draw the same thing and the difference is what the
// provider and the view layer cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string_view>

#include "FreshProcess.hpp"
#include "SideBySide.hpp"

#include "core/Statistics/FocusTimeToday+Focuses.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/Locale.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetDatabase.hpp"
#include "widgets/focus/FocusOfDaysWidget.hpp"

namespace {

using dorvane::FocusWidgetTag;
using platform::Color;
using platform::WidgetFamily;

const platform::Date today(738'072'000);  // Wednesday 22 May 2024, 12:00 UTC

// A fresh container with seven tags, today's record, this week and this month.
// A fresh process started for the first-entry measurement (flag below) reads the
// records its parent wrote, as an extension reads what the application stored.
constexpr const char* firstEntryFlag = "--first-entry";

void useBenchEnvironment() {
    platform::TimeZone::setCurrent(platform::TimeZone("UTC"));
    platform::Clock::useVirtual(today);
}

void writeRecords() {
    static bool written = false;
    if (written) return;
    written = true;
    auto root = std::filesystem::temp_directory_path() / "dorvane-focus-bench";
    std::filesystem::remove_all(root);
    setenv("DORVANE_HOME", root.c_str(), 1);
    useBenchEnvironment();
    const char* ids[] = {"work", "read", "study", "gym", "music", "write", "games"};
    const char* emoji[] = {"💼", "📚", "🧠", "🏃", "🎵", "✍️", "🎮"};
    std::vector<dorvane::WidgetTag> tags;
    for (int i = 0; i < 7; ++i)
        tags.emplace_back(ids[i], ids[i], emoji[i], dorvane::WidgetFocusGoal{1800.0 * (1 + i % 3), i % 2 == 0},
                          dorvane::FocusType::addTime(), false);
    dorvane::IntentDatabase::setTags(tags);
    dorvane::WidgetDatabase::setTags(tags);
    auto day = [&](platform::Date date, double f) {
        dorvane::FocusTimeToday record;
        record.date = date;
        for (int i = 0; i < 7; ++i)
            record.focusTimes.emplace_back(ids[i], emoji[i], ids[i], f * 600 * (i + 1), 1800.0, "#659EF0");
        return record;
    };
    dorvane::AppGroupKeys::focusTimeToday().set(day(today, 1));
    std::vector<dorvane::FocusTimeToday> week, month;
    for (int i = 0; i < 7; ++i) week.push_back(day(today + (i - 2) * 86400.0, i <= 2 ? 1 + i * 0.3 : 0));
    for (int d = 1; d <= 31; ++d) month.push_back(day(today + (d - 22) * 86400.0, d <= 22 ? (d % 4) * 0.4 : 0));
    dorvane::AppGroupKeys::focusTimeThisWeek().set(week);
    dorvane::AppGroupKeys::focusTimeThisMonth().set(month);
}

dorvane::FocusTimeOfDaysConfigurationIntent configuration() {
    dorvane::FocusTimeOfDaysConfigurationIntent intent;
    intent.setChartTags(std::vector{FocusWidgetTag("work", "work").withDateRange(dorvane::DateRange::weekly),
                                    FocusWidgetTag::totalTag().withDateRange(dorvane::DateRange::monthly)});
    return intent;
}

platform::WidgetRenderRequest request() {
    platform::WidgetRenderRequest r;
    r.family = WidgetFamily::systemExtraLarge;
    r.contentMarginsDisabled = true;
    r.scale = 2;
    return r;
}

platform::EnvironmentValues environment() {
    auto env = platform::EnvironmentValues::current();
    env.timeZone = platform::TimeZone("UTC");
    return env;
}

// One entry from the provider to the picture.
void oneEntry() {
    dorvane::FocusOfDaysWidget::Provider provider;
    std::optional<platform::Timeline<dorvane::FocusOfDaysEntry>> timeline;
    provider.getTimeline(configuration(), {}, [&](auto made) { timeline = std::move(made); });
    auto drawn = platform::renderWidget(dorvane::FocusOfDaysWidget::content(timeline->entries.front()), request(),
                                        environment());
    benchmark::DoNotOptimize(drawn.image);
}

void BM_FocusOfDaysExtraLargeEntry(benchmark::State& state) {
    writeRecords();
    const auto intent = configuration();
    const auto env = environment();
    dorvane::FocusOfDaysWidget::Provider provider;
    for (auto _ : state) {
        std::optional<platform::Timeline<dorvane::FocusOfDaysEntry>> timeline;
        provider.getTimeline(intent, {}, [&](auto made) { timeline = std::move(made); });
        auto drawn =
            platform::renderWidget(dorvane::FocusOfDaysWidget::content(timeline->entries.front()), request(), env);
        benchmark::DoNotOptimize(drawn.image);
    }
}
BENCHMARK(BM_FocusOfDaysExtraLargeEntry)->Unit(benchmark::kMillisecond);

void BM_FirstEntryOfAFreshProcess(benchmark::State& state) {
    writeRecords();
    bench::firstEntryOfFreshProcesses(state, firstEntryFlag);
}
BENCHMARK(BM_FirstEntryOfAFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(8);

// One thing the baseline paints.
struct Painting {
    enum class Kind { fill, stroke, text, image, gradient } kind;
    platform::Path path;
    Color color;
    platform::StrokeStyle stroke;
    std::optional<platform::AttributedString> text;
    std::optional<platform::Image> image;
    platform::Rect frame;
    std::vector<platform::GradientStop> stops;
    platform::Point start, end;
};

void collect(const platform::ResolvedNode& node, platform::Point shift, std::vector<Painting>& out) {
    if (node.hidden) return;
    if (const auto* offset = std::get_if<platform::nodes::Offset>(&node.data))
        shift = {shift.x + offset->x, shift.y + offset->y};
    platform::Rect frame(node.frame.minX() + shift.x, node.frame.minY() + shift.y, node.frame.width(),
                         node.frame.height());
    if (const auto* shape = std::get_if<platform::nodes::ShapeLeaf>(&node.data)) {
        if (shape->stroke)
            out.push_back({Painting::Kind::stroke, shape->shape.path(frame),
                           platform::text_setting::colorOf(*shape->stroke, *node.env), shape->style});
        else if (shape->fill)
            out.push_back({Painting::Kind::fill, shape->shape.path(frame),
                           platform::text_setting::colorOf(*shape->fill, *node.env)});
    } else if (const auto* paint = std::get_if<platform::nodes::PaintLeaf>(&node.data)) {
        // The container's background is a gradient: the baseline paints it as one too.
        if (const auto* gradient = std::get_if<platform::LinearGradient>(&paint->paint)) {
            Painting painting{Painting::Kind::gradient, platform::Path::rect(frame)};
            for (const auto& stop : gradient->stops)
                painting.stops.push_back({stop.location, stop.color.resolvedColor(node.env->traits())});
            painting.start = gradient->startPoint.in(frame);
            painting.end = gradient->endPoint.in(frame);
            out.push_back(std::move(painting));
        } else {
            out.push_back({Painting::Kind::fill, platform::Path::rect(frame),
                           platform::text_setting::colorOf(paint->paint, *node.env)});
        }
    } else if (const auto* image = std::get_if<platform::nodes::ImageLeaf>(&node.data)) {
        if (image->bitmap) out.push_back({Painting::Kind::image, {}, {}, {}, std::nullopt, image->bitmap, frame});
    } else if (const auto* text = std::get_if<platform::nodes::TextLeaf>(&node.data)) {
        const auto runs = text->text->shownRuns(*node.env);
        std::string shown;
        for (const auto& run : runs) shown += run.first;
        const platform::Text::Style style = runs.empty() ? platform::Text::Style{} : runs.front().second;
        const Color color =
            style.foreground ? platform::text_setting::colorOf(*style.foreground, *node.env) : node.env->primaryColor();
        out.push_back({Painting::Kind::text,
                       {},
                       color,
                       {},
                       platform::AttributedString(shown, {style.font.value_or(node.env->font()), color}),
                       std::nullopt,
                       frame});
    }
    for (const auto& child : node.children) collect(child, shift, out);
}

void paintDirectly(const std::vector<Painting>& paintings) {
    const auto canvas = platform::widgetCanvasSize(WidgetFamily::systemExtraLarge);
    {
        auto image = platform::ImageContext::render(canvas, false, 2, [&](platform::ImageContext& ctx) {
            ctx.clip(platform::Path::roundedRect(platform::Rect(0, 0, canvas.width, canvas.height), 22));
            for (const auto& p : paintings) {
                switch (p.kind) {
                    case Painting::Kind::fill:
                        ctx.fill(p.path, p.color);
                        break;
                    case Painting::Kind::stroke:
                        ctx.stroke(p.path, p.color, p.stroke);
                        break;
                    case Painting::Kind::text:
                        ctx.draw(*p.text, p.frame.origin);
                        break;
                    case Painting::Kind::image:
                        ctx.draw(*p.image, p.frame);
                        break;
                    case Painting::Kind::gradient:
                        ctx.fillLinearGradient(p.path, p.stops, p.start, p.end);
                        break;
                }
            }
        });
        benchmark::DoNotOptimize(image);
    }
}

std::vector<Painting> paintingsOfAnEntry() {
    writeRecords();
    dorvane::FocusOfDaysEntry entry(platform::Date::now(), configuration());
    auto drawn = platform::renderWidget(dorvane::FocusOfDaysWidget::content(entry), request(), environment());
    std::vector<Painting> paintings;
    collect(drawn.tree, {0, 0}, paintings);
    return paintings;
}

void BM_DirectCairoSamePicture(benchmark::State& state) {
    const auto paintings = paintingsOfAnEntry();
    for (auto _ : state) paintDirectly(paintings);
    state.counters["paintings"] = static_cast<double>(paintings.size());
}
BENCHMARK(BM_DirectCairoSamePicture)->Unit(benchmark::kMillisecond);

// The entry and the direct painting alternately in one run: `ratio` (CPU) and
// `ratio_wall` are the entry over the painting.
void BM_EntryBesideDirectCairo(benchmark::State& state) {
    const auto paintings = paintingsOfAnEntry();
    bench::sideBySide(
        state, [&] { paintDirectly(paintings); }, oneEntry);
}
BENCHMARK(BM_EntryBesideDirectCairo)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == firstEntryFlag) {
        useBenchEnvironment();
        return bench::printFirstAndSteady(oneEntry, 5);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
