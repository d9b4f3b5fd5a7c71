#include "platform/ui/Navigation.hpp"

#include "platform/ui/Builder.hpp"

namespace platform::ui {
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
    for (const auto& [tag, page] : pages) named.emplace_back(std::to_string(tag), page);
    return ui::TabView(byName, style, std::move(named));
}

}  // namespace platform::ui
