#include "widgets/focus/FocusSummaryEntryViews.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Builder.hpp"
#include "widgets/focus/CircleChartView.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Edges;
using platform::Font;
using platform::View;
using platform::WidgetFamily;

namespace {

using Tags = std::vector<FocusSummaryWidgetEntry::FocusOfTagData>;

std::size_t wholeRows(double height, double rowHeight) {
    if (!(height > 0) || !std::isfinite(height)) return 0;
    return static_cast<std::size_t>(height / rowHeight);
}

View donut(const FocusSummaryWidgetEntry& entry, const Tags& shown, bool isExtraLarge, WidgetFamily family) {
    return widgetLink(CircleChartView(FocusSummaryWidget::displayTheme(entry), isExtraLarge, shown,
                                      FocusSummaryWidget::periodLabelKey(entry.dateRange))
                          .view(),
                      FocusSummaryWidget::donutURL(entry, family))
        .identifier("donut");
}

View title(const FocusSummaryWidgetEntry& entry, double fontSize, double minHeight) {
    return WidgetAssets::text(FocusSummaryWidget::periodTitleKey(entry.dateRange))
        .font(Font::systemFont(fontSize, Font::Weight::semibold))
        .foregroundColor(WidgetAssets::themedColor("text", FocusSummaryWidget::displayTheme(entry)))
        .view()
        .frame({.minHeight = minHeight})
        // Takes the width it needs before the spacer beside it takes the rest: an equal
        // share with the spacer sets "Today's Focus" on two lines.
        .layoutPriority(1)
        .identifier("title");
}

// The list column's panel colour: nearly gone under accented rendering.
View panel(const FocusSummaryWidgetEntry& entry) {
    return ui::ColorView(WidgetAssets::themedColor("background1", FocusSummaryWidget::displayTheme(entry)))
        .opacity(entry.widgetEnvironment.isAccented ? 0.05 : 1);
}

View row(const FocusSummaryWidgetEntry& entry, const FocusSummaryWidgetEntry::FocusOfTagData& tag,
         FocusSummaryWidgetCell::Size size, double padding, WidgetFamily family) {
    FocusSummaryWidgetCell cell{size,          FocusSummaryWidget::displayTheme(entry),
                                tag.tagColor,  tag.tagIcon,
                                tag.tagName,   tag.totalDuration,
                                tag.percentage};
    return widgetLink(cell.view().padding(Edges::horizontal, padding),
                      FocusSummaryWidget::tagURL(entry, family, tag.tagId))
        .identifier("row." + tag.tagId);
}

// The rows that fit a list area of that size: the largest tags first, or empty
// rows when the period has no tag; the rest of the area stays empty.
template <typename MakeRow, typename MakePlaceholder>
View listArea(const Tags& shown, platform::Size area, std::size_t rows, double spacing, MakeRow makeRow,
              MakePlaceholder makePlaceholder) {
    std::vector<View> children;
    if (shown.empty()) {
        for (std::size_t i = 0; i < rows; ++i) children.push_back(makePlaceholder().identifier("placeholder"));
    } else {
        for (std::size_t i = 0; i < std::min(rows, shown.size()); ++i) children.push_back(makeRow(shown[i]));
    }
    children.push_back(ui::Spacer(0));
    return ui::VStack(platform::HorizontalAlignment::center, spacing, children).frame(area.width, area.height);
}

}  // namespace

View FocusSummaryWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    switch (familyOf(env)) {
        case WidgetFamily::systemSmall:
            return SmallEntryView{entry};
        case WidgetFamily::systemMedium:
            return MediumEntryView{entry};
        case WidgetFamily::systemExtraLarge:
            return ExtraLargeEntryView{entry};
        default:
            return ui::EmptyView();
    }
}

View FocusSummaryWidget::EntryView::view() const {
    return ui::Component("FocusSummaryWidget.EntryView", *this);
}

View FocusSummaryWidget::SmallEntryView::body(const platform::EnvironmentValues& env) const {
    return dvContainerBackground(
        donut(entry, entry.displayFocusOfTags(), false, familyOf(env)).aspectRatio(1, platform::ContentMode::fit),
        GradientView{displayTheme(entry)}.view());
}

View FocusSummaryWidget::SmallEntryView::view() const {
    return ui::Component("FocusSummaryWidget.SmallEntryView", *this);
}

double FocusSummaryWidget::MediumEntryView::spacing(std::size_t tagCount) {
    return tagCount == 1 || tagCount == 2 ? 20 : 15;
}

std::size_t FocusSummaryWidget::MediumEntryView::rows(double listHeight) {
    return wholeRows(listHeight, rowHeight);
}

