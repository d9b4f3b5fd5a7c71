#include "widgets/focus/StartFocusWidget.hpp"

#include "core/Extensions/Colors.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetDeclaration.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::HorizontalAlignment;
using platform::VerticalAlignment;
using platform::View;
using platform::WidgetFamily;

// ---- the widget and its provider ---------------------------------------------------

platform::WidgetConfiguration StartFocusWidget::body() const {
    auto configuration = platform::IntentConfiguration(
        kind, ViewFocusWidgetIntent::intentClassName, [] { return ViewFocusWidgetIntent(); },
        std::make_shared<const Provider>(), &StartFocusWidget::content);
    return contentMarginsDisabledFromIOS17(
        configuration.configurationDisplayName("Focus Widget")
            .description("Start focus with single tap.")
            .supportedFamilies({WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}));
}

View StartFocusWidget::content(const FocusEntry& entry) {
    return privacySensitiveIfAvailable(
        liveEntryView(entry, [](const FocusEntry& live) { return EntryView{live}.view(); }));
}

FocusEntry StartFocusWidget::Provider::placeholder(const platform::TimelineProviderContext&) const {
    return FocusEntry::placeholder();
}

void StartFocusWidget::Provider::getSnapshot(const ViewFocusWidgetIntent& configuration,
                                             const platform::TimelineProviderContext&,
                                             std::function<void(FocusEntry)> completion) const {
    completion(FocusEntry(platform::Date::now(), std::optional<ViewFocusWidgetIntent>(configuration)));
}

void StartFocusWidget::Provider::getTimeline(const ViewFocusWidgetIntent& configuration,
                                             const platform::TimelineProviderContext&,
                                             std::function<void(platform::Timeline<FocusEntry>)> completion) const {
    platform::Timeline<FocusEntry> timeline;
    timeline.entries.push_back(FocusEntry(platform::Date::now(), std::optional<ViewFocusWidgetIntent>(configuration)));
    timeline.policy = platform::TimelineReloadPolicy::atEnd();
    completion(std::move(timeline));
}

// ---- shared parts -------------------------------------------------------------------

WidgetTheme StartFocusWidget::viewTheme(const FocusEntry& entry) {
    return entry.widgetEnvironment.isStandBy ? WidgetTheme::dark : entry.configurationTheme;
}

std::optional<StartFocusWidget::Row> StartFocusWidget::tagRow(const FocusEntry& entry, std::size_t index) {
    if (!entry.tagIds || index >= entry.tagIds->size() || !entry.data) return std::nullopt;
    return entry.data->getFocusTime((*entry.tagIds)[index]);
}

std::vector<StartFocusWidget::Row> StartFocusWidget::rowList(const FocusEntry& entry, std::size_t count) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < count; ++i)
        if (auto row = tagRow(entry, i)) rows.push_back(std::move(*row));
    return rows;
}

URLScheme::WidgetContext StartFocusWidget::widgetContext(const FocusEntry& entry, WidgetFamily family) {
    return URLScheme::WidgetContext("StartFocusWidget", family, entry.widgetEnvironment.isStandBy);
}

platform::URL StartFocusWidget::startLink(const std::optional<std::string>& tagId, const FocusEntry& entry,
                                          WidgetFamily family) {
    return URLScheme::startFocus(tagId, widgetContext(entry, family)).url();
}

DataEntryWithProgressView StartFocusWidget::tagCell(const Row& row, const FocusEntry& entry) {
    DataEntryWithProgressView cell;
    cell.icon = row.tagIcon();
    cell.title = row.tagName();
    cell.value = DataValue::timeInterval(row.totalTime());
    if (row.goal()) cell.totalValue = DataValue::timeInterval(*row.goal());
    auto tint = colorFromHex(row.tagColorHex());
    cell.progressTintColors = ProgressTintColors{tint, tint};
    cell.theme = viewTheme(entry);
    return cell;
}

View StartFocusWidget::pairRow(const std::vector<Row>& rows, std::size_t k, const FocusEntry& entry,
                               WidgetFamily family) {
    std::vector<View> links;
    for (std::size_t i = k; i < k + 2 && i < rows.size(); ++i)
        links.push_back(widgetLink(tagCell(rows[i], entry).view(), startLink(rows[i].tagId(), entry, family))
                            .identifier("tag." + rows[i].tagId()));
    return ui::HStack(VerticalAlignment::center, std::nullopt, std::move(links));
}

