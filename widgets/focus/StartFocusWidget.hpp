#pragma once
// The start-focus widget ("FocusWidget"): the user's focus tags with today's focus
// time and goal progress, one tap from starting a focus of a tag. Its provider
// gives one entry per request (the placeholder is the process's once-built one);
// the entry view picks the small (first tag), medium (four tags in two rows) or
// large layout (today's total, a quotation and six tags in three rows). The large
// layout is also embedded in the extra-large focus-of-days widget. Values; the
// provider and the views run on whichever thread the widget host uses.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/View.hpp"
#include "platform/widgetkit/Timeline.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/focus/FocusEntry.hpp"
#include "widgets/shell/DataEntryViews.hpp"

namespace dorvane {

struct StartFocusWidget {
    std::string kind;

    platform::WidgetConfiguration body() const;
    // What the configuration draws for an entry: the entry view under the live
    // environment, privacy-sensitive from iOS 15.
    static platform::View content(const FocusEntry& entry);

    class Provider : public platform::IntentTimelineProvider<FocusEntry, ViewFocusWidgetIntent> {
    public:
        FocusEntry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const ViewFocusWidgetIntent& configuration, const platform::TimelineProviderContext& context,
                         std::function<void(FocusEntry)> completion) const override;
        void getTimeline(const ViewFocusWidgetIntent& configuration, const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<FocusEntry>)> completion) const override;
    };

    // The layout of the drawn family: small, medium, or large for any other family.
    struct EntryView {
        FocusEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // The first tag as one large cell; the whole widget starts a focus of it.
    struct SmallEntryView {
        FocusEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // The first four rows, two by two; each cell starts a focus of its tag.
    struct MediumEntryView {
        FocusEntry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };
    // Today's total and a quotation (a link to the focus view), then the first six
    // rows two by two. Embedded in the extra-large focus-of-days widget it draws no
    // background of its own.
    struct LargeEntryView {
        FocusEntry entry;
        bool displayInExtraLargeWidget = false;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
        operator platform::View() const { return view(); }
    };

    using Row = FocusTimeToday::FocusTimeData;

    // The theme every part draws with: dark in StandBy, else the configured one.
    static WidgetTheme viewTheme(const FocusEntry& entry);
    // The row of today's record for identifier i; none when there is no such
    // identifier, no record, or no row for it.
    static std::optional<Row> tagRow(const FocusEntry& entry, std::size_t index);
    // The rows of the first n identifiers that have one, in order; an identifier
    // without a row is dropped, not replaced by a later one.
    static std::vector<Row> rowList(const FocusEntry& entry, std::size_t count);
    // "StartFocusWidget", the family, the entry's StandBy flag.
    static URLScheme::WidgetContext widgetContext(const FocusEntry& entry, platform::WidgetFamily family);
    static platform::URL startLink(const std::optional<std::string>& tagId, const FocusEntry& entry,
                                   platform::WidgetFamily family);
    // A tag's progress cell: its icon, name, today's time towards its goal, in its colour.
    static DataEntryWithProgressView tagCell(const Row& row, const FocusEntry& entry);
    // The cells of rows k and k + 1 that exist, side by side, each a link that
    // starts a focus of its tag; empty when the list is shorter.
    static platform::View pairRow(const std::vector<Row>& rows, std::size_t k, const FocusEntry& entry,
                                  platform::WidgetFamily family);
};

}  // namespace dorvane
