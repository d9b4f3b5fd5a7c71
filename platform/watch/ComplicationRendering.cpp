#include "platform/watch/ComplicationRendering.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/ui/Builder.hpp"
#include "platform/ui/Renderer.hpp"

namespace platform {

namespace {

namespace ui = platform::ui;
using Family = ComplicationFamily;

bool isRound(Family family) {
    switch (family) {
        case Family::circularSmall:
        case Family::graphicCircular:
        case Family::graphicBezel:
        case Family::graphicExtraLarge:
            return true;
        default:
            return false;
    }
}

struct Drawing {
    const ComplicationTemplate& t;
    Family family;
    Date now;
    Size canvas;

    Color baseTint() const { return t.tintColor().value_or(Color::white()); }

    double scaleOf(double reference) const { return std::min(canvas.width, canvas.height) / reference; }

    View text(const std::string& slot, double size, Font::Weight weight = Font::Weight::semibold,
              bool preferShort = false) const {
        const ComplicationTextProvider* provider = t.text(slot);
        if (!provider) return ui::EmptyView();
        const Color color = provider->tintColor.value_or(baseTint());
        return ui::Text(ui::Verbatim(provider->textAt(now, preferShort)))
            .font(Font::systemFont(size, weight))
            .foregroundColor(color)
            .lineLimit(1)
            .minimumScaleFactor(0.5)
            .identifier(slot);
    }

    View image(const std::string& slot, double side) const {
        const ComplicationImageProvider* provider = t.image(slot);
        if (!provider) return ui::EmptyView();
        // One-piece images keep only their shape, drawn in their tint; full-colour ones keep their colours.
        const bool onePiece = provider->kind == ComplicationImageProvider::Kind::onePiece;
        nodes::ImageLeaf leaf{nodes::ImageLeaf::Source::asset, provider->imageName, std::nullopt, true, onePiece};
        View picture = View::build("Image", leaf).aspectRatio(std::nullopt, ContentMode::fit);
        if (onePiece) picture = picture.foregroundColor(provider->tintColor.value_or(baseTint()));
        return picture.frame(side, side).identifier(slot);
    }

    static Paint gaugePaint(const ComplicationGaugeProvider& gauge) {
        if (gauge.colors.empty()) return Paint(DynamicColor(Color::white()));
        if (gauge.colors.size() == 1) return Paint(DynamicColor(gauge.colors.front()));
        LinearGradient gradient;
        gradient.startPoint = UnitPoint::leading();
        gradient.endPoint = UnitPoint::trailing();
        for (std::size_t i = 0; i < gauge.colors.size(); ++i) {
            const double location = i < gauge.locations.size()
                                        ? gauge.locations[i]
                                        : static_cast<double>(i) / static_cast<double>(gauge.colors.size() - 1);
            gradient.stops.push_back({DynamicColor(gauge.colors[i]), location});
        }
        return Paint(gradient);
    }

    // A ring: the track, then the filled part clockwise from the top. An open ring
    // leaves a gap at the bottom.
    View ring(double fill, double side, double width, bool open, const Paint& paint) const {
        const double span = open ? 0.8 : 1.0;
        const double start = open ? 0.35 : 0.75;  // trims start at the trailing point
        auto arc = [&](double from, double length) {
            const double a = from + 0;
            return Shape::circle().trim(a, a + length);
        };
        StrokeStyle style;
        style.lineWidth = width;
        style.lineCap = StrokeStyle::LineCap::round;
        std::vector<View> layers;
        // A circle's trim runs once round from the trailing point; split arcs that pass it.
        auto add = [&](double from, double length, const Paint& p) {
            if (length <= 0) return;
            double begin = std::fmod(from, 1.0);
            if (begin + length <= 1) {
                layers.push_back(ui::Stroke(arc(begin, length), p, style));
            } else {
                layers.push_back(ui::Stroke(arc(begin, 1 - begin), p, style));
                layers.push_back(ui::Stroke(arc(0, begin + length - 1), p, style));
            }
        };
        add(start, span, Paint(DynamicColor(Color::white(0.35))));
        add(start, span * std::clamp(fill, 0.0, 1.0), paint);
        return ui::ZStack(std::move(layers)).frame(side - width, side - width).frame(side, side).identifier("ring");
    }

    View gaugeRing(double side, double width, bool open) const {
        const auto& gauge = *t.slots().gauge;
        return ring(gauge.fillAt(now), side, width, open, gaugePaint(gauge));
    }

    View linearGauge(double width) const {
        const auto& gauge = *t.slots().gauge;
        const double fill = gauge.fillAt(now);
        return ui::ZStack(Alignment::leading,
                          {ui::Capsule().foregroundColor(Color::white(0.35)).frame(width, 6),
                           ui::PaintView(gaugePaint(gauge)).clipShape(Shape::capsule()).frame(width * fill, 6)})
            .identifier("gauge");
    }

    View twoLines(double side, double first, double second) const {
        // Lines keep inside the round slots' circle: a long one shrinks instead of being cut.
        const double width = side * (isRound(family) ? 0.78 : 0.96);
        View top = t.text("line1TextProvider") ? text("line1TextProvider", first).frame(width, std::nullopt)
                                               : image("line1ImageProvider", first * 1.1);
        return ui::VStack(HorizontalAlignment::center, 0,
                          {top, text("line2TextProvider", second).frame(width, std::nullopt)})
            .frame(side, side);
    }

