// The home widget's progress strip and its hour segments.
#include <algorithm>
#include <cmath>

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/DateHelpers.hpp"
#include "core/Extensions/DateText.hpp"
#include "core/Modules/Settings/Settings.hpp"
#include "widgets/quellane/QuellaneWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Color;
using platform::View;
using Segment = QuellaneWidget::TimeSegmentShape::Segment;

Color QuellaneWidget::ProgressContent::fillColor(const Entry& entry, bool isBreaking) {
    const bool light = entry.isLight();
    Color base;
    if (isBreaking && light)
        base = colorFromHex("#BFBFBF");
    else if (isBreaking)
        base = colorFromHex("D6DCE3").withAlpha(0.5);
    else if (entry.widgetEnvironment.isStandBy)
        base = WidgetColors::widgetBlue();
    else
        base = Color::rgb(101 / 255.0, 158 / 255.0, 240 / 255.0).withAlpha(light ? 1 : 0.9);
    // The bar's tint takes the colour at full opacity in the light look, 0.9 otherwise.
    return base.withAlpha(base.alpha * (light ? 1 : 0.9));
}

View QuellaneWidget::ProgressContent::body(const platform::EnvironmentValues&) const {
    const bool standBy = entry.widgetEnvironment.isStandBy;
    const double p = standBy ? 7 : 16;
    platform::nodes::ProgressLeaf leaf;
    leaf.timerInterval = platform::DateInterval(start, std::max(start, end));
    leaf.countsDown = false;
    leaf.tint = platform::Paint(platform::DynamicColor(fillColor(entry, isBreaking)));
    const platform::Shape clip =
        segmentedProgress ? TimeSegmentShape{start, end, 4}.shape() : RoundedCorner{4, RectCorner::allCorners}.shape();
    const View bar = dvWidgetAccentable(View::build("ProgressView", leaf), true)
                         .frame(std::max(0.0, contentWidth - 2 * p), std::nullopt)
                         .scaleEffect(1, 20)
                         .frame(std::nullopt, 14)
                         .clipShape(clip)
                         .identifier("strip.bar");
    const bool h24 = Settings::using24HoursFormat();
    // The times before the spacer: an equal third each sets them smaller than they need.
    const View times =
        ui::HStack(platform::VerticalAlignment::center, 0,
                   {ui::Verbatim(getTimeString(start, h24)).layoutPriority(1).identifier("strip.start"), ui::Spacer(10),
                    ui::Verbatim(getTimeString(end, h24)).layoutPriority(1).identifier("strip.end")})
            .lineLimit(1)
            .minimumScaleFactor(0.6)
            .font(platform::Font::systemFont(12, platform::Font::Weight::semibold))
            .foregroundColor(entry.textColor());
    const View stack =
        ui::VStack(platform::HorizontalAlignment::center, 8, {bar, times}).padding(platform::Edges::horizontal, p);
    if (standBy) return stack;
    const platform::DynamicColor background = WidgetAssets::themedColor("background1", entry.configurationTheme);
    return stack.frame({.minWidth = 0, .maxWidth = platform::infinity, .minHeight = 0, .maxHeight = platform::infinity})
        .background(ui::ColorView(background).opacity(entry.widgetEnvironment.isAccented ? 0.05 : 1))
        .clipShape(platform::Shape::containerRelative());
}

View QuellaneWidget::ProgressContent::view() const {
    return ui::Component(
        "QuellaneWidget.ProgressContent", *this,
        {{"segmented", segmentedProgress ? "true" : "false"}, {"breaking", isBreaking ? "true" : "false"}});
}

std::vector<Segment> QuellaneWidget::TimeSegmentShape::segments(double W) const {
    std::vector<Segment> list;
    const double d = end - start;
    const double n = std::ceil((d + 0.1) / 3600);
    if (!(n > 1)) return {{Segment::Kind::fullyRounded, 0, std::max(0.0, W), 3}};
    const int s = hour(start), e = hour(end);
    const double f = 3600 - 60.0 * minute(start) - second(start);
    double x = 0;
    // Every segment is kept inside 0…W with a width of at least 0.
    auto add = [&](Segment::Kind kind, double width) {
        const double left = std::clamp(x, 0.0, std::max(0.0, W));
        list.push_back({kind, left, std::clamp(width, 0.0, std::max(0.0, W - left)), radius});
        x += width + 1;
    };
    if (s < e) {
        const double u = (W + 1) / n - 1;
        add(Segment::Kind::leftRounded, u * f / 3600);
        for (int h = s + 1; h <= e - 1; ++h) add(Segment::Kind::plain, u);
        add(Segment::Kind::rightRounded, W - x);
        return list;
    }
    const double u = W / n - 1;
    const double a = u * f / 3600;
    if (s == 23) {
        add(Segment::Kind::fullyRounded, a);
    } else {
        add(Segment::Kind::leftRounded, a);
        for (int h = s + 1; h <= 22; ++h) add(Segment::Kind::plain, u);
        add(Segment::Kind::rightRounded, u);
    }
    x += 1;  // the gap at midnight is 2 points
    if (e == 0) {
        add(Segment::Kind::fullyRounded, W - x);
    } else {
        add(Segment::Kind::leftRounded, u);
        for (int h = 1; h <= e - 1; ++h) add(Segment::Kind::plain, u);
        add(Segment::Kind::rightRounded, W - x);
    }
    return list;
}

platform::Path QuellaneWidget::TimeSegmentShape::path(const platform::Rect& rect) const {
    const double W = rect.width(), H = rect.height();
    const auto list = segments(W);
    platform::Path path;
    for (const auto& segment : list) {
        if (segment.width <= 0) continue;
        RectCorner corners = RectCorner::allCorners;
        switch (segment.kind) {
            case Segment::Kind::leftRounded:
                corners = RectCorner::topLeft | RectCorner::bottomLeft;
                break;
            case Segment::Kind::rightRounded:
                corners = RectCorner::topRight | RectCorner::bottomRight;
                break;
            case Segment::Kind::plain:
                corners = static_cast<RectCorner>(0);
                break;
            case Segment::Kind::fullyRounded:
                break;
        }
        // x counts from the rectangle's own leading edge.
        const platform::Path piece = RoundedCorner{segment.radius, corners}.path(
            platform::Rect(rect.minX() + segment.x, rect.minY(), segment.width, H));
        for (const auto& el : piece.elements()) {
            using Kind = platform::Path::Element::Kind;
            switch (el.kind) {
                case Kind::move:
                    path.moveTo(el.points[0]);
                    break;
                case Kind::line:
                    path.lineTo(el.points[0]);
                    break;
                case Kind::curve:
                    path.curveTo(el.points[0], el.points[1], el.points[2]);
                    break;
                case Kind::arc:
                    path.addArc(el.points[0], el.radius, el.startAngle, el.endAngle, el.clockwise);
                    break;
                case Kind::close:
                    path.close();
                    break;
            }
        }
    }
    return path;
}

platform::Shape QuellaneWidget::TimeSegmentShape::shape() const {
    return platform::Shape::path("TimeSegmentShape",
                                 [self = *this](const platform::Rect& rect) { return self.path(rect); });
}

}  // namespace dorvane
