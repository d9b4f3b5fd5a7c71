#include "widgets/focus/CircleChartView.hpp"

#include <cmath>
#include <numbers>

#include "core/Extensions/DurationFormatting.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Font;
using platform::View;

namespace {

constexpr std::size_t labelledSegments = 6;
constexpr double labelledShare = 0.05;
constexpr double labelGap = 4;  // from the ring to the label's centre, and the leader's first leg
constexpr double leaderRun = 6;
constexpr double labelWidth = 150, labelHeight = 100;
constexpr double labelCopiesGap = 10;

platform::StrokeStyle stroke(double width) {
    platform::StrokeStyle style;
    style.lineWidth = width;
    style.lineCap = platform::StrokeStyle::LineCap::butt;
    style.lineJoin = platform::StrokeStyle::LineJoin::miter;
    style.miterLimit = 10;
    return style;
}

}  // namespace

CircleChartView::CircleChartView(WidgetTheme theme, bool isExtraLarge,
                                 const std::vector<FocusSummaryWidgetEntry::FocusOfTagData>& focusOfTags,
                                 std::string dateRange)
    : theme(theme), isExtraLarge(isExtraLarge), dateRange(std::move(dateRange)) {
    double sum = 0, total = 0;
    for (std::size_t i = 0; i < focusOfTags.size(); ++i) {
        const auto& tag = focusOfTags[i];
        DataSource source{tag.tagId, std::nullopt, std::nullopt, tag.tagColor, {sum, sum + tag.percentage}};
        sum = source.radian.to;
        if (i < labelledSegments && tag.percentage > labelledShare) {
            source.title = getTimeIntervalString(tag.totalDuration, false, false, std::nullopt);
            source.subtitle = tag.tagName;
        }
        dataSources.push_back(std::move(source));
        total += tag.totalDuration;
    }
    if (focusOfTags.empty()) {
        centerText = "FocusSummary.NoData";
    } else {
        centerValue = DataValue::timeInterval(total);
    }
}

CircleChartView::Ring CircleChartView::ring(double side, bool isExtraLarge, bool isStandBy) {
    if (isExtraLarge) return {side * 0.6 * 0.5, 32};
    return isStandBy ? Ring{side / 2 - 7, 27} : Ring{side / 2 - 15, 20};
}

double CircleChartView::labelAngle(Radian radian) {
    double mid = (radian.from + radian.to) / 2;
    return mid * 2 * std::numbers::pi - std::numbers::pi / 2;
}

CircleChartView::LabelView::Direction CircleChartView::labelDirection(Radian radian) {
    double mid = (radian.from + radian.to) / 2;
    return mid > 0.5 ? LabelView::Direction::rightToLeft : LabelView::Direction::leftToRight;
}

View CircleChartView::CircleView::view() const {
    // A circle through the ring's middle, trimmed to the segment (from three
    // o'clock, clockwise) and turned a quarter back so that 0 sits at twelve.
    double width = outerRadius - innerRadius;
    double middle = innerRadius + outerRadius;
    return ui::Stroke(platform::Shape::circle().trim(radian.from, radian.to), platform::Paint(color), stroke(width))
        .frame(middle, middle)
        .rotationEffect(-std::numbers::pi / 2)
        .padding(width / 2);
}

