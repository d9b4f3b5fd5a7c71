// The small and medium faces of the home widget and the break button's glyph.
#include "core/Extensions/Colors.hpp"
#include "schedules/ScheduleCenter.hpp"
#include "widgets/lockscreen/LockScreenSupport.hpp"
#include "widgets/quellane/QuellaneWidget.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Color;
using platform::Edges;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using Entry = QuellaneWidget::Entry;

namespace {

constexpr double inf = platform::infinity;

// A face built when it is resolved, so it can read the system version.
struct Face {
    std::function<View(const platform::EnvironmentValues&)> make;
    View body(const platform::EnvironmentValues& env) const { return make(env); }
};

View fill(const View& view, Alignment alignment) {
    return view.frame({.minWidth = 0, .maxWidth = inf, .minHeight = 0, .maxHeight = inf, .alignment = alignment});
}

View illustration(const std::string& name) {
    return dvWidgetAccentableAccentedDesaturated(lockscreen::image(name));
}

const char* stateName(const QuellaneWidgetState& state) {
    if (state.onGoingValue()) return "onGoing";
    if (state.nextQuellaneValue()) return "nextQuellane";
    return state.isNoQuellane() ? "noQuellane" : "noActiveQuellane";
}

// The countdown to the end of the break, else of the window, followed by "to go".
Text countdown(const Entry& entry, const QuellaneWidgetState::OnGoing& state, double timerSize, double toGoSize) {
    const platform::DateInterval interval =
        state.breakInterval.value_or(platform::DateInterval(state.start, state.end));
    const Text timer = Text::timerInterval(interval, std::nullopt, true, true)
                           .font(Font::systemFont(timerSize, Font::Weight::bold))
                           .monospacedDigit()
                           .foregroundColor(entry.textColor());
    const Text toGo = WidgetAssets::text("QuellaneWidget.ToGo")
                          .font(Font::systemFont(toGoSize, Font::Weight::medium))
                          .foregroundColor(entry.subTextColor());
    return timer + toGo;
}

const char* titleKey(const QuellaneWidgetState::OnGoing& state) {
    return state.breakInterval ? "QuellaneWidget.TakingABreak" : "QuellaneWidget.TimeToOff";
}

// The title and subtitle of a face without a running window.
std::pair<Text, std::optional<Text>> messageTexts(const QuellaneWidgetState& state, bool medium) {
    if (const auto* next = state.nextQuellaneValue())
        return {WidgetAssets::text("QuellaneWidget.Off.Title"), quellane::beginAtText(next->at)};
    if (state.isNoQuellane()) {
        if (medium)
            return {WidgetAssets::text("QuellaneWidget.Empty.Title"),
                    WidgetAssets::text("QuellaneWidget.Empty.Subtitle")};
        return {WidgetAssets::text("QuellaneWidget.Empty.Title"), std::nullopt};
    }
    return {WidgetAssets::text("QuellaneWidget.Off.Title"), WidgetAssets::text("QuellaneWidget.NoActive.Subtitle")};
}

View smallMessageFace(const Entry& entry) {
    const bool standBy = entry.widgetEnvironment.isStandBy;
    auto [title, subtitle] = messageTexts(entry.state, false);
    std::vector<View> texts{title.view()
                                .font(Font::systemFont(16, Font::Weight::bold))
                                .lineLimit(2)
                                .minimumScaleFactor(0.9)
                                .foregroundColor(entry.textColor())
                                .identifier("title")};
    if (subtitle)
        texts.push_back(subtitle->view()
                            .font(Font::systemFont(13, Font::Weight::semibold))
                            .lineLimit(3)
                            .minimumScaleFactor(0.9)
                            .foregroundColor(entry.subTextColor())
                            .identifier("subtitle"));
    const std::string picture = std::string("quellane.bg.small.") + (entry.isLight() ? "light" : "dark");
    return ui::ZStack(
        {fill(illustration(picture), Alignment::bottomTrailing).offset(0, subtitle ? 14 : 0).identifier("illustration"),
         fill(ui::VStack(HorizontalAlignment::leading, 5, std::move(texts)), Alignment::topLeading)
             .padding(standBy ? 7 : 16)});
}

View smallCountdownFace(const Entry& entry, const QuellaneWidgetState::OnGoing& state, double width,
                        const platform::EnvironmentValues& env) {
    const bool standBy = entry.widgetEnvironment.isStandBy;
    std::vector<View> titleRow{WidgetAssets::text(titleKey(state))
                                   .view()
                                   .font(Font::systemFont(standBy ? 18 : 16, Font::Weight::bold))
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.7)
                                   .foregroundColor(entry.textColor())
                                   // Before the spacer and the button: an equal share sets "Blocking" at 0.7.
                                   .layoutPriority(1)
                                   .identifier("title"),
                               ui::Spacer(0)};
    if (env.systemVersion.isAtLeast(17, 0, 0))
        titleRow.push_back(quellane::breakButton(entry, state, standBy ? 28.7 : 30));
    std::vector<View> line;
    if (standBy) line.push_back(ui::Spacer(0));
    line.push_back(countdown(entry, state, standBy ? 32 : 25, standBy ? 9 : 13)
                       .view()
                       .lineLimit(1)
                       .minimumScaleFactor(0.8)
                       .padding(Edges::bottom, standBy ? 4 : 0)
                       .identifier("countdown"));
    if (standBy) line.push_back(ui::Spacer(0));
    const View header = ui::VStack(HorizontalAlignment::leading, 2,
                                   {ui::HStack(VerticalAlignment::center, 6, std::move(titleRow)),
                                    ui::VStack(HorizontalAlignment::center, 0, std::move(line))})
                            .padding(standBy ? 7 : 12)
                            .padding(Edges::bottom, standBy ? -7 : 0);
    const View strip =
        QuellaneWidget::ProgressContent{entry, state.start, state.end, false, state.breakInterval.has_value(), width}
            .view()
            .padding(Edges::bottom, standBy ? 14 : 0);
    return ui::VStack(HorizontalAlignment::center, 0, {header, strip});
}