View FocusSummaryWidget::MediumEntryView::body(const platform::EnvironmentValues& env) const {
    const WidgetFamily family = familyOf(env);
    const FocusSummaryWidgetEntry entry = this->entry;
    const Tags shown = entry.displayFocusOfTags();
    const double s = spacing(entry.focusOfTags.size());
    const WidgetTheme theme = displayTheme(entry);
    View content = ui::GeometryReader([entry, shown, s, theme, family](platform::Size widget) {
        View titleRow =
            ui::HStack({title(entry, 12, 14), ui::Spacer()}).padding(Edges::top, 20).padding(Edges::horizontal, 15);
        View list =
            ui::GeometryReader([entry, shown, s, theme, family](platform::Size area) {
                return listArea(
                    shown, area, rows(area.height), s,
                    [&](const FocusSummaryWidgetEntry::FocusOfTagData& tag) {
                        return row(entry, tag, FocusSummaryWidgetCell::Size::small, 15, family);
                    },
                    [&] {
                        return FocusSummaryWidgetCellPlaceholder{FocusSummaryWidgetCellPlaceholder::Size::small, theme}
                            .view()
                            .padding(Edges::horizontal, 15);
                    });
            }).identifier("list");
        View column = ui::VStack(platform::HorizontalAlignment::center, s,
                                 {titleRow, widgetLink(list, listAreaURL(entry, family))})
                          .frame({.maxWidth = platform::infinity, .maxHeight = platform::infinity})
                          .background(panel(entry));
        return ui::HStack(platform::VerticalAlignment::center, 0,
                          {donut(entry, shown, false, family).frame(widget.height, widget.height), column})
            .frame(widget.width, widget.height);
    });
    return dvContainerBackground(content, GradientView{theme}.view());
}

View FocusSummaryWidget::MediumEntryView::view() const {
    return ui::Component("FocusSummaryWidget.MediumEntryView", *this);
}

bool FocusSummaryWidget::ExtraLargeEntryView::fewTags(std::size_t tagCount) {
    return tagCount >= 1 && tagCount <= 3;
}

double FocusSummaryWidget::ExtraLargeEntryView::spacing(std::size_t tagCount) {
    return fewTags(tagCount) ? 32 : 24;
}

double FocusSummaryWidget::ExtraLargeEntryView::donutShare(std::size_t tagCount) {
    return fewTags(tagCount) ? 0.64 : 0.5;
}

FocusSummaryWidgetCell::Size FocusSummaryWidget::ExtraLargeEntryView::cellSize(std::size_t tagCount) {
    return fewTags(tagCount) ? FocusSummaryWidgetCell::Size::large : FocusSummaryWidgetCell::Size::medium;
}

std::size_t FocusSummaryWidget::ExtraLargeEntryView::rows(double listHeight) {
    return wholeRows(listHeight, rowHeight);
}

View FocusSummaryWidget::ExtraLargeEntryView::body(const platform::EnvironmentValues& env) const {
    const WidgetFamily family = familyOf(env);
    const FocusSummaryWidgetEntry entry = this->entry;
    const Tags shown = entry.displayFocusOfTags();
    const std::size_t n = entry.focusOfTags.size();
    const double s = spacing(n);
    const double share = donutShare(n);
    const bool few = fewTags(n);
    const auto size = cellSize(n);
    const WidgetTheme theme = displayTheme(entry);
    View content = ui::GeometryReader([=](platform::Size widget) {
        View titleRow = ui::HStack({title(entry, 18, 21).padding(Edges::vertical, few ? 7 : 0), ui::Spacer()})
                            .padding(Edges::top, s)
                            .padding(Edges::horizontal, s);
        View list =
            ui::GeometryReader([=](platform::Size area) {
                return listArea(
                    shown, area, rows(area.height), listSpacing,
                    [&](const FocusSummaryWidgetEntry::FocusOfTagData& tag) {
                        return row(entry, tag, size, s, family);
                    },
                    [&] {
                        return FocusSummaryWidgetCellPlaceholder{FocusSummaryWidgetCellPlaceholder::Size::medium, theme}
                            .view()
                            .padding(Edges::horizontal, s);
                    });
            }).identifier("list");
        View column = ui::VStack(platform::HorizontalAlignment::center, listSpacing, {titleRow, list})
                          .frame(widget.width * (1 - share), widget.height)
                          .background(panel(entry));
        return ui::HStack(platform::VerticalAlignment::center, 0,
                          {donut(entry, shown, true, family).frame(widget.width * share, widget.height), column})
            .frame(widget.width, widget.height);
    });
    return dvContainerBackground(content, GradientView{theme}.view());
}

View FocusSummaryWidget::ExtraLargeEntryView::view() const {
    return ui::Component("FocusSummaryWidget.ExtraLargeEntryView", *this);
}

}  // namespace dorvane
