#include "widgets/liveactivity/LAQuellaneActivityWidget.hpp"

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/Fonts.hpp"
#include "core/Extensions/URLScheme.hpp"
#include "core/Extensions/ViewHelpers.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/liveactivity/ActivitySupport.hpp"
#include "widgets/liveactivity/LAWatchActivityBackground.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Edges;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using Style = platform::nodes::ProgressLeaf::Style;

namespace {

using platform::infinity;

// A progress view filling over the break as it passes (it does not count down).
View breakProgress(const LAQuellaneActivityWidget::State& state, Style style, const platform::Color& tint) {
    platform::nodes::ProgressLeaf leaf;
    leaf.style = style;
    leaf.timerInterval = state.breakInterval();
    leaf.countsDown = false;
    leaf.tint = platform::Paint(platform::DynamicColor(tint));
    return View::build("ProgressView", leaf);
}

// The circular form with its current-value label in the middle of the ring.
View breakRing(const LAQuellaneActivityWidget::State& state, const platform::Color& tint, const View& label) {
    return ui::ZStack({breakProgress(state, Style::circular, tint), label});
}

// The count-down to the break's end, hours shown, never paused.
Text breakCountdown(const LAQuellaneActivityWidget::State& state) {
    return Text::timerInterval(state.breakInterval(), std::nullopt, true, true);
}

View stretchedImage(const char* name) {
    return ui::resizable(ui::Image(name));
}

}  // namespace

View LAQuellaneActivityWidget::LiveActivityContent::body(const platform::EnvironmentValues& env) const {
    if (isSmallActivityFamily(env)) return SmallActivityView{state}.view();
    // The black tint is the activity's background, as the platform lays it under the content;
    // over it the content takes the dark scheme, so the ring's track shows in a light one too.
    return MediumActivityView{state}
        .view()
        .environment("colorScheme",
                     [](platform::EnvironmentValues& env) { env.colorScheme = platform::ColorScheme::dark; })
        .padding(Edges::horizontal, spacing())
        .frame({.minWidth = 0, .maxWidth = infinity, .minHeight = 0, .maxHeight = infinity})
        .background(ui::ColorView(platform::Color::black()))
        .identifier("activity.background");
}

View LAQuellaneActivityWidget::LiveActivityContent::view() const {
    return ui::Component("LAQuellaneActivityWidget.LiveActivityContent", *this);
}

View LAQuellaneActivityWidget::MediumActivityView::body(const platform::EnvironmentValues& env) const {
    const bool full = isLiveActivityFullScreen(env);
    View icon = full ? stretchedImage("liveactivity.quellane.icon.80").aspectRatio(std::nullopt).frame(40, 40)
                     : ui::Image("liveactivity.quellane.icon.26");
    View ring = breakRing(state, full ? WidgetColors::widgetBlue() : platform::Color(colorFromHex("#659EF0")), icon)
                    .frame(full ? 110 : 58, full ? 110 : 58)
                    .identifier("ring");
    Text countdown = breakCountdown(state)
                         .font(Font::systemFont(full ? 40 : 28, Font::Weight::bold))
                         .monospacedDigit()
                         .foregroundColor(platform::Color::white());
    Text toGo = WidgetAssets::text("QuellaneWidget.ToGo")
                    .font(Font::systemFont(full ? 15 : 18))
                    .foregroundColor(full ? platform::Color::white() : colorFromHex("#666666"));
    View texts =
        ui::VStack(HorizontalAlignment::leading, full ? 5 : 0,
                   {WidgetAssets::text("QuellaneWidget.TakingABreak")
                        .font(Font::systemFont(full ? 17 : 16, Font::Weight::semibold))
                        .foregroundColor(platform::Color::white())
                        .view()
                        .identifier("title"),
                    (countdown + toGo).view().lineLimit(1).identifier("countdown")})
            .frame({.minWidth = 0, .maxWidth = infinity, .alignment = Alignment::leading});
    View stop = (full ? stretchedImage("liveactivity.button.stop.96").aspectRatio(std::nullopt).frame(48, 48)
                      : ui::Image("liveactivity.quellane.stop-break"))
                    .identifier("button.stop")
                    .link(URLScheme::stopQuellaneBreak().url());
    View row = ui::HStack(VerticalAlignment::center, full ? 20 : 12, {ring, texts, stop});
    row = full ? row.frame({.minHeight = 150, .maxHeight = infinity}) : row.frame({.minHeight = 90, .maxHeight = 90});
    return row.frame({.minWidth = 0, .maxWidth = infinity}).link(URLScheme::scheduleList(std::nullopt).url());
}

