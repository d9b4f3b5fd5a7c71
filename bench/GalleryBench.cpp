// The gallery's pictures of the bundle's Live Activities (every preview state in
// every presentation, iOS 18) drawn through the view layer (resolve, layout,
// render), as `dorvane widgets gallery` draws them, beside painting the same
// laid-out shapes, texts and images straight with the graphics layer over cairo.
// The baseline's paintings are taken once from the laid-out trees, so both draw
// the same pictures; the time is per picture. Files are not written by either.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/activitykit/ActivityConfiguration.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/graphics/AttributedString.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"
#include "widgets/shell/ScreenTimeWidgetBundle.hpp"

namespace {

using platform::ActivityPresentation;
using platform::Color;

struct Picture {
    platform::View view;
    ActivityPresentation presentation;
};

platform::EnvironmentValues environment() {
    platform::EnvironmentValues env = platform::EnvironmentValues::current();
    env.systemVersion = {18, 0, 0};
    return env;
}

std::vector<Picture> pictures() {
    platform::SystemInfo::setSystem("iOS", platform::OperatingSystemVersion{18, 0, 0});
    std::vector<Picture> list;
    for (const auto& item : dorvane::extensionBundle().body()) {
        const auto* held = std::get_if<std::shared_ptr<const platform::LiveActivityConfiguration>>(&item);
        if (!held) continue;
        auto activity = std::dynamic_pointer_cast<const platform::ActivityPreviewable>(*held);
        if (!activity) continue;
        for (std::size_t i = 0; i < activity->previewNames().size(); ++i)
            for (auto presentation : platform::activityPresentations(*activity, {18, 0, 0}))
                list.push_back({activity->previewView(i, presentation), presentation});
    }
    return list;
}

void BM_GalleryPictureThroughViewLayer(benchmark::State& state) {
    const auto list = pictures();
    const auto env = environment();
    std::size_t drawn = 0;
    for (auto _ : state) {
        const auto& picture = list[drawn++ % list.size()];
        auto rendered = platform::renderActivity(picture.view, picture.presentation, env);
        benchmark::DoNotOptimize(rendered.image);
    }
    state.counters["pictures"] = static_cast<double>(list.size());
}
BENCHMARK(BM_GalleryPictureThroughViewLayer)->Unit(benchmark::kMillisecond);

// One thing the baseline paints: a filled path, a text at a point or an image in a rect.
struct Painting {
    platform::Path path;
    Color color;
    std::optional<platform::AttributedString> text;
    std::optional<platform::Image> image;
    platform::Rect frame;
    double strokeWidth = 0;  // above 0: the path is stroked
};

void collect(const platform::ResolvedNode& node, std::vector<Painting>& out) {
    if (node.hidden) return;
    if (const auto* shape = std::get_if<platform::nodes::ShapeLeaf>(&node.data)) {
        const auto paint = shape->fill ? *shape->fill : platform::Paint(node.env->primaryColor());
        out.push_back({shape->shape.path(node.frame), platform::text_setting::colorOf(paint, *node.env), std::nullopt,
                       std::nullopt, node.frame});
    } else if (const auto* paint = std::get_if<platform::nodes::PaintLeaf>(&node.data)) {
        out.push_back({platform::Path::rect(node.frame), platform::text_setting::colorOf(paint->paint, *node.env),
                       std::nullopt, std::nullopt, node.frame});
    } else if (const auto* text = std::get_if<platform::nodes::TextLeaf>(&node.data)) {
        const auto runs = text->text->shownRuns(*node.env);
        std::string shown;
        for (const auto& run : runs) shown += run.first;
        const platform::Text::Style style = runs.empty() ? platform::Text::Style{} : runs.front().second;
        const Color color =
            style.foreground ? platform::text_setting::colorOf(*style.foreground, *node.env) : node.env->primaryColor();
        out.push_back({{}, color, platform::AttributedString(shown, {style.font.value_or(node.env->font()), color}),
                       std::nullopt, node.frame});
    } else if (const auto* progress = std::get_if<platform::nodes::ProgressLeaf>(&node.data)) {
        // The track and the tinted part, as two strokes of the ring (or two bars).
        const Color tint = progress->tint ? platform::text_setting::colorOf(*progress->tint, *node.env)
                                          : node.env->primaryColor();
        const bool ring = progress->style == platform::nodes::ProgressLeaf::Style::circular;
        const platform::Rect inset(node.frame.minX() + 3, node.frame.minY() + 3, node.frame.width() - 6,
                                   node.frame.height() - 6);
        for (const Color& colour : {node.env->primaryColor().withAlpha(0.15), tint})
            out.push_back({ring ? platform::Path::ellipse(inset) : platform::Path::roundedRect(node.frame, 2), colour,
                           std::nullopt, std::nullopt, node.frame, ring ? 6.0 : 0.0});
    } else if (const auto* image = std::get_if<platform::nodes::ImageLeaf>(&node.data)) {
        if (auto bitmap = platform::Image::named(image->name, node.env->bundle))
            out.push_back({{}, Color::clear(), std::nullopt, bitmap, node.frame});
    }
    for (const auto& child : node.children) collect(child, out);
}

void BM_DirectCairoSamePictures(benchmark::State& state) {
    const auto env = environment();
    struct Prepared {
        platform::Size canvas;
        std::vector<Painting> paintings;
    };
    std::vector<Prepared> prepared;
    std::size_t paintings = 0;
    for (const auto& picture : pictures()) {
        auto rendered = platform::renderActivity(picture.view, picture.presentation, env);
        Prepared p{rendered.image ? platform::Size{rendered.image->width(), rendered.image->height()}
                                  : platform::activityCanvasSize(picture.presentation),
                   {}};
        collect(rendered.tree, p.paintings);
        paintings += p.paintings.size();
        prepared.push_back(std::move(p));
    }
    std::size_t drawn = 0;
    for (auto _ : state) {
        const auto& p = prepared[drawn++ % prepared.size()];
        auto image = platform::ImageContext::render(p.canvas, false, 2, [&](platform::ImageContext& ctx) {
            for (const auto& painting : p.paintings) {
                if (painting.text)
                    ctx.draw(*painting.text, painting.frame.origin);
                else if (painting.image)
                    ctx.draw(*painting.image, painting.frame);
                else if (painting.strokeWidth > 0)
                    ctx.stroke(painting.path, painting.color, painting.strokeWidth);
                else
                    ctx.fill(painting.path, painting.color);
            }
        });
        benchmark::DoNotOptimize(image);
    }
    state.counters["paintings/picture"] = static_cast<double>(paintings) / static_cast<double>(prepared.size());
}
BENCHMARK(BM_DirectCairoSamePictures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