View CircleChartView::LabelView::view() const {
    const bool leftToRight = direction == Direction::leftToRight;
    const double dx = std::cos(angle), dy = std::sin(angle);
    const double run = leftToRight ? leaderRun : -leaderRun;
    const double theta = angle;
    auto leader = platform::Shape::path("leader", [theta, run](const platform::Rect& rect) {
        platform::Point c{rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2};
        platform::Point bend{c.x + labelGap * std::cos(theta), c.y + labelGap * std::sin(theta)};
        platform::Path path;
        path.moveTo(c).lineTo(bend).lineTo({bend.x + run, bend.y});
        return path;
    });
    auto block = [&] {
        return ui::VStack(
            leftToRight ? platform::HorizontalAlignment::leading : platform::HorizontalAlignment::trailing, 0,
            {ui::Verbatim(title)
                 .font(Font::systemFont(12, Font::Weight::bold))
                 .foregroundColor(WidgetAssets::themedColor("text", theme))
                 .view(),
             ui::Verbatim(subtitle)
                 .font(Font::systemFont(10, Font::Weight::medium))
                 .foregroundColor(WidgetAssets::themedColor("subText", theme))
                 .view()
                 .lineLimit(1)});
    };
    // Two copies side by side centred on the leader's end, the one on the leader's
    // side invisible: the visible one starts 5 points past the end.
    View row = ui::HStack(platform::VerticalAlignment::center, labelCopiesGap,
                          {block().opacity(leftToRight ? 0 : 1), block().opacity(leftToRight ? 1 : 0)})
                   .frame(labelWidth, std::nullopt)
                   .offset(labelGap * dx + run, labelGap * dy);
    return ui::ZStack(
               {ui::Stroke(leader, platform::Paint(WidgetAssets::themedColor("subText", theme)), stroke(1)), row})
        .frame(labelWidth, labelHeight)
        .identifier("label");
}

View CircleChartView::body(const platform::EnvironmentValues& env) const {
    const bool standBy = isStandBy(env);
    const bool accented = isWidgetRenderingModeAccented(env);
    const CircleChartView chart = *this;
    return ui::GeometryReader([chart, standBy, accented](platform::Size size) {
        const double side = std::min(size.width, size.height);
        const Ring ring = CircleChartView::ring(side, chart.isExtraLarge, standBy);
        const double outer = ring.outerRadius, inner = ring.innerRadius();

        std::vector<View> layers;
        layers.push_back(
            CircleView{inner, outer, {0, 1}, platform::DynamicColor(WidgetAssets::themedColor("subText", chart.theme))}
                .view()
                .opacity(0.2)
                .identifier("track"));
        for (const auto& source : chart.dataSources) {
            layers.push_back(
                dvWidgetAccentable(
                    CircleView{inner, outer, source.radian, accentedTransparentColor(source.color, accented)}.view(),
                    true)
                    .identifier("segment." + source.id));
            if (chart.isExtraLarge && source.title && source.subtitle) {
                double angle = labelAngle(source.radian);
                layers.push_back(
                    LabelView{*source.title, *source.subtitle, chart.theme, labelDirection(source.radian), angle}
                        .view()
                        .offset((outer + labelGap) * std::cos(angle), (outer + labelGap) * std::sin(angle))
                        .identifier("label." + source.id));
            }
        }

        View first;
        if (chart.centerValue) {
            auto sizes = chart.isExtraLarge ? DataValue::TextSize::custom(18, 11)
                         : standBy          ? DataValue::TextSize::custom(21.5, 12.5)
                                            : DataValue::TextSize::custom(16, 10);
            first = chart.centerValue->text(sizes).foregroundColor(WidgetAssets::themedColor("text", chart.theme));
        } else {
            first = WidgetAssets::text(chart.centerText)
                        .font(Font::systemFont(chart.isExtraLarge ? 18 : 10, Font::Weight::bold))
                        .foregroundColor(WidgetAssets::themedColor("text", chart.theme));
        }
        layers.push_back(ui::VStack(platform::HorizontalAlignment::center, 0,
                                    {first, WidgetAssets::text(chart.dateRange)
                                                .font(Font::systemFont(10, Font::Weight::semibold))
                                                .foregroundColor(WidgetAssets::themedColor("subText", chart.theme))
                                                .view()})
                             .identifier("center"));
        return ui::ZStack(Alignment::center, layers).frame(size.width, size.height);
    });
}

View CircleChartView::view() const {
    return ui::Component("CircleChartView", *this,
                         {{"isExtraLarge", isExtraLarge ? "true" : "false"}, {"dateRange", dateRange}});
}

}  // namespace dorvane
