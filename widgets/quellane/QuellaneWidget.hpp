#pragma once
// The blocking-schedule home widget (small and medium): while a window is in
// force a countdown to its end (or to the break's end) with the break button and
// the window's progress strip; otherwise when the next window begins, or that
// there is none. It keeps nothing: every request asks QuellaneWidgetState for the
// state and the reload date. Values; the provider answers on the calling thread,
// the views are built when an entry is drawn.
#include <functional>
#include <string>
#include <vector>

#include "core/Extensions/URLScheme.hpp"
#include "core/Intents/IntentEnums.hpp"
#include "core/Intents/Intents.hpp"
#include "platform/ui/Builder.hpp"
#include "platform/widgetkit/WidgetConfiguration.hpp"
#include "widgets/quellane/QuellaneWidgetState.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

struct QuellaneWidget {
    std::string kind = "Quellane.Widget";

    struct Entry {
        platform::Date date;
        QuellaneWidgetState state = QuellaneWidgetState::noQuellane();
        WidgetTheme configurationTheme = WidgetTheme::system;
        WidgetEnvironmentValues widgetEnvironment;

        // Light look: never in StandBy; theme 2 yes, 3 no, else the colour scheme.
        bool isLight() const;
        // White at half opacity when accented, else "subText" with the text suffix.
        platform::DynamicColor subTextColor() const;
        // The primary text colour: "text" with the text suffix.
        platform::DynamicColor textColor() const;
        // "-dark" in StandBy, else the theme's suffix.
        std::string textSuffix() const;
        // The asset colours the background is made of: none in StandBy (clear), two
        // for the light gradient, one otherwise.
        std::vector<std::string> backgroundColorNames() const;
        platform::View background() const;
    };

    class Provider : public platform::IntentTimelineProvider<Entry, QuellaneConfigurationIntent> {
    public:
        // Theme 1 and the default environment, whatever the configuration.
        Entry placeholder(const platform::TimelineProviderContext& context) const override;
        void getSnapshot(const QuellaneConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(Entry)> completion) const override;
        // One entry for now, reloaded after the state's reload date.
        void getTimeline(const QuellaneConfigurationIntent& configuration,
                         const platform::TimelineProviderContext& context,
                         std::function<void(platform::Timeline<Entry>)> completion) const override;
        static Entry entry(platform::Date now, const QuellaneConfigurationIntent& configuration);
    };

    // The start or stop glyph on the orange circle that labels the break button.
    struct BreakActionButton {
        enum class Action { stop, start };
        Entry entry;
        Action action = Action::start;
        double size = 30;
        bool disabled = false;

        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // The window's strip: a bar filling from start to end (cut into clock hours when
    // segmented), the two clock times under it, on the strip's own background.
    struct ProgressContent {
        Entry entry;
        platform::Date start;
        platform::Date end;
        bool segmentedProgress = false;
        bool isBreaking = false;
        double contentWidth = 155;

        // The bar's fill as drawn (the tint's opacity already applied).
        static platform::Color fillColor(const Entry& entry, bool isBreaking);
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    // One block per clock hour of a window, 1 point apart, the outer ends rounded.
    struct TimeSegmentShape {
        platform::Date start;
        platform::Date end;
        double radius = 4;

        struct Segment {
            enum class Kind { leftRounded, plain, rightRounded, fullyRounded };
            Kind kind;
            double x;
            double width;
            double radius;
        };
        // The segments for a rectangle `width` wide. Every width is at least 0 and
        // every segment lies inside 0…width, even when the window is shorter than
        // the clock hours it spans (a start a few seconds past the hour, a
        // daylight-saving change), which would otherwise overlap or run backwards.
        std::vector<Segment> segments(double width) const;
        platform::Path path(const platform::Rect& rect) const;
        platform::Shape shape() const;
    };

    struct SmallEntryView {
        Entry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    struct MediumEntryView {
        Entry entry;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };

    struct EntryView {
        Entry entry;
        URLScheme link(const platform::EnvironmentValues& env) const;
        platform::View body(const platform::EnvironmentValues& env) const;
    };

    // What the configuration draws for an entry: from iOS 16 the entry view with the
    // environment found while drawing; an empty view before.
    static platform::View content(const Entry& entry);
    platform::WidgetConfiguration body() const;
};

// What both faces share: the begin-at subtitle of a next window ("today" gives the
// clock text alone, another day the day and month, ", " and the clock text), and
// the break button running QuellaneAppIntent(start: not breaking).
namespace quellane {
std::string beginAtTimeText(platform::Date at);
platform::Text beginAtText(platform::Date at);
platform::View breakButton(const QuellaneWidget::Entry& entry, const QuellaneWidgetState::OnGoing& state, double size);
}  // namespace quellane

}  // namespace dorvane
