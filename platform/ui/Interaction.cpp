#include "platform/ui/Interaction.hpp"

#include <algorithm>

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

View Button(View label, std::function<void()> action) {
    interactions::Button spec;
    spec.action = std::move(action);
    return detail::interactive(label, "Button", std::move(spec));
}

View Button(const std::string& titleKey, std::function<void()> action) {
    return Button(Key(titleKey).view(), std::move(action));
}

View Toggle(const std::string& titleKey, Binding<bool> isOn, std::optional<DynamicColor> tint) {
    bool on = isOn.get();
    // Switched on, the track takes the tint; the system's green without one.
    DynamicColor onColor = tint.value_or(DynamicColor(Color::rgb(0.2, 0.78, 0.35)));
    // The switch: a capsule track with its knob at the leading (off) or trailing (on) end.
    View knob = ui::Circle().foregroundStyle(Paint(DynamicColor(Color::white()))).frame(22, 22).padding(2);
    View track =
        ui::ZStack(on ? Alignment::trailing : Alignment::leading,
                   {ui::Capsule()
                        .foregroundStyle(Paint(on ? onColor : DynamicColor(Color::white(1, 0.25))))
                        .frame(44, 26)
                        .identifier("toggle.track"),
                    knob});
    // The label has the row but the switch; the spacer only pushes the switch to the trailing edge.
    View row = ui::HStack(VerticalAlignment::center, 8, {Key(titleKey).view().layoutPriority(1), ui::Spacer(0), track});
    interactions::Toggle spec;
    spec.isOn = std::move(isOn);
    return detail::interactive(row, "Toggle", std::move(spec));
}

View WheelPicker(Binding<int> selection, std::vector<std::pair<int, View>> rows) {
    interactions::WheelPicker spec;
    spec.selection = selection;
    int chosen = selection.get();
    std::vector<View> column;
    std::size_t index = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        spec.tags.push_back(rows[i].first);
        if (rows[i].first == chosen) index = i;
    }
    // The wheel shows the chosen row in the middle with its neighbours faded above and below.
    auto row = [&](long at, double opacity) -> View {
        // Past either end the wheel shows empty space of a row's height.
        if (at < 0 || at >= static_cast<long>(rows.size()))
            return rows.empty() ? ui::EmptyView() : rows.front().second.opacity(0);
        return rows[static_cast<std::size_t>(at)].second.opacity(opacity);
    };
    long middle = index == rows.size() ? -1 : static_cast<long>(index);
    column.push_back(row(middle - 1, 0.35));
    column.push_back(middle < 0 ? ui::Verbatim(" ").view() : rows[index].second.identifier("wheel.selected"));
    column.push_back(row(middle + 1, 0.35));
    // The wheel keeps to its frame: rows beyond it are cut at its edges, as the system's drum is.
    View wheel = ui::VStack(HorizontalAlignment::center, 2, column)
                     .frame({.minWidth = 0, .maxWidth = inf, .minHeight = 0, .maxHeight = inf})
                     .clipShape(Shape::rectangle())
                     .identifier("wheel");
    return detail::interactive(wheel, "WheelPicker", std::move(spec));
}

View TabView(Binding<std::string> selection, interactions::PageStyle style,
             std::vector<std::pair<std::string, View>> pages) {
    interactions::Pager spec;
    spec.selection = selection;
    spec.style = style;
    std::string chosen = selection.get();
    View shown = EmptyView();
    std::size_t index = pages.size();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        spec.tags.push_back(pages[i].first);
        if (pages[i].first == chosen) {
            shown = pages[i].second.identifier("page." + pages[i].first);
            index = i;
        }
    }
    // Paged styles show a dot per page over the pages, as the system does; a carousel shows none.
    if (style != interactions::PageStyle::carousel && pages.size() > 1 && index < pages.size()) {
        bool vertical = style == interactions::PageStyle::verticalPage;
        shown = shown.overlay(pageIndicator(pages.size(), index, vertical),
                              vertical ? Alignment::trailing : Alignment::bottom);
    }
    return detail::interactive(shown, "TabView", std::move(spec));
}

View disabled(const View& view, bool isDisabled) {
    interactions::Disabled spec;
    spec.disabled = isDisabled;
    // A disabled control is drawn faded, as the system draws it.
    return detail::interactive(isDisabled ? view.opacity(0.4) : view, "disabled", std::move(spec));
}

View buttonStyle(const View& view, std::string style) {
    interactions::ButtonStyle spec;
    spec.style = std::move(style);
    return detail::interactive(view, "buttonStyle", std::move(spec));
}

