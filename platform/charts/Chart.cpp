#include "platform/charts/Chart.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Builder.hpp"

namespace platform::charts {
namespace {

std::string plainNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

Chart Chart::categories(std::vector<std::string> categories) const {
    Chart copy = *this;
    copy.categories_ = std::move(categories);
    return copy;
}
Chart Chart::yDomain(double lower, double upper) const {
    Chart copy = *this;
    copy.domain_ = std::make_pair(lower, upper);
    return copy;
}
Chart Chart::yAxis(AxisMarks axis) const {
    Chart copy = *this;
    copy.yAxis_ = std::move(axis);
    return copy;
}
Chart Chart::xAxis(AxisMarks axis) const {
    Chart copy = *this;
    copy.xAxis_ = std::move(axis);
    return copy;
}

View Chart::view() const {
    namespace ui = platform::ui;
    std::vector<std::string> categories = categories_;
    double top = 0;
    for (const auto& mark : marks_) {
        if (const auto* bar = std::get_if<BarMark>(&mark)) {
            if (categories_.empty() && std::find(categories.begin(), categories.end(), bar->x) == categories.end())
                categories.push_back(bar->x);
            top = std::max(top, bar->y);
        } else {
            top = std::max(top, std::get<RuleMark>(mark).y);
        }
    }
    auto domain = domain_.value_or(std::make_pair(0.0, top > 0 ? top : 1.0));
    auto marks = marks_;
    auto yAxis = yAxis_;
    auto xAxis = xAxis_;
    return ui::GeometryReader([=](Size size) {
               double labelColumn = yAxis.hidden ? 0 : std::max(0.0, yAxis.labelWidth + yAxis.spacing);
               double labelRow = xAxis.hidden ? 0 : 14;
               double plotX = yAxis.position == AxisMarks::Position::leading ? labelColumn : 0;
               Rect plot(plotX, 0, std::max(0.0, size.width - labelColumn), std::max(0.0, size.height - labelRow));
               double span = domain.second - domain.first;
               auto yOf = [&](double value) {
                   double t = span > 0 ? (value - domain.first) / span : 0;
                   return plot.maxY() - std::clamp(t, 0.0, 1.0) * plot.height();
               };
               double slot = categories.empty() ? plot.width() : plot.width() / static_cast<double>(categories.size());
               std::vector<View> layers;
               for (const auto& mark : marks) {
                   if (const auto* bar = std::get_if<BarMark>(&mark)) {
                       auto at = std::find(categories.begin(), categories.end(), bar->x);
                       if (at == categories.end()) continue;
                       double index = static_cast<double>(at - categories.begin());
                       double width = bar->width.value_or(slot * bar->widthRatio.value_or(0.6));
                       double y = yOf(bar->y), height = std::max(0.0, plot.maxY() - y);
                       layers.push_back(ui::Fill(Shape::roundedRectangle(bar->cornerRadius), bar->foreground)
                                            .frame(width, height)
                                            .opacity(bar->opacity)
                                            .identifier("bar." + bar->x)
                                            .padding(platform::EdgeInsets{
                                                y, plot.minX() + slot * index + (slot - width) / 2, 0, 0}));
                   } else {
                       const auto& rule = std::get<RuleMark>(mark);
                       double y = yOf(rule.y);
                       double lineWidth = rule.lineStyle.lineWidth;
                       Shape line = Shape::path("Rule", [](const Rect& r) {
                           Path path;
                           double mid = r.minY() + r.height() / 2;
                           path.moveTo({r.minX(), mid});
                           path.lineTo({r.maxX(), mid});
                           return path;
                       });
                       layers.push_back(
                           ui::Stroke(line, rule.foreground, rule.lineStyle)
                               .frame(plot.width(), std::max(lineWidth, 1.0))
                               .opacity(rule.opacity)
                               .identifier("rule." + rule.yLabel)
                               .padding(platform::EdgeInsets{y - std::max(lineWidth, 1.0) / 2, plot.minX(), 0, 0}));
                   }
               }
               if (!yAxis.hidden) {
                   std::vector<double> values = yAxis.values.value_or(std::vector<double>{domain.first, domain.second});
                   for (std::size_t i = 0; i < values.size(); ++i) {
                       Text label = yAxis.label ? yAxis.label(values[i]) : Text::verbatim(plainNumber(values[i]));
                       Alignment anchor = i == 0 ? yAxis.firstAnchor : yAxis.anchor;
                       double x = yAxis.position == AxisMarks::Position::leading ? 0 : plot.maxX() + yAxis.spacing;
                       double y = yOf(values[i]);
                       // The label's box is the column's width and 14 points high around the mark.
                       double boxY = verticalPart(anchor) == VerticalAlignment::bottom ? y - 14
                                     : verticalPart(anchor) == VerticalAlignment::top  ? y
                                                                                       : y - 7;
                       layers.push_back(label.font(yAxis.font)
                                            .view()
                                            .lineLimit(1)
                                            .frame(yAxis.labelWidth, 14, anchor)
                                            .identifier("axis.y." + plainNumber(values[i]))
                                            .padding(platform::EdgeInsets{boxY, x, 0, 0}));
                   }
               }
               if (!xAxis.hidden) {
                   for (std::size_t i = 0; i < categories.size(); ++i) {
                       Text label = Text::verbatim(categories[i]);
                       layers.push_back(label.font(xAxis.font)
                                            .view()
                                            .lineLimit(1)
                                            .frame(slot, labelRow)
                                            .identifier("axis.x." + categories[i])
                                            .padding(platform::EdgeInsets{
                                                plot.maxY(), plot.minX() + slot * static_cast<double>(i), 0, 0}));
                   }
               }
               return ui::ZStack(Alignment::topLeading, std::move(layers))
                   .frame(size.width, size.height, Alignment::topLeading);
           })
        .identifier("chart");
}

}  // namespace platform::charts