// ---- the views ----------------------------------------------------------------------

View StartFocusWidget::EntryView::body(const platform::EnvironmentValues& env) const {
    switch (familyOf(env)) {
        case WidgetFamily::systemSmall:
            return SmallEntryView{entry}.view();
        case WidgetFamily::systemMedium:
            return MediumEntryView{entry}.view();
        default:
            return LargeEntryView{entry, false}.view();
    }
}

View StartFocusWidget::EntryView::view() const {
    return ui::Component("StartFocusWidget.EntryView", *this);
}

View StartFocusWidget::SmallEntryView::body(const platform::EnvironmentValues& env) const {
    auto first = tagRow(entry, 0);
    SingleDataEntryWithProgressView cell;
    cell.value = DataValue::timeInterval(0);
    cell.theme = viewTheme(entry);
    if (first) {
        auto tagged = tagCell(*first, entry);
        cell.icon = tagged.icon;
        cell.title = tagged.title;
        cell.value = tagged.value;
        cell.totalValue = tagged.totalValue;
        cell.progressTintColors = tagged.progressTintColors;
    }
    auto tagId = first ? std::optional<std::string>(first->tagId()) : std::nullopt;
    View content = ui::ZStack({cell.view()}).widgetURL(startLink(tagId, entry, familyOf(env)));
    return dvContainerBackground(content, GradientView{viewTheme(entry)}.view());
}

View StartFocusWidget::SmallEntryView::view() const {
    return ui::Component("StartFocusWidget.SmallEntryView", *this);
}

View StartFocusWidget::MediumEntryView::body(const platform::EnvironmentValues& env) const {
    auto rows = rowList(entry, 4);
    auto family = familyOf(env);
    View stack = ui::VStack(HorizontalAlignment::center, std::nullopt,
                            {pairRow(rows, 0, entry, family).frame({.maxHeight = ui::inf}),
                             pairRow(rows, 2, entry, family).frame({.maxHeight = ui::inf})})
                     .padding();
    return dvContainerBackground(ui::ZStack({stack}), GradientView{viewTheme(entry)}.view());
}

View StartFocusWidget::MediumEntryView::view() const {
    return ui::Component("StartFocusWidget.MediumEntryView", *this);
}

View StartFocusWidget::LargeEntryView::body(const platform::EnvironmentValues& env) const {
    auto rows = rowList(entry, 6);
    auto family = familyOf(env);
    auto theme = viewTheme(entry);
    TotalTimeView total{
        DataValue::timeInterval(entry.data ? std::optional<double>(entry.data->totalTime()) : std::nullopt), theme};
    QuoteView quote{entry.quote->text(), entry.quote->localized(), theme};
    View header = widgetLink(ui::HStack(VerticalAlignment::center, std::nullopt,
                                        {total.view(), quote.view().frame({.maxWidth = ui::inf})}),
                             URLScheme::viewFocus(std::nullopt, std::nullopt, widgetContext(entry, family)).url())
                      .identifier("header");
    std::vector<View> children = {ui::Spacer(16), header,
                                  ui::Spacer(16), pairRow(rows, 0, entry, family),
                                  ui::Spacer(16), pairRow(rows, 2, entry, family),
                                  ui::Spacer(16)};
    if (rows.size() <= 4) {
        children.push_back(ui::Spacer().frame({.maxHeight = ui::inf}).identifier("stretch"));
    } else {
        children.push_back(pairRow(rows, 4, entry, family));
        children.push_back(ui::Spacer(16));
    }
    View stack =
        ui::VStack(HorizontalAlignment::center, std::nullopt, std::move(children)).padding(platform::Edges::horizontal);
    if (displayInExtraLargeWidget) return stack;
    return dvContainerBackground(stack, GradientView{theme}.view());
}

View StartFocusWidget::LargeEntryView::view() const {
    return ui::Component("StartFocusWidget.LargeEntryView", *this,
                         {{"displayInExtraLargeWidget", displayInExtraLargeWidget ? "true" : "false"}});
}

}  // namespace dorvane
