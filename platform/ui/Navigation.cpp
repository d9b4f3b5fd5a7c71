#include "platform/ui/Navigation.hpp"

#include "platform/ui/Builder.hpp"

namespace platform::ui {
namespace {

// The dots of a page view: the shown page's dot bright, the others faint.
View pageIndicator(std::size_t count, std::size_t shown, bool vertical) {
    std::vector<View> dots;
    for (std::size_t i = 0; i < count; ++i)
        dots.push_back(
            ui::Circle()
                .foregroundStyle(Paint(DynamicColor(i == shown ? Color::white() : Color::white(1, 0.35))))
                .frame(6, 6));
    View column = vertical ? ui::VStack(HorizontalAlignment::center, 4, dots)
                           : ui::HStack(VerticalAlignment::center, 4, dots);
    return column.padding(vertical ? EdgeInsets{0, 0, 0, 3} : EdgeInsets{0, 0, 3, 0})
        .identifier("pageIndicator");
}

}  // namespace

View NavigationStack(const View& root) {
    return detail::interactive(root, "NavigationStack", interactions::NavigationStack{});
}

View NavigationLink(Binding<bool> isActive, std::function<View()> destination) {
    interactions::NavigationLink spec;
    spec.isActive = std::move(isActive);
    spec.destination = std::move(destination);
    return detail::interactive(ui::EmptyView(), "NavigationLink", std::move(spec));
}

View navigationTitle(const View& view, const std::string& titleKey, const DynamicColor& color) {
    return navigationTitle(view, Text::localized(titleKey), color);
}

View navigationTitle(const View& view, Text title, const DynamicColor& color) {
    return navigationTitle(view, title.foregroundColor(color));
}

View navigationBarTitleDisplayMode(const View& view, interactions::TitleDisplayMode mode) {
    interactions::NavigationTitleDisplayMode spec;
    spec.mode = mode;
    return detail::interactive(view, "navigationBarTitleDisplayMode", std::move(spec));
}

View interactiveDismissDisabled(const View& view, bool disabled) {
    interactions::InteractiveDismissDisabled spec;
    spec.disabled = disabled;
    return detail::interactive(view, "interactiveDismissDisabled", std::move(spec));
}

View navigationBarBackButtonHidden(const View& view, bool hidden) {
    interactions::NavigationBarBackButtonHidden spec;
    spec.hidden = hidden;
    return detail::interactive(view, "navigationBarBackButtonHidden", std::move(spec));
}

View TabView(Binding<int> selection, interactions::PageStyle style, std::vector<std::pair<int, View>> pages) {
    Binding<std::string> byName([selection] { return std::to_string(selection.get()); },
                                [selection](const std::string& tag) { selection.set(std::stoi(tag)); });
    std::vector<std::pair<std::string, View>> named;
    std::size_t shown = pages.size();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        named.emplace_back(std::to_string(pages[i].first), pages[i].second);
        if (pages[i].first == selection.get()) shown = i;
    }
    View pager = ui::TabView(byName, style, std::move(named));
    if (style == interactions::PageStyle::carousel || pages.size() < 2 || shown == pages.size()) return pager;
    bool vertical = style == interactions::PageStyle::verticalPage;
    return pager.overlay(pageIndicator(pages.size(), shown, vertical),
                         vertical ? Alignment::trailing : Alignment::bottom);
}

}  // namespace platform::ui
