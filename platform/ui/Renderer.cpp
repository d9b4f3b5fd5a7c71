/*
 * Draws a resolved view tree into an image: drawNode walks it, applying each wrapper's opacity,
 * clip, offset, scale or rotation around its children and drawing each leaf. Every walk carries a
 * Pass that decides which leaves draw: only container backgrounds, one render group, or a range of
 * leaf numbers. In full colour, render() draws the background pass and then the content pass onto
 * the canvas. Otherwise it records every leaf's group in drawing order, draws each run of
 * consecutive same-group leaves into its own layer, and recolours that layer before compositing it
 * in order.
 */
#include "platform/ui/Renderer.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"

namespace platform {

platform::Image recolor(const platform::Image& layer, Color color, bool byLuminance);

namespace {

namespace ts = text_setting;

// One walk's settings, passed down unchanged through drawNode except where a ContainerBackground
// clears containerBackgrounds for its background children.
struct Pass {
    std::optional<RenderGroup> only;  // none: every group
    const RenderOptions* options;
    bool containerBackgrounds;  // drawing the container backgrounds' layer
    // Leaves are numbered in drawing order; with a counter, only those numbered
    // from…to-1 draw, and a pass with `record` draws none but notes each one's group.
    int* counter = nullptr;
    int from = 0;
    int to = std::numeric_limits<int>::max();
    std::vector<RenderGroup>* record = nullptr;
};

// A gradient's stops in the environment's appearance.
std::vector<GradientStop> resolvedStops(const std::vector<GradientColorStop>& from, const EnvironmentValues& env) {
    const auto traits = env.traits();
    std::vector<GradientStop> result;
    for (const auto& stop : from) result.push_back({stop.location, stop.color.resolvedColor(traits)});
    return result;
}

// Gradients map their unit points into `rect`, not into the path's bounds, so a partly filled
// progress bar shows the gradient laid over the whole bar; any other paint becomes one colour
// through colorOf.
void fillPaint(ImageContext& ctx, const Path& path, const Paint& paint, const Rect& rect,
               const EnvironmentValues& env) {
    auto stops = [&](const std::vector<GradientColorStop>& from) { return resolvedStops(from, env); };
    if (const auto* linear = std::get_if<LinearGradient>(&paint)) {
        ctx.fillLinearGradient(path, stops(linear->stops), linear->startPoint.in(rect), linear->endPoint.in(rect));
    } else if (const auto* radial = std::get_if<RadialGradient>(&paint)) {
        ctx.fillRadialGradient(path, stops(radial->stops), radial->center.in(rect), radial->startRadius,
                               radial->endRadius);
    } else {
        ctx.fill(path, ts::colorOf(paint, env));
    }
}

// A stroke in a gradient takes every stop, spread over the shape's frame as a fill would be.
void strokePaint(ImageContext& ctx, const Path& path, const Paint& paint, const Rect& rect, const StrokeStyle& style,
                 const EnvironmentValues& env) {
    auto stops = [&](const std::vector<GradientColorStop>& from) { return resolvedStops(from, env); };
    if (const auto* linear = std::get_if<LinearGradient>(&paint)) {
        ctx.strokeLinearGradient(path, stops(linear->stops), linear->startPoint.in(rect), linear->endPoint.in(rect),
                                 style);
    } else if (const auto* radial = std::get_if<RadialGradient>(&paint)) {
        ctx.strokeRadialGradient(path, stops(radial->stops), radial->center.in(rect), radial->startRadius,
                                 radial->endRadius, style);
    } else {
        ctx.stroke(path, ts::colorOf(paint, env), style);
    }
}

// The inherited text foreground if one is set, else the environment's primary colour; leaves
// without their own paint fall back to it.
Paint foregroundOf(const EnvironmentValues& env) {
    return env.text.foreground.value_or(Paint(DynamicColor(env.primaryColor())));
}

// A radius that follows the canvas's rounded corner: the canvas radius minus the frame's smallest
// distance to any canvas edge, never below zero. Example: canvas radius 20 and a frame 8 from its
// nearest edge give 12; a frame at or past an edge gets the full 20.
double containerRadiusAt(const Rect& frame, const RenderOptions& options) {
    double inset = std::min(
        {frame.minX(), frame.minY(), options.canvas.width - frame.maxX(), options.canvas.height - frame.maxY()});
    return std::max(0.0, options.cornerRadius - std::max(0.0, inset));
}

// Placeholder redaction hides every text; privacy redaction hides only text in nodes marked
// privacy-sensitive.
bool redacts(const ResolvedNode& node) {
    const auto reasons = node.env->redactionReasons;
    return contains(reasons, RedactionReasons::placeholder) ||
           (node.privacySensitive && contains(reasons, RedactionReasons::privacy));
}

void drawText(ImageContext& ctx, const ResolvedNode& node) {
    AttributedString string = ts::attributed(node, node.textSetting.scale, false);
    if (string.empty()) return;
    TextFrameOptions options = ts::drawOptions(node);
    if (redacts(node)) {
        // Grey bars where the lines would be.
        auto metrics = measureTextFrame(string, options);
        // A measurement with no line height falls back to the frame's height, treating the text as
        // one line.
        double lineHeight = metrics.lineHeight > 0 ? metrics.lineHeight : node.frame.height();
        Color bar = node.env->primaryColor().withAlpha(0.16);
        // At least one bar even when measuring finds no lines; each bar is 70% of a line tall,
        // starting 15% down it, and with several lines the last is 60% of the width. Example:
        // three lines of 20 give bars 14 tall at 3, 23 and 43 points down.
        for (int line = 0; line < std::max(1, metrics.lineCount); ++line) {
            double width = line + 1 == metrics.lineCount && line > 0 ? node.frame.width() * 0.6 : node.frame.width();
            Rect rect(node.frame.minX(), node.frame.minY() + line * lineHeight + lineHeight * 0.15, width,
                      lineHeight * 0.7);
            ctx.fillRoundedRect(rect, lineHeight * 0.2, bar);
        }
        return;
    }
    ctx.draw(string, node.frame.origin, options);
}

// The line weight of a drawn symbol at a font weight, in points per point of font size.
double symbolLineWeight(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::ultraLight:
        case Font::Weight::thin:
            return 0.05;
        case Font::Weight::light:
            return 0.07;
        case Font::Weight::regular:
            return 0.085;
        case Font::Weight::medium:
            return 0.095;
        case Font::Weight::semibold:
            return 0.11;
        case Font::Weight::bold:
        case Font::Weight::heavy:
        case Font::Weight::black:
            return 0.13;
    }
    return 0.085;
}

// The symbols the views name that a text face has no fitting glyph for, drawn as
// lines at the size their font asks for (a symbol of a 20-point font stands about
// 17 points tall), centred in `frame`. False for a name without a drawing here.
bool drawSymbolPath(ImageContext& c, const std::string& name, const Rect& frame, const Font& font) {
    const double size = font.pointSize();
    StrokeStyle line;
    // Never thinner than one point. Example: a regular 20-point font gives 20 × 0.085 = 1.7
    // points.
    line.lineWidth = std::max(1.0, size * symbolLineWeight(font.weight()));
    line.lineCap = StrokeStyle::LineCap::round;
    line.lineJoin = StrokeStyle::LineJoin::round;
    const Point mid{frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2};
    // Black only marks coverage: drawImage recolours this layer by alpha alone, so the ink's
    // colour never shows.
    const Color ink = Color::black();
    if (name == "chevron.left" || name == "chevron.right") {
        // For chevron.left the open ends sit right of centre and the tip at mid.x − w/2; the sign
        // mirrors this. At 20 points the chevron is 17 tall and 8.4 wide.
        const double h = size * 0.85, w = size * 0.42;
        const double sign = name == "chevron.left" ? 1 : -1;
        Path path;
        path.moveTo({mid.x + sign * w / 2, mid.y - h / 2});
        path.lineTo({mid.x - sign * w / 2, mid.y});
        path.lineTo({mid.x + sign * w / 2, mid.y + h / 2});
        c.stroke(path, ink, line);
        return true;
    }
    if (name == "xmark") {
        // Two diagonals through the centre reaching 0.34 of the font size to each side: 6.8 points
        // at a 20-point font.
        const double d = size * 0.34;
        Path path;
        path.moveTo({mid.x - d, mid.y - d});
        path.lineTo({mid.x + d, mid.y + d});
        path.moveTo({mid.x + d, mid.y - d});
        path.lineTo({mid.x - d, mid.y + d});
        c.stroke(path, ink, line);
        return true;
    }
    if (name == "photo") {
        // A framed picture: a mountain under a sun.
        const double w = size * 1.1, h = size * 0.85;
        const Rect box(mid.x - w / 2, mid.y - h / 2, w, h);
        line.lineWidth = std::max(1.0, size * symbolLineWeight(font.weight()) * 0.8);
        c.stroke(Path::roundedRect(box, size * 0.15), ink, line);
        c.fill(Path::ellipse(Rect(box.minX() + w * 0.62, box.minY() + h * 0.2, size * 0.18, size * 0.18)), ink);
        Path mountain;
        mountain.moveTo({box.minX() + w * 0.12, box.maxY() - h * 0.16});
        mountain.lineTo({box.minX() + w * 0.38, box.minY() + h * 0.42});
        mountain.lineTo({box.minX() + w * 0.58, box.minY() + h * 0.66});
        mountain.lineTo({box.minX() + w * 0.7, box.minY() + h * 0.56});
        mountain.lineTo({box.maxX() - w * 0.12, box.maxY() - h * 0.16});
        mountain.close();
        c.fill(mountain, ink);
        return true;
    }
    return false;
}

void drawImage(ImageContext& ctx, const ResolvedNode& node, const nodes::ImageLeaf& image) {
    if (image.source == nodes::ImageLeaf::Source::symbol) {
        // Symbols are template images: the glyph's shape in the foreground colour.
        Font font = node.env->font();
        // A resizable symbol scales with its frame; otherwise it keeps its font's size.
        double size = image.resizable ? std::min(node.frame.width(), node.frame.height()) / 1.2 : font.pointSize();
        // Example for the size above: a resizable symbol in a 24 × 30 frame is set at 24 / 1.2 =
        // 20 points; the glyph is measured so it can be centred.
        AttributedString glyph(symbolGlyph(image.name), {font.withSize(size), Color::black()});
        Size glyphSize = glyph.size();
        // The symbol is drawn alone into a clear layer the size of its frame, in frame-local
        // coordinates; a drawn path, when there is one, replaces the font glyph.
        auto shape = ImageContext::render(node.frame.size, false, ctx.scale(), [&](ImageContext& c) {
            if (drawSymbolPath(c, image.name, Rect(0, 0, node.frame.width(), node.frame.height()), font.withSize(size)))
                return;
            c.draw(glyph,
                   Point{(node.frame.width() - glyphSize.width) / 2, (node.frame.height() - glyphSize.height) / 2});
        });
        if (shape) ctx.draw(recolor(*shape, ts::colorOf(foregroundOf(*node.env), *node.env), false), node.frame);
        return;
    }
    // An embedded bitmap comes first; only without one is the image looked up by name in the
    // environment's bundle, and a failed lookup draws nothing.
    std::optional<platform::Image> bitmap = image.bitmap;
    if (!bitmap) bitmap = platform::Image::named(image.name, node.env->bundle);
    // An image with a dark appearance draws it in the dark scheme, as the system picks an image set's variant.
    if (bitmap) bitmap = bitmap->resolved(node.env->traits());
    // A template image keeps only its shape, drawn in the foreground colour.
    if (bitmap && image.templateRendering)
        bitmap = recolor(*bitmap, ts::colorOf(foregroundOf(*node.env), *node.env), false);
    if (bitmap) ctx.draw(*bitmap, node.frame);
}

void drawProgress(ImageContext& ctx, const ResolvedNode& node, const nodes::ProgressLeaf& progress) {
    // Without a fraction the view draws as empty, unless a timer interval sets one below.
    double fraction = progress.fraction.value_or(0);
    if (progress.timerInterval) {
        const auto& range = *progress.timerInterval;
        double length = range.end() - range.start();
        // An empty or reversed interval counts as finished. Example: 15 seconds into a 60-second
        // interval is 0.25 done, shown as 0.75 when counting down.
        double done = length > 0 ? std::clamp((node.env->now - range.start()) / length, 0.0, 1.0) : 1.0;
        fraction = progress.countsDown ? 1 - done : done;
    }
    Paint tint = progress.tint.value_or(foregroundOf(*node.env));
    Color track = node.env->primaryColor().withAlpha(0.15);
    // A labelled bar draws in the bottom 4 points of its frame, under its label.
    const Rect f = node.children.empty() || progress.style != nodes::ProgressLeaf::Style::linear
                       ? node.frame
                       : Rect(node.frame.minX(), node.frame.maxY() - 4, node.frame.width(), 4);
    if (progress.style == nodes::ProgressLeaf::Style::linear) {
        double h = f.height();
        ctx.fill(Path::roundedRect(f, h / 2), track);
        if (fraction > 0)
            fillPaint(ctx, Path::roundedRect(Rect(f.minX(), f.minY(), f.width() * fraction, h), h / 2), tint, f,
                      *node.env);
        return;
    }
    // Line width is a tenth of the frame, at least 2 points; insetting the circle by half of it
    // keeps the stroke inside the frame.
    double line = std::max(2.0, f.width() / 10);
    Shape ring = Shape::circle().inset(line / 2);
    ctx.stroke(ring.path(f), track, line);
    if (fraction > 0) {
        StrokeStyle style;
        style.lineWidth = line;
        style.lineCap = StrokeStyle::LineCap::round;
        // Progress rings start at the top.
        ctx.saveState();
        Point c{f.minX() + f.width() / 2, f.minY() + f.height() / 2};
        // Translating to the centre, rotating a quarter turn and translating back leaves the ring
        // in place while moving where the trimmed stroke begins.
        ctx.translate(c.x, c.y);
        ctx.rotate(-std::numbers::pi / 2);
        ctx.translate(-c.x, -c.y);
        // The ring takes the tint through colorOf as one colour, unlike the linear bar, which
        // fills with the paint itself.
        ctx.stroke(ring.trim(0, fraction).path(f), ts::colorOf(tint, *node.env), style);
        ctx.restoreState();
    }
}

void drawGauge(ImageContext& ctx, const ResolvedNode& node, const nodes::GaugeLeaf& gauge) {
    double span = gauge.maximum - gauge.minimum;
    // The value's position between minimum and maximum, clamped to 0–1; a zero or negative span
    // shows as 0. Example: value 30 on 0…120 gives 0.25.
    double fraction = span > 0 ? std::clamp((gauge.value - gauge.minimum) / span, 0.0, 1.0) : 0.0;
    Color tint = ts::colorOf(gauge.tint.value_or(foregroundOf(*node.env)), *node.env);
    Color track = tint.withAlpha(tint.alpha * 0.3);
    const Rect& f = node.frame;
    using S = nodes::GaugeLeaf::Style;
    if (gauge.style == S::linearCapacity || gauge.style == S::accessoryLinear) {
        double h = f.height();
        ctx.fill(Path::roundedRect(f, h / 2), track);
        // The filled capsule is at least as wide as it is tall, so even a zero value shows a round
        // dot at the leading end.
        ctx.fill(Path::roundedRect(Rect(f.minX(), f.minY(), std::max(h, f.width() * fraction), h), h / 2), tint);
        return;
    }
    double line = std::max(3.0, f.width() / 10);
    double r = std::min(f.width(), f.height()) / 2 - line / 2;
    Point c{f.minX() + f.width() / 2, f.minY() + f.height() / 2};
    StrokeStyle style;
    style.lineWidth = line;
    style.lineCap = StrokeStyle::LineCap::round;
    if (gauge.style == S::accessoryCircularCapacity) {
        Path full;
        full.addArc(c, r, 0, 2 * std::numbers::pi, true);
        ctx.stroke(full, track, style);
        if (fraction > 0) {
            Path arc;
            // The value arc begins at −π/2 and sweeps 2π × fraction; with y growing downwards that
            // start is the top of the circle.
            arc.addArc(c, r, -std::numbers::pi / 2, -std::numbers::pi / 2 + 2 * std::numbers::pi * fraction, true);
            ctx.stroke(arc, tint, style);
        }
        return;
    }
    // An open ring with a gap at the bottom and a dot at the value.
    double start = std::numbers::pi * 0.75, sweep = std::numbers::pi * 1.5;
    Path arc;
    arc.addArc(c, r, start, start + sweep, true);
    ctx.stroke(arc, track, style);
    // With y downwards, 0.75π is lower left and the 1.5π sweep ends lower right; fraction 0.5
    // gives 1.5π, the top of the ring, where a dot 1.5 line widths across is drawn.
    double at = start + sweep * fraction;
    ctx.fill(Path::ellipse(Rect(c.x + r * std::cos(at) - line * 0.75, c.y + r * std::sin(at) - line * 0.75, line * 1.5,
                                line * 1.5)),
             tint);
}

void drawNode(ImageContext& ctx, const ResolvedNode& node, const Pass& pass, double alpha);

void drawChildren(ImageContext& ctx, const ResolvedNode& node, const Pass& pass, double alpha) {
    for (const auto& child : node.children) drawNode(ctx, child, pass, alpha);
}

// The container-background pass draws no leaf; only ContainerBackground clears that flag for its
// background children. With a counter, each leaf reaching the check takes the next number whether
// or not it draws, so the record pass and every run pass number leaves alike. Example: record
// standard, accent, standard; the run with from 1, to 2 draws only the accent leaf.
bool drawsHere(const ResolvedNode& node, const Pass& pass) {
    if (pass.containerBackgrounds) return false;
    if (pass.counter) {
        const int index = (*pass.counter)++;
        if (pass.record) {
            pass.record->push_back(node.group);
            return false;
        }
        if (index < pass.from || index >= pass.to) return false;
    }
    return !pass.only || node.group == *pass.only;
}

void drawNode(ImageContext& ctx, const ResolvedNode& node, const Pass& pass, double alpha) {
    // A hidden node, or one whose opacity has reached zero, skips its whole subtree, so those
    // leaves take no number in any pass.
    if (node.hidden || alpha <= 0) return;
    const Rect& f = node.frame;
    // The context alpha is the product of the opacities above this node, and its leaves draw with
    // it.
    ctx.setAlpha(alpha);
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, nodes::TextLeaf>) {
                if (drawsHere(node, pass)) drawText(ctx, node);
            } else if constexpr (std::is_same_v<T, nodes::ImageLeaf>) {
                if (drawsHere(node, pass)) drawImage(ctx, node, d);
            } else if constexpr (std::is_same_v<T, nodes::ShapeLeaf>) {
                if (!drawsHere(node, pass)) return;
                // Every shape's path is built with the radius that follows the canvas's rounded
                // corner at this frame.
                double radius = containerRadiusAt(f, *pass.options);
                // A stroke paint takes precedence over a fill; with neither, the shape fills with
                // the inherited foreground.
                if (d.stroke) {
                    strokePaint(ctx, d.shape.path(f, radius), *d.stroke, f, d.style, *node.env);
                } else {
                    fillPaint(ctx, d.shape.path(f, radius), d.fill.value_or(foregroundOf(*node.env)), f, *node.env);
                }
            } else if constexpr (std::is_same_v<T, nodes::PaintLeaf>) {
                if (drawsHere(node, pass)) fillPaint(ctx, Path::rect(f), d.paint, f, *node.env);
            } else if constexpr (std::is_same_v<T, nodes::ProgressLeaf>) {
                if (drawsHere(node, pass)) drawProgress(ctx, node, d);
                // Progress and gauge views draw before their children, such as a label, so the
                // children sit on top and are numbered after them.
                drawChildren(ctx, node, pass, alpha);
            } else if constexpr (std::is_same_v<T, nodes::GaugeLeaf>) {
                if (drawsHere(node, pass)) drawGauge(ctx, node, d);
                drawChildren(ctx, node, pass, alpha);
            } else if constexpr (std::is_same_v<T, nodes::AccessoryBackgroundLeaf>) {
                if (!drawsHere(node, pass)) return;
                bool circular = node.env->widgetFamily == WidgetFamily::accessoryCircular;
                // A circle in the accessoryCircular family, else a rounded rectangle with radius
                // half its height up to 12 points, in white at 18% alpha.
                Path path = circular ? Path::ellipse(f) : Path::roundedRect(f, std::min(f.height() / 2, 12.0));
                ctx.fill(path, Color::white(1, 0.18));
            } else if constexpr (std::is_same_v<T, nodes::Opacity>) {
                drawChildren(ctx, node, pass, alpha * d.value);
            } else if constexpr (std::is_same_v<T, nodes::Clip>) {
                ctx.saveState();
                ctx.clip(d.shape.path(f, containerRadiusAt(f, *pass.options)));
                drawChildren(ctx, node, pass, alpha);
                ctx.restoreState();
            } else if constexpr (std::is_same_v<T, nodes::Offset>) {
                ctx.saveState();
                ctx.translate(d.x, d.y);
                drawChildren(ctx, node, pass, alpha);
                ctx.restoreState();
            } else if constexpr (std::is_same_v<T, nodes::Scale> || std::is_same_v<T, nodes::Rotation>) {
                // Translating to the anchor, transforming, and translating back makes the scale or
                // rotation happen about the anchor, such as (50, 50) for a centred 100 × 100
                // frame.
                Point anchor = d.anchor.in(f);
                ctx.saveState();
                ctx.translate(anchor.x, anchor.y);
                if constexpr (std::is_same_v<T, nodes::Scale>)
                    ctx.scaleBy(d.x, d.y);
                else
                    ctx.rotate(d.radians);
                ctx.translate(-anchor.x, -anchor.y);
                drawChildren(ctx, node, pass, alpha);
                ctx.restoreState();
            } else if constexpr (std::is_same_v<T, nodes::Decoration>) {
                // The first child is the content and the rest its decorations: backgrounds draw
                // before the content, overlays after it.
                if (node.children.empty()) return;
                if (!d.overlay)
                    for (std::size_t i = 1; i < node.children.size(); ++i) drawNode(ctx, node.children[i], pass, alpha);
                drawNode(ctx, node.children[0], pass, alpha);
                if (d.overlay)
                    for (std::size_t i = 1; i < node.children.size(); ++i) drawNode(ctx, node.children[i], pass, alpha);
            } else if constexpr (std::is_same_v<T, nodes::ContainerBackground>) {
                // The first child is the content; the rest are drawn only in the background pass,
                // with the flag cleared so their leaves pass drawsHere. The content is still
                // walked in that pass but drawsHere refuses its leaves there.
                if (node.children.empty()) return;
                if (pass.containerBackgrounds) {
                    Pass inner = pass;
                    inner.containerBackgrounds = false;
                    for (std::size_t i = 1; i < node.children.size(); ++i)
                        drawNode(ctx, node.children[i], inner, alpha);
                }
                drawNode(ctx, node.children[0], pass, alpha);
            } else {
                drawChildren(ctx, node, pass, alpha);
            }
        },
        node.data);
}

}  // namespace