    View body() const {
        const std::string& name = t.className();
        const double w = canvas.width, h = canvas.height;
        if (name.ends_with("RingImage")) {
            const double side = std::min(w, h);
            const bool open = t.slots().ringStyle == ComplicationRingStyle::open;
            return ui::ZStack({ring(*t.slots().fillFraction, side, side * 0.1, open, Paint(DynamicColor(baseTint()))),
                               image("imageProvider", side * 0.45)});
        }
        if (name == "GraphicBezelCircularText") {
            const double inner = w * 0.62;
            View circle = Drawing{*t.slots().circularTemplate, Family::graphicCircular, now, {inner, inner}}.body();
            return ui::ZStack(Alignment::top,
                              {circle.frame(inner, inner).frame(w, h),
                               text("textProvider", 11).frame(w * 0.58, std::nullopt).padding(Edges::top, 8)});
        }
        if (name.ends_with("SimpleImage") || name == "GraphicCircularImage" || name == "GraphicExtraLargeCircularImage")
            return image("imageProvider", std::min(w, h) * (name.starts_with("Graphic") ? 1.0 : 0.7));
        if (name.ends_with("SimpleText")) return text("textProvider", std::min(w, h) * 0.45);
        if (name.ends_with("StackText") || name.ends_with("StackImage")) {
            const double side = std::min(w, h);
            return twoLines(side, side * 0.3, side * 0.3);
        }
        if (name == "ModularLargeTallBody")
            return ui::VStack(HorizontalAlignment::leading, 2,
                              {text("headerTextProvider", 15), text("bodyTextProvider", 34, Font::Weight::medium)})
                .padding(6)
                .frame({.maxWidth = ui::inf, .maxHeight = ui::inf, .alignment = Alignment::topLeading});
        if (name.ends_with("StandardBody") || name == "GraphicRectangularTextGauge") {
            View header = text("headerTextProvider", 15);
            if (t.image("headerImageProvider"))
                header = ui::HStack(VerticalAlignment::center, 4, {image("headerImageProvider", 14), header});
            std::vector<View> rows{header, text("body1TextProvider", 17, Font::Weight::medium)};
            if (name == "GraphicRectangularTextGauge")
                rows.push_back(linearGauge(w - 12));
            else
                rows.push_back(text("body2TextProvider", 15, Font::Weight::regular));
            return ui::VStack(HorizontalAlignment::leading, 3, std::move(rows))
                .padding(6)
                .frame({.maxWidth = ui::inf, .maxHeight = ui::inf, .alignment = Alignment::topLeading});
        }
        if (name.ends_with("Flat"))
            return ui::HStack(VerticalAlignment::center, 3, {image("imageProvider", h * 0.6), text("textProvider", 13)})
                .frame(w, h);
        if (name.starts_with("GraphicCorner")) {
            std::vector<View> layers;
            if (t.slots().gauge) layers.push_back(gaugeRing(w, 4, true));
            layers.push_back(
                ui::VStack(HorizontalAlignment::center, 1,
                           {image("imageProvider", w * 0.4), text("outerTextProvider", 14), text("textProvider", 10),
                            text("leadingTextProvider", 9), text("trailingTextProvider", 9)}));
            return ui::ZStack(std::move(layers)).frame(w, h);
        }
        if (name.ends_with("OpenGaugeImage")) {
            const double side = std::min(w, h);
            return ui::ZStack(
                {gaugeRing(side, side * 0.08, true), text("centerTextProvider", side * 0.26),
                 ui::VStack({ui::Spacer(), image("bottomImageProvider", side * 0.22)}).frame(side, side)});
        }
        if (name == "GraphicRectangularFullView") return t.slots().content->frame(w, h);
        return ui::EmptyView();
    }
};

}  // namespace

View complicationView(const ComplicationTemplate& complicationTemplate, ComplicationFamily family, Date now) {
    if (!complicationTemplate.serves(family))
        throw std::invalid_argument(complicationTemplate.className() + " does not serve the " +
                                    std::string(complicationFamilyName(family)) + " family");
    const Size canvas = complicationCanvasSize(family);
    View content = Drawing{complicationTemplate, family, now, canvas}.body().frame(canvas.width, canvas.height);
    if (isRound(family)) content = content.clipShape(Shape::circle());
    return content.identifier("complication." + std::string(complicationFamilyName(family)));
}

RenderedComplication renderComplication(const ComplicationTemplate& complicationTemplate, ComplicationFamily family,
                                        Date now, const EnvironmentValues& base, double scale) {
    EnvironmentValues env = base;
    env.now = now;
    env.colorScheme = ColorScheme::dark;
    const Size canvas = complicationCanvasSize(family);
    RenderedComplication rendered{resolve(complicationView(complicationTemplate, family, now), env), std::nullopt};
    layout(rendered.tree, canvas);
    RenderOptions options;
    options.canvas = canvas;
    options.scale = scale;
    options.backdrop = Color::black();
    rendered.image = render(rendered.tree, options);
    return rendered;
}

}  // namespace platform
