#include "widgets/shell/DataEntryViews.hpp"

#include <algorithm>

#include "platform/ui/Builder.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::HorizontalAlignment;
using platform::VerticalAlignment;
using platform::View;

namespace {

// Every text of the cells: one line, shrinking to a tenth before it truncates.
View oneLine(const View& text) {
    return text.lineLimit(1).minimumScaleFactor(0.1);
}

platform::Font systemFont(double size, platform::Font::Weight weight) {
    return platform::Font::systemFont(size, weight);
}

View iconView(const std::optional<platform::Image>& image, double side) {
    View made = image ? ui::BitmapImage(*image) : ui::SystemImage("photo");
    return dvWidgetAccentableFullColor(ui::resizable(made))
        .aspectRatio(std::nullopt, platform::ContentMode::fit)
        .frame(side, side);
}

}  // namespace

std::optional<double> progressFraction(const DataValue& value, const std::optional<DataValue>& totalValue,
                                       std::optional<double> maxProgressValue) {
    if (!totalValue) return std::nullopt;
    std::optional<double> fraction;
    if (value.kind() == DataValue::Kind::timeInterval && totalValue->kind() == DataValue::Kind::timeInterval)
        fraction = value.timeIntervalValue().value_or(0) / totalValue->timeIntervalValue().value_or(1);
    else if (value.kind() == DataValue::Kind::times && totalValue->kind() == DataValue::Kind::times)
        fraction = static_cast<double>(value.timesValue().value_or(0)) /
                   static_cast<double>(totalValue->timesValue().value_or(1));
    if (fraction && maxProgressValue && *maxProgressValue < *fraction) fraction = *maxProgressValue;
    return fraction;
}

View DataEntryView::body(const platform::EnvironmentValues& env) const {
    const bool accented = isWidgetRenderingModeAccented(env);
    const platform::Text figure = (value ? value->text(DataValue::TextSize::small()) : WidgetAssets::text("-"))
                                      .foregroundColor(WidgetAssets::themedColor("text", theme));
    platform::DynamicColor subText = WidgetAssets::themedColor("subText", theme);
    if (accented)
        subText = platform::DynamicColor(subText.light().withAlpha(subText.light().alpha * 0.4),
                                         subText.dark().withAlpha(subText.dark().alpha * 0.4));
    const View caption = oneLine(ui::Verbatim(title.value_or("-"))
                                     .font(systemFont(10, platform::Font::Weight::medium))
                                     .foregroundColor(subText))
                             .identifier("cell.caption");
    const View figureView = oneLine(figure).identifier("cell.figure");
    View stack;
    if (direction == Direction::horizontal) {
        stack = ui::HStack(VerticalAlignment::center, std::nullopt,
                           {iconView(icon, 32).identifier("cell.icon"),
                            ui::VStack(HorizontalAlignment::leading, std::nullopt, {figureView, caption})});
    } else {
        // The spacers are the cell's give: they take no stack gap of their own, and
        // the texts are set before them, so a short cell (a row of the extra-large
        // widget is about 80 points) still has the icon and both texts at full size.
        // Between the figure and the caption the platform's default gap stays.
        stack =
            ui::VStack(HorizontalAlignment::center, 0,
                       {ui::Spacer(0), iconView(icon, 40).identifier("cell.icon"), ui::Spacer(0),
                        ui::VStack(HorizontalAlignment::center, std::nullopt, {figureView, caption}).layoutPriority(1),
                        ui::Spacer(0)});
    }
    return stack.frame({.maxWidth = ui::inf, .alignment = platform::Alignment::center});
}

View DataEntryView::view() const {
    return ui::Component("DataEntryView", *this, {{"title", title.value_or("-")}});
}

