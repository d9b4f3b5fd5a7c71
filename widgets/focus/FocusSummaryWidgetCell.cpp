#include "widgets/focus/FocusSummaryWidgetCell.hpp"

#include <cstdio>

#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/DurationFormatting.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Edges;
using platform::Font;
using platform::View;

namespace {

// A filled rectangle clipped to continuous rounded corners.
View block(const platform::DynamicColor& color, double width, double height, double cornerRadius) {
    return ui::ColorView(color).frame(width, height).clipShape(platform::Shape::roundedRectangle(cornerRadius, true));
}

View icon(const std::optional<platform::Image>& tagEmoji) {
    std::optional<platform::Image> image = tagEmoji;
    if (!image && Bundle::framework()) image = platform::Image::named("focusSmallIcon", *Bundle::framework());
    View picture = image ? ui::resizable(ui::BitmapImage(*image)) : ui::EmptyView();
    return dvWidgetAccentableFullColor(picture)
        .aspectRatio(std::nullopt, platform::ContentMode::fit)
        .frame(16, 16)
        .padding(Edges::trailing, 3)
        .identifier("icon");
}

}  // namespace

std::string FocusSummaryWidgetCell::detailText(double duration, double percentage) {
    char share[64];
    std::snprintf(share, sizeof share, percentage < 0.01 ? "%.1f%%" : "%.0f%%", percentage * 100);
    return getTimeIntervalString(duration, false, false, std::nullopt) + "\u00B7" + share;
}

View FocusSummaryWidgetCell::body(const platform::EnvironmentValues& env) const {
    const bool accented = isWidgetRenderingModeAccented(env);
    const double fontSize = size == Size::small ? 10 : 14;
    const Font font = Font::systemFont(fontSize, Font::Weight::medium);
    View name = ui::Verbatim(tagName)
                    .font(font)
                    .foregroundColor(WidgetAssets::themedColor("text", theme))
                    .view()
                    .lineLimit(1)
                    // Between the detail (first) and the flexible space (last): the name is cut
                    // only when the detail leaves too little, and the space takes what is left.
                    .layoutPriority(0.5)
                    .identifier("name");
    View detail = ui::Verbatim(detailText(duration, percentage))
                      .font(font)
                      .foregroundColor(WidgetAssets::themedColor("subText", theme))
                      .view()
                      .opacity(accented ? 0.4 : 1)
                      .lineLimit(1)
                      .layoutPriority(1)
                      .identifier("detail");
    auto marker = [&](double width, double height, double radius, double trailing) {
        return dvWidgetAccentable(block(accentedTransparentColor(color, accented), width, height, radius), true)
            .padding(Edges::trailing, trailing)
            .identifier("marker");
    };
    const auto center = platform::VerticalAlignment::center;
    switch (size) {
        case Size::large:
            return ui::HStack(center, 0,
                              {marker(6, 30, 3, 10),
                               // The space takes the rest of the width once the column has what it needs:
                               // an equal share with it cuts the detail ("8h46m·6…").
                               ui::VStack(platform::HorizontalAlignment::leading, 4,
                                          {ui::HStack(center, std::nullopt, {icon(tagEmoji), name}), detail})
                                   .layoutPriority(1),
                               ui::Spacer(0)});
        case Size::medium:
            return ui::HStack(center, 0, {marker(6, 14, 3, 15), icon(tagEmoji), name, ui::Spacer(10), detail})
                .frame({.minHeight = 20});
        case Size::small:
        default:
            return ui::HStack(center, 0, {marker(8, 8, 4, 6), name, ui::Spacer(6), detail});
    }
}

View FocusSummaryWidgetCell::view() const {
    return ui::Component("FocusSummaryWidgetCell", *this, {{"tagName", tagName}});
}

View FocusSummaryWidgetCellPlaceholder::body(const platform::EnvironmentValues&) const {
    const platform::DynamicColor grey = WidgetAssets::themedColor("subText", theme);
    auto shape = [&](double width, double height, double radius) {
        return block(grey, width, height, radius).opacity(0.3);
    };
    const auto center = platform::VerticalAlignment::center;
    if (size == Size::medium)
        return ui::HStack(
                   center, std::nullopt,
                   {shape(6, 14, 3).padding(Edges::trailing, 15), shape(66, 14, 3), ui::Spacer(10), shape(84, 14, 3)})
            .frame({.minHeight = 20});
    return ui::HStack(
        center, 0, {shape(8, 8, 4).padding(Edges::trailing, 10), shape(30, 12, 3), ui::Spacer(10), shape(40, 12, 3)});
}

View FocusSummaryWidgetCellPlaceholder::view() const {
    return ui::Component("FocusSummaryWidgetCellPlaceholder", *this,
                         {{"size", size == Size::medium ? "medium" : "small"}});
}

}  // namespace dorvane