View onTapGesture(const View& view, std::function<void()> action, int count) {
    interactions::TapGesture spec;
    spec.action = std::move(action);
    spec.count = count;
    return detail::interactive(view, "onTapGesture", std::move(spec));
}

View gesture(const View& view, interactions::DragGesture drag) {
    return detail::interactive(view, "gesture", std::move(drag));
}

View focusable(const View& view) {
    return detail::interactive(view, "focusable", interactions::Focusable{});
}

View focused(const View& view, Binding<bool> isFocused) {
    interactions::Focused spec;
    spec.isFocused = std::move(isFocused);
    return detail::interactive(view, "focused", std::move(spec));
}

View digitalCrownRotation(const View& view, Binding<double> value, double from, double through, double by,
                          interactions::CrownSensitivity sensitivity, bool continuous, bool hapticFeedback) {
    interactions::CrownRotation spec;
    spec.value = std::move(value);
    spec.from = from;
    spec.through = through;
    spec.by = by;
    spec.sensitivity = sensitivity;
    spec.continuous = continuous;
    spec.hapticFeedback = hapticFeedback;
    return detail::interactive(view, "digitalCrownRotation", std::move(spec));
}

View sheet(const View& view, Binding<bool> isPresented, std::function<View()> content) {
    interactions::Sheet spec;
    spec.isPresented = std::move(isPresented);
    spec.content = std::move(content);
    return detail::interactive(view, "sheet", std::move(spec));
}

View sheet(const View& view, Binding<std::optional<std::string>> item, std::function<View(std::string)> content) {
    interactions::Sheet spec;
    spec.isPresented = Binding<bool>([item] { return item.get().has_value(); },
                                     [item](const bool& shown) {
                                         if (!shown) item.set(std::nullopt);
                                     });
    spec.content = [item, content = std::move(content)] {
        auto value = item.get();
        return value && content ? content(*value) : View();
    };
    return detail::interactive(view, "sheet", std::move(spec));
}

View toolbar(const View& view, interactions::ToolbarPlacement placement, std::vector<View> items) {
    interactions::ToolbarItem spec;
    spec.placement = placement;
    spec.items = std::move(items);
    return detail::interactive(view, "toolbar", std::move(spec));
}

View containerBackground(const View& view, View background, interactions::ContainerBackgroundPlacement placement) {
    interactions::ContainerBackgroundFor spec;
    spec.background = std::move(background);
    spec.placement = placement;
    return detail::interactive(view, "containerBackground", std::move(spec));
}

View navigationTitle(const View& view, Text title) {
    interactions::NavigationTitle spec;
    spec.title = std::move(title);
    return detail::interactive(view, "navigationTitle", std::move(spec));
}

View onAppear(const View& view, std::function<void()> action) {
    interactions::Appear spec;
    spec.action = std::move(action);
    return detail::interactive(view, "onAppear", std::move(spec));
}

View onChange(const View& view, std::string value, std::function<void()> action) {
    interactions::Change spec;
    spec.value = std::move(value);
    spec.action = std::move(action);
    return detail::interactive(view, "onChange", std::move(spec));
}

View onReceive(const View& view, std::function<std::shared_ptr<void>(std::function<void()> deliver)> subscribe,
               std::function<void()> action) {
    interactions::Receive spec;
    spec.subscribe = std::move(subscribe);
    spec.action = std::move(action);
    return detail::interactive(view, "onReceive", std::move(spec));
}

View HStack(interactions::LayoutDirection direction, VerticalAlignment alignment, std::optional<double> spacing,
            std::vector<View> children) {
    interactions::Direction spec;
    spec.direction = direction;
    if (direction == interactions::LayoutDirection::rightToLeft) std::reverse(children.begin(), children.end());
    return detail::interactive(ui::HStack(alignment, spacing, std::move(children)), "layoutDirection", std::move(spec));
}

View defaultWheelPickerItemHeight(const View& view, double height) {
    interactions::DefaultWheelRowHeight spec;
    spec.height = height;
    return detail::interactive(view, "defaultWheelPickerItemHeight", std::move(spec));
}

View ignoresSafeArea(const View& view) {
    return detail::interactive(view, "ignoresSafeArea", interactions::IgnoresSafeArea{});
}

View supportDoubleTap(const View& view) {
    return detail::interactive(view, "handGestureShortcut", interactions::DoubleTapTarget{});
}

}  // namespace platform::ui