View chip(const Entry& entry, const QuellaneWidgetState::OnGoing& state) {
    const Color textColor =
        entry.isLight() ? Color::rgb(197 / 255.0, 157 / 255.0, 138 / 255.0) : colorFromHex("#666666");
    Color background = colorFromHex("#252525");
    if (entry.widgetEnvironment.isAccented)
        background = Color::white(1, 0.1);
    else if (entry.isLight())
        background = Color::rgb(254 / 255.0, 154 / 255.0, 107 / 255.0, 0.1);
    return ui::HStack(VerticalAlignment::center, 4,
                      {illustration("quellane.apps.blocked"),
                       ui::Verbatim(ScheduleCenter::blockDescription(state.apps, state.categories))
                           .font(Font::systemFont(12, Font::Weight::semibold))
                           .foregroundColor(textColor)
                           .identifier("chip.text")})
        .padding(Edges::horizontal, 4)
        .frame(std::nullopt, 20)
        .background(ui::ColorView(background))
        .clipShape(platform::Shape::roundedRectangle(5, true))
        .identifier("chip");
}

View mediumCountdownFace(const Entry& entry, const QuellaneWidgetState::OnGoing& state, double width,
                         const platform::EnvironmentValues& env) {
    const bool from17 = env.systemVersion.isAtLeast(17, 0, 0);
    std::vector<View> titleRow{WidgetAssets::text(titleKey(state))
                                   .view()
                                   .font(Font::systemFont(17, Font::Weight::bold))
                                   .lineLimit(1)
                                   .foregroundColor(entry.textColor())
                                   .identifier("title")};
    if (!from17) titleRow.push_back(ui::Spacer(0));
    titleRow.push_back(chip(entry, state));  // takes what the title leaves
    const View column = ui::VStack(HorizontalAlignment::leading, 2,
                                   {ui::HStack(VerticalAlignment::center, 4, std::move(titleRow)),
                                    countdown(entry, state, 27, 12).view().lineLimit(1).identifier("countdown")});
    std::vector<View> header{column};
    if (from17) header.push_back(quellane::breakButton(entry, state, 40));
    return ui::VStack(
        HorizontalAlignment::center, 0,
        {ui::HStack(VerticalAlignment::center, 10, std::move(header)).padding(16),
         QuellaneWidget::ProgressContent{entry, state.start, state.end, true, state.breakInterval.has_value(), width}
             .view()});
}

