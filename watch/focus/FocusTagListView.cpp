#include "watch/focus/FocusTagListView.hpp"

#include "platform/ui/Builder.hpp"
#include "watch/app/VenkarraDonaterWatch.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/screentime/ScreenTimeProperty.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

namespace {

// A list row: insets of 8 on every side over its platter.
View row(const View& content, const platform::Color& platter) {
    return content.padding(8)
        .frame({.maxWidth = ui::inf, .alignment = platform::Alignment::leading})
        .background(ui::RoundedRectangle(10).foregroundStyle(paint(platter)));
}

std::string modeImagePart(AbstractFocusType type) {
    switch (type) {
        case AbstractFocusType::pomodoro:
            return "pomodoro";
        case AbstractFocusType::countdown:
            return "countdown";
        case AbstractFocusType::addTime:
            return "add-time";
    }
    return "add-time";
}

}  // namespace

void FocusTagListView::startFocus(const FocusNavigation& navigation, const WatchFocusTag& tag) {
    navigation.context->tag = tag;
    navigation.context->focusType = tag.focusType();
    navigation.viewModel->set(&FocusTagListViewModel::startFocus, true);
    VenkarraDonaterWatch::donateStartToFocus(tag);
}

void FocusTagListView::showTimerPicker(const FocusNavigation& navigation, const WatchFocusTag& tag) {
    navigation.context->tag = tag;
    navigation.context->focusType = tag.focusType();
    navigation.viewModel->set(&FocusTagListViewModel::presentTimerPickerWithTagID,
                              std::optional<std::string>(tag.tagID));
}

View FocusTagListView::TagCell::body(const platform::EnvironmentValues&) const {
    std::vector<View> top;
    if (tag.emoji) top.push_back(ui::Verbatim(*tag.emoji).font(Font::systemFont(18)).view().fixedSize());
    top.push_back(ui::Verbatim(tag.title)
                      .font(Font::systemFont(16, Font::Weight::medium))
                      .foregroundColor(platform::Color::white())
                      .view()
                      // Before the spacer's share: "Reading" would be cut on both watches.
                      .layoutPriority(1));
    top.push_back(ui::Spacer());
    auto more = action;
    // Named inside the button: the row around it is a button too.
    top.push_back(ui::buttonStyle(ui::Button(ui::Image("focus.more24").identifier("tag.more." + tag.tagID),
                                             [more] {
                                                 if (more) more();
                                             }),
                                  "plain")
                      .frame(24, 24));
    View today =
        tag.todayFocusTime
            ? ScreenTimeValue::timeInterval(*tag.todayFocusTime).valueText(35, 23).view()
            : ui::Verbatim("--").font(Font::systemFont(35, Font::Weight::medium, Font::Design::rounded)).view();
    std::vector<View> bottom{
        today.fixedSize().foregroundColor(platform::Color::white()).identifier("tag.today." + tag.tagID), ui::Spacer()};
    if (auto goal = tag.focusGoal())
        bottom.push_back(ScreenTimeValue::timeInterval(*goal)
                             .valueText(13, 13)
                             .foregroundColor(platform::Color::white(1, 0.5))
                             .view()
                             .padding(platform::Edges::bottom, 5)
                             .identifier("tag.goal." + tag.tagID));
    bottom.push_back(ui::Image("focus.timer." + modeImagePart(tag.focusType().abstractType()) + "12")
                         .padding(platform::Edges::bottom, 7));
    return ui::VStack(platform::HorizontalAlignment::leading, 0,
                      {ui::HStack(platform::VerticalAlignment::center, 7, top).frame(std::nullopt, 28),
                       ui::HStack(platform::VerticalAlignment::bottom, 5, bottom).frame(std::nullopt, 41)});
}

View FocusTagListView::TagCell::view() const {
    return ui::Component("FocusTagListView.TagCell", *this, {{"tagID", tag.tagID}});
}

View FocusTagListView::body(const platform::EnvironmentValues& env) const {
    const FocusNavigation nav = navigation;
    const bool legacy = !env.isSystemAtLeast(10);
    const bool dimmed = env.isLuminanceReduced;
    std::vector<View> rows;
    if (legacy) {
        View label = ui::HStack(platform::VerticalAlignment::center, 0,
                                {templateImage("focus.start16").padding(platform::Edges::trailing, 10),
                                 ui::Key("Focus.StartToFocus")
                                     .font(Font::systemFont(17, Font::Weight::medium))
                                     .view()
                                     .lineLimit(1)
                                     .minimumScaleFactor(0.5)})
                         .foregroundColor(dimmed ? UIColor::hex659EF0().withAlpha(0.5) : platform::Color::white());
        View start = ui::buttonStyle(ui::Button(label,
                                                [nav] {
                                                    nav.viewModel->set(&FocusTagListViewModel::presentTagPicker, true);
                                                    nav.context->reset();
                                                }),
                                     "plain")
                         .identifier("tagList.start");
        rows.push_back(row(start, dimmed ? UIColor::hex659EF0().withAlpha(0.4) : UIColor::hex659EF0()));
    }
    for (const auto& tag : nav.viewModel->customTags()) {
        View cell = TagCell{tag, [nav, tag] { showTimerPicker(nav, tag); }}.view().opacity(dimmed ? 0.5 : 1);
        View button = ui::buttonStyle(ui::Button(cell, [nav, tag] { startFocus(nav, tag); }), "plain")
                          .identifier("tag.row." + tag.tagID);
        rows.push_back(row(ui::VStack({button}), UIColor::hex1E1E25()));
    }
    View list = ui::VStack(platform::HorizontalAlignment::center, 4, rows);
    // The list starts under the title and scrolls: what does not fit is cut at the bottom.
    list = list.padding(platform::Edges::horizontal, 4);
    list = ui::GeometryReader([list](platform::Size size) { return list.frame(size.width, std::nullopt); })
               .clipShape(platform::Shape::rectangle())
               .identifier("tagList");
    if (legacy) return hostingFocusSheets(list, nav, true);
    return observing(list, nav.viewModel->objectWillChange, nav.viewModel);
}

View FocusTagListView::view() const {
    return ui::Component("FocusTagListView", *this);
}

}  // namespace dorvane
