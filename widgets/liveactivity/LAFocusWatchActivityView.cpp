// The focus activity in the small family (a paired watch).
#include "core/Extensions/Colors.hpp"
#include "core/Extensions/URLScheme.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/liveactivity/FocusRing.hpp"
#include "widgets/liveactivity/LAFocusActivityWidget.hpp"
#include "widgets/liveactivity/LAWatchActivityBackground.hpp"
#include "widgets/shell/DecorativeViews.hpp"
#include "widgets/shell/WidgetAssets.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Alignment;
using platform::Color;
using platform::Font;
using platform::HorizontalAlignment;
using platform::Text;
using platform::VerticalAlignment;
using platform::View;
using FocusState = LAFocusActivityAttributes::FocusState;
using Action = URLScheme::CurrentFocusAction;

namespace {

using platform::infinity;

View stretched(const char* name) {
    return ui::resizable(ui::Image(name));
}

}  // namespace

View LAFocusActivityWidget::WatchActivityView::body(const platform::EnvironmentValues&) const {
    const auto& s = state;
    const bool isBreak = s.state() == FocusState::break_;
    const bool succeeded = s.goal() <= s.totalDuration();
    const bool overGoal = s.goal() < s.currentSessionDuration();
    const bool addTime = s.focusType().isAddTime();
    const View duration = DurationText{s, 28, 28, true, true}.view();

    auto titleLine = [&] {
        View glyph;
        if (isBreak)
            glyph = WidgetAssets::text("☕️").font(Font::systemFont(15)).view();
        else if (s.emoji())
            glyph = Text::verbatim(*s.emoji()).font(Font::systemFont(15)).view();
        else
            glyph = stretched("lockscreen.focus.29").aspectRatio(std::nullopt).frame(18, 18);
        std::vector<View> layers{glyph};
        if (!addTime && overGoal)
            layers.push_back(stretched("liveactivity.focus.finished.12").aspectRatio(std::nullopt).frame(8, 8).identifier(
                "watch.finished"));
        return ui::HStack(VerticalAlignment::center, 2,
                          {ui::ZStack(Alignment::bottomTrailing, std::move(layers)),
                           Text::verbatim(s.title())
                               .font(Font::systemFont(15))
                               .view()
                               .lineLimit(1)
                               .minimumScaleFactor(0.9)
                               .identifier("watch.title")});
    };

    std::vector<View> row;
    if (s.state() == FocusState::ended && succeeded) {
        row.push_back((s.emoji() ? Text::verbatim(*s.emoji()).font(Font::systemFont(42)).view()
                                 : stretched("liveactivity.focus.default.44").aspectRatio(std::nullopt, platform::ContentMode::fill).frame(48, 48))
                          .identifier("watch.mark"));
        Text line = WidgetAssets::text("FocusActivity.Watch.FocusFor%@",
                                       {Text::verbatim(s.title()).font(Font::systemFont(15, Font::Weight::bold))});
        row.push_back(ui::VStack(HorizontalAlignment::leading, 3,
                                 {line.view().font(Font::systemFont(15)).identifier("watch.success"), duration}));
    } else if (s.state() == FocusState::ended) {
        row.push_back(stretched("liveactivity.focus.failed.44")
                          .aspectRatio(std::nullopt)
                          .frame(48, 48)
                          .padding(platform::Edges::trailing, 8)
                          .identifier("watch.mark"));
        row.push_back(ui::VStack(HorizontalAlignment::leading, 3, {titleLine(), duration}));
    } else {
        row.push_back(ui::VStack(HorizontalAlignment::leading, 3, {titleLine(), duration})
                          .opacity(s.isPaused() ? 0.7 : 1)
                          .identifier("watch.texts"));
        View label;
        std::optional<platform::URL> link;
        if (s.isPaused()) {
            link = URLScheme::currentFocus(Action::resume).url();
            platform::nodes::ImageLeaf image{platform::nodes::ImageLeaf::Source::asset, "liveactivity.start.18",
                                             std::nullopt, false, true};
            label = View::build("Image", image)
                        .foregroundColor(addTime ? Color::black() : Color::white())
                        .frame(48, 48)
                        .background(ui::Circle().foregroundColor(addTime ? Color::white() : Color::clear()));
        } else {
            link = URLScheme::currentFocus(Action::pause).url();
            const bool allowanceLeft = !s.remainPauseDuration() || *s.remainPauseDuration() >= 1;
            platform::nodes::ImageLeaf image{platform::nodes::ImageLeaf::Source::asset, "liveactivity.pause.18",
                                             std::nullopt, false, true};
            label = View::build("Image", image)
                        .foregroundColor(Color::white())
                        .frame(48, 48)
                        .background(ui::Circle().foregroundColor(addTime ? WidgetColors::widgetOrange() : Color::clear()))
                        .opacity(allowanceLeft ? 1 : 0.3);
        }
        View button = label.identifier("watch.button").link(*link);
        if (!addTime) {
            const char* tint = s.focusType().asCountdown() ? "#B266FF" : isBreak ? "#7C6461" : "#E15454";
            button = button.background(focusring::ring(s, colorFromHex(tint)).opacity(s.isPaused() ? 0.3 : 1));
        }
        row.push_back(button);
    }
    View layout = ui::HStack(VerticalAlignment::center, 0, std::move(row))
                      .padding(platform::Edges::horizontal, 16)
                      .frame({.minWidth = 0, .maxWidth = infinity, .minHeight = 0, .maxHeight = infinity})
                      .background(LAWatchActivityBackground{s.focusType()}.view());
    if (s.state() == FocusState::ended && succeeded)
        layout = layout.overlay(stretched("liveactivity.focus.succeed.watch")
                                    .aspectRatio(std::nullopt, platform::ContentMode::fill)
                                    .frame({.minWidth = 0, .maxWidth = infinity, .minHeight = 0, .maxHeight = infinity})
                                    .identifier("watch.celebration"));
    return layout;
}

View LAFocusActivityWidget::WatchActivityView::view() const {
    return ui::Component("LAFocusActivityWidget.WatchActivityView", *this);
}

}  // namespace dorvane