// Accented and vibrant rendering, and template images: every pixel of a layer
// becomes `color` with the layer's alpha, times its luminance when `byLuminance`.
platform::Image recolor(const platform::Image& layer, Color color, bool byLuminance) {
    auto recolored = [&](std::uint32_t pixel) {
        Color c = Color::fromPremultipliedARGB(pixel);
        // The result's alpha is the colour's alpha times the pixel's, times luminance when asked.
        // Example: opaque grey with every channel 0.5 has luminance 0.5, giving half the colour's
        // alpha.
        double luminance = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
        return color.withAlpha(color.alpha * c.alpha * (byLuminance ? luminance : 1.0)).premultipliedARGB();
    };
    // The same result, pixel for pixel, without working it out for every pixel: by the
    // alpha alone, all it depends on without luminance; else once per run of one pixel
    // value (layers are mostly clear or flat).
    std::vector<std::uint32_t> pixels = layer.pixels();
    if (!byLuminance) {
        // Indexed by the alpha byte, the top 8 bits of an ARGB pixel; each entry is the result for
        // a pixel of that alpha with zero colour channels, the same as for any pixel of that alpha
        // when luminance is ignored.
        std::array<std::uint32_t, 256> byAlpha;
        for (std::uint32_t alpha = 0; alpha < byAlpha.size(); ++alpha) byAlpha[alpha] = recolored(alpha << 24);
        for (auto& pixel : pixels) pixel = byAlpha[pixel >> 24];
    } else if (!pixels.empty()) {
        std::uint32_t last = pixels.front();
        std::uint32_t lastRecolored = recolored(last);
        for (auto& pixel : pixels) {
            if (pixel != last) {
                last = pixel;
                lastRecolored = recolored(pixel);
            }
            pixel = lastRecolored;
        }
    }
    return platform::Image(layer.pixelWidth(), layer.pixelHeight(), layer.scale(), std::move(pixels));
}