View LAQuellaneActivityWidget::MediumActivityView::view() const {
    return ui::Component("LAQuellaneActivityWidget.MediumActivityView", *this);
}

View LAQuellaneActivityWidget::SmallActivityView::body(const platform::EnvironmentValues&) const {
    View bar = ui::GeometryReader([state = state](platform::Size size) {
        return breakProgress(state, Style::linear, WidgetColors::widgetBlue())
            .frame(size.width / 3, std::nullopt)
            .position(size.width * 0.5, size.height * 0.5)
            .scaleEffect(3)
            .identifier("bar");
    });
    return ui::VStack(HorizontalAlignment::leading, 0,
                      {WidgetAssets::text("QuellaneWidget.TakingABreak")
                           .font(Fonts::compactDisplayMedium(17))
                           .view()
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)
                           .identifier("title"),
                       breakCountdown(state)
                           .font(Fonts::compactDisplayRegular(17))
                           .monospacedDigit()
                           .view()
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)
                           .identifier("countdown"),
                       bar.frame(std::nullopt, 11)
                           .frame({.minWidth = 0, .maxWidth = infinity})
                           .padding(Edges::top, 5)})
        .frame({.minWidth = 0, .maxWidth = infinity, .minHeight = 0, .maxHeight = infinity})
        .padding(Edges::horizontal, 7.5)
        .background(LAWatchActivityBackground{FocusType::addTime()}.view());
}

View LAQuellaneActivityWidget::SmallActivityView::view() const {
    return ui::Component("LAQuellaneActivityWidget.SmallActivityView", *this);
}

View LAQuellaneActivityWidget::LeadingView::view() const {
    return breakRing(state, colorFromHex("#4CA6FF"), ui::Image("liveactivity.quellane.icon.12"))
        .identifier("island.leading");
}

View LAQuellaneActivityWidget::TrailingView::view() const {
    return breakCountdown(state)
        .foregroundColor(colorFromHex("#4CA6FF"))
        .font(Font::systemFont(16, Font::Weight::semibold))
        .view()
        .multilineTextAlignment(platform::TextAlignment::trailing)
        // A break of an hour or more ("1:00:00") needs a little more than the 50
        // points the compact island holds: it is set a little smaller on its one line, never cut.
        .lineLimit(1)
        .minimumScaleFactor(0.85)
        .frame({.maxWidth = 50})
        .identifier("island.trailing");
}

std::shared_ptr<const platform::ActivityConfiguration<LAQuellaneActivityAttributes>>
LAQuellaneActivityWidget::configuration(const platform::OperatingSystemVersion& system) const {
    using Context = platform::ActivityViewContext<LAQuellaneActivityAttributes>;
    platform::ActivityConfiguration<LAQuellaneActivityAttributes> config(
        [](const Context& context) { return liveactivity::inExtensionBundle(LiveActivityContent{context.state}.view()); },
        [](const Context& context) {
            platform::DynamicIsland island;
            island.expanded = {{platform::DynamicIslandRegionPosition::leading, 0,
                                liveactivity::inExtensionBundle(
                                    MediumActivityView{context.state}.view().padding(Edges::bottom, 16)),
                                platform::DynamicIslandVerticalPlacement::belowIfTooWide}};
            island.compactLeading = liveactivity::inExtensionBundle(LeadingView{context.state}.view());
            island.compactTrailing = TrailingView{context.state}.view();
            island.minimal = liveactivity::inExtensionBundle(LeadingView{context.state}.view());
            return island;
        });
    if (system >= platform::OperatingSystemVersion{18, 0, 0})
        config = config.supplementalActivityFamilies({platform::ActivityFamily::small, platform::ActivityFamily::medium});
    // Preview states: a short break ten minutes in, and an hour's break just begun.
    const platform::Date now = platform::Date::now();
    config = config.previews({{"break", State(now - 600, now + 1200, 1200)}, {"hourBreak", State(now, now + 3600, 3600)}});
    return std::make_shared<const platform::ActivityConfiguration<LAQuellaneActivityAttributes>>(std::move(config));
}

std::shared_ptr<const platform::LiveActivityConfiguration> LAQuellaneActivityWidget::body() const {
    return configuration(platform::SystemInfo::systemVersion());
}

}  // namespace dorvane