View DataEntryWithProgressView::body(const platform::EnvironmentValues& env) const {
    const bool standBy = isStandBy(env);
    return ui::GeometryReader([self = *this, standBy](platform::Size size) {
        const double side = std::min(0.4 * size.width, 52.0);
        const auto textColor = WidgetAssets::themedColor("text", self.theme);
        std::vector<View> lines;
        if (self.title) {
            lines.push_back(ui::HStack(VerticalAlignment::center, 4,
                                       {oneLine(ui::Verbatim(*self.title)
                                                    .font(systemFont(15, standBy ? platform::Font::Weight::semibold
                                                                                 : platform::Font::Weight::medium))
                                                    .foregroundColor(textColor))})
                                .identifier("cell.caption"));
        }
        lines.push_back(oneLine(self.value.text(DataValue::TextSize::medium()).foregroundColor(textColor))
                            .identifier("cell.figure"));
        return ui::HStack(VerticalAlignment::center, 10,
                          {ProgressBar{self.icon, 1, self.progress(), self.theme, self.progressTintColors}
                               .view()
                               .frame(side, side)
                               .identifier("cell.ring"),
                           ui::VStack(HorizontalAlignment::leading, std::nullopt, std::move(lines))
                               .frame({.maxWidth = ui::inf, .alignment = platform::Alignment::leading})})
            .frame(std::nullopt, size.height);
    });
}

View DataEntryWithProgressView::view() const {
    return ui::Component("DataEntryWithProgressView", *this, {{"title", title.value_or("")}});
}

View SingleDataEntryWithProgressView::body(const platform::EnvironmentValues& env) const {
    const bool standBy = isStandBy(env);
    const auto textColor = WidgetAssets::themedColor("text", theme);
    const double side = standBy ? 62 : 52;
    View column =
        ui::VStack(HorizontalAlignment::leading, standBy ? 7 : 5,
                   {ProgressBar{icon, standBy ? 1.35 : 1, progress(), theme, progressTintColors}
                        .view()
                        .frame(side, side)
                        .identifier("cell.ring"),
                    ui::Spacer(),
                    ui::HStack(VerticalAlignment::center, 4,
                               {oneLine(ui::Verbatim(title.value_or(""))
                                            .font(systemFont(standBy ? 18 : 17, platform::Font::Weight::medium))
                                            .foregroundColor(textColor))})
                        .identifier("cell.caption"),
                    oneLine(value.text(standBy ? DataValue::TextSize::large() : DataValue::TextSize::medium())
                                .foregroundColor(textColor))
                        .identifier("cell.figure")});
    View row = ui::HStack(VerticalAlignment::center, 0, {column, ui::Spacer(0)});
    return standBy ? row.padding(7) : row.padding();
}

View SingleDataEntryWithProgressView::view() const {
    return ui::Component("SingleDataEntryWithProgressView", *this, {{"title", title.value_or("")}});
}

View TotalTimeView::body(const platform::EnvironmentValues& env) const {
    const bool accented = isWidgetRenderingModeAccented(env);
    const auto textColor = WidgetAssets::themedColor("text", theme);
    const auto background = WidgetAssets::themedColor("background1", theme);
    const double opacity = accented ? 0.05 : 1;
    // The panel is 90 points high, padding included: the spacers only centre the
    // texts, so they take no stack gap and the texts are set before them, or the
    // figure would be squeezed to a few points. The 5-point gap stays between the texts.
    return ui::VStack(HorizontalAlignment::center, 0,
                      {ui::Spacer(0),
                       ui::VStack(HorizontalAlignment::center, 5,
                                  {oneLine(WidgetAssets::text("Focus Time Today")
                                               .font(systemFont(14, platform::Font::Weight::regular))
                                               .foregroundColor(textColor))
                                       .identifier("total.caption"),
                                   oneLine(value.text(DataValue::TextSize::large()).foregroundColor(textColor))
                                       .identifier("total.figure")})
                           .layoutPriority(1),
                       ui::Spacer(0)})
        .padding()
        .frame({.minWidth = 130, .idealWidth = 130, .minHeight = 90, .idealHeight = 90, .maxHeight = 90})
        .background(
            platform::Paint(platform::DynamicColor(background.light().withAlpha(background.light().alpha * opacity),
                                                   background.dark().withAlpha(background.dark().alpha * opacity))))
        .clipShape(platform::Shape::roundedRectangle(15, true));
}

View TotalTimeView::view() const {
    return ui::Component("TotalTimeView", *this);
}

}  // namespace dorvane