std::optional<Image> render(const ResolvedNode& root, const RenderOptions& options) {
    auto context = ImageContext::begin(options.canvas, false, options.scale);
    if (!context) return std::nullopt;
    ImageContext& ctx = *context;
    Rect canvas(0, 0, options.canvas.width, options.canvas.height);
    // The rounded-corner clip and the backdrop apply to everything drawn after them, in every
    // mode.
    if (options.cornerRadius > 0) ctx.clip(Path::roundedRect(canvas, options.cornerRadius));
    if (options.backdrop) ctx.fill(canvas, *options.backdrop);

    if (options.mode == WidgetRenderingMode::fullColor) {
        // Container backgrounds first when shown, then the content over them, both straight onto
        // the canvas.
        if (options.showsContainerBackground) drawNode(ctx, root, Pass{std::nullopt, &options, true}, 1);
        drawNode(ctx, root, Pass{std::nullopt, &options, false}, 1);
        ctx.setAlpha(1);
        return ctx.takeImage();
    }
    // The system replaces the container background; each group takes its own colouring,
    // and what is drawn keeps its order: a glyph over an accented disc stays on top of it.
    // Consecutive leaves of one group are drawn and coloured together.
    ctx.setAlpha(1);
    std::vector<RenderGroup> groups;
    int counter = 0;
    // The record pass walks the tree on a throwaway 1 × 1 context, as drawsHere refuses every leaf
    // while noting its group. If that context cannot be made, groups stays empty and only the
    // backdrop remains.
    if (auto recording = ImageContext::begin({1, 1}, false, 1)) {
        Pass record{std::nullopt, &options, false, &counter, 0, std::numeric_limits<int>::max(), &groups};
        drawNode(*recording, root, record, 1);
    }
    const bool accented = options.mode == WidgetRenderingMode::accented;
    // Each step takes a maximal run [from, to) of equal groups. Example: standard, standard,
    // accent, standard give runs 0–2, 2–3 and 3–4, three layers composited in order.
    for (std::size_t from = 0; from < groups.size();) {
        std::size_t to = from;
        while (to < groups.size() && groups[to] == groups[from]) ++to;
        const RenderGroup group = groups[from];
        // The counter restarts at zero so the run pass numbers leaves exactly as the record pass
        // did.
        counter = 0;
        Pass run{group, &options, false, &counter, static_cast<int>(from), static_cast<int>(to), nullptr};
        auto drawn = ImageContext::render(options.canvas, false, options.scale,
                                          [&](ImageContext& c) { drawNode(c, root, run, 1); });
        if (drawn) {
            // Standard leaves become white by luminance; accent leaves take the accent tint by
            // alpha alone in accented mode, else white by luminance; desaturated accent leaves
            // take the tint or white, by luminance either way; full-colour leaves draw unchanged.
            switch (group) {
                case RenderGroup::standard:
                    ctx.draw(recolor(*drawn, Color::white(), true), canvas);
                    break;
                case RenderGroup::accent:
                    ctx.draw(recolor(*drawn, accented ? options.accentTint : Color::white(), !accented), canvas);
                    break;
                case RenderGroup::accentDesaturated:
                    ctx.draw(recolor(*drawn, accented ? options.accentTint : Color::white(), true), canvas);
                    break;
                case RenderGroup::fullColor:
                    ctx.draw(*drawn, canvas);
                    break;
            }
        }
        from = to;
    }
    return ctx.takeImage();
}

}  // namespace platform