View mediumMessageFace(const Entry& entry) {
    auto [title, subtitle] = messageTexts(entry.state, true);
    const std::string picture = std::string("quellane.bg.medium.") + (entry.isLight() ? "light" : "dark");
    const View texts = ui::VStack(HorizontalAlignment::leading, 10,
                                  {title.view()
                                       .font(Font::systemFont(18, Font::Weight::bold))
                                       .lineLimit(2)
                                       .minimumScaleFactor(0.9)
                                       .foregroundColor(entry.textColor())
                                       .identifier("title"),
                                   subtitle->view()
                                       .font(Font::systemFont(15, Font::Weight::semibold))
                                       .lineLimit(3)
                                       .minimumScaleFactor(0.9)
                                       .foregroundColor(entry.subTextColor())
                                       .identifier("subtitle")});
    return ui::ZStack({fill(illustration(picture), Alignment::bottomTrailing).identifier("illustration"),
                       fill(texts, Alignment::topLeading).padding(platform::EdgeInsets{20, 20, 20, 75})});
}

}  // namespace

View QuellaneWidget::SmallEntryView::body(const platform::EnvironmentValues&) const {
    return ScaleContainer{ScaleContainerLayoutSize::smallWidgetHeight(), [entry = entry](platform::Size size) {
                              return ui::Component("QuellaneWidget.SmallFace",
                                                   Face{[entry, size](const platform::EnvironmentValues& env) {
                                                       const auto* onGoing = entry.state.onGoingValue();
                                                       View face = onGoing ? smallCountdownFace(entry, *onGoing,
                                                                                                size.width, env)
                                                                           : smallMessageFace(entry);
                                                       return dvContainerBackground(face, entry.background());
                                                   }},
                                                   {{"state", stateName(entry.state)}});
                          }};
}

View QuellaneWidget::SmallEntryView::view() const {
    return ui::Component("QuellaneWidget.SmallEntryView", *this, {{"state", stateName(entry.state)}});
}

View QuellaneWidget::MediumEntryView::body(const platform::EnvironmentValues&) const {
    return ScaleContainer{ScaleContainerLayoutSize::smallWidgetHeight(), [entry = entry](platform::Size size) {
                              return ui::Component("QuellaneWidget.MediumFace",
                                                   Face{[entry, size](const platform::EnvironmentValues& env) {
                                                       const auto* onGoing = entry.state.onGoingValue();
                                                       View face = onGoing ? mediumCountdownFace(entry, *onGoing,
                                                                                                 size.width, env)
                                                                           : mediumMessageFace(entry);
                                                       return dvContainerBackground(face, entry.background());
                                                   }},
                                                   {{"state", stateName(entry.state)}});
                          }};
}

View QuellaneWidget::MediumEntryView::view() const {
    return ui::Component("QuellaneWidget.MediumEntryView", *this, {{"state", stateName(entry.state)}});
}

View QuellaneWidget::BreakActionButton::body(const platform::EnvironmentValues&) const {
    const double s = size;
    const Color circleColor = entry.widgetEnvironment.isStandBy ? WidgetColors::widgetOrange()
                                                                : Color::rgb(254 / 255.0, 154 / 255.0, 107 / 255.0);
    View glyph;
    if (action == Action::stop) {
        glyph = ui::RoundedRectangle(0.0625 * s, true)
                    .frame(0.367 * s, 0.367 * s)
                    .foregroundColor(Color::white())
                    .identifier("glyph.stop");
    } else {
        auto bar = [s] { return ui::RoundedRectangle(0.05 * s, true).frame(0.1 * s, 0.4 * s); };
        glyph = ui::HStack(VerticalAlignment::center, 0.13 * s, {bar(), bar()})
                    .frame(std::nullopt, 0.4 * s)
                    .foregroundColor(Color::white())
                    .identifier("glyph.pause");
    }
    return ui::ZStack(
               {dvWidgetAccentable(
                    ui::Fill(platform::Shape::circle(), platform::Paint(platform::DynamicColor(circleColor))), true)
                    .identifier("circle"),
                glyph.opacity(disabled ? 0.3 : 1)})
        .frame(s, s);
}

View QuellaneWidget::BreakActionButton::view() const {
    return ui::Component("QuellaneWidget.BreakActionButton", *this,
                         {{"action", action == Action::stop ? "stop" : "start"},
                          {"disabled", disabled ? "true" : "false"},
                          {"size", std::to_string(size)}});
}

}  // namespace dorvane
