#include "platform/widgetkit/ControlConfiguration.hpp"

#include "platform/ui/Builder.hpp"

namespace platform {

ControlTemplate ControlWidgetButton(std::string title, std::string systemImage, nodes::Button action) {
    return ControlTemplate{
        ControlTemplate::Kind::button, std::move(title), std::move(systemImage), std::nullopt, std::move(action), {}};
}

ControlTemplate ControlWidgetToggle(std::string title, std::string systemImage, bool isOn, nodes::Button action,
                                    std::function<void(bool)> setValue) {
    return ControlTemplate{ControlTemplate::Kind::toggle,
                           std::move(title),
                           std::move(systemImage),
                           isOn,
                           std::move(action),
                           std::move(setValue)};
}

ControlConfiguration::ControlConfiguration(std::string kind, std::function<ControlTemplate(bool)> make)
    : kind_(std::move(kind)), make_(std::move(make)) {}

ControlConfiguration ControlConfiguration::displayName(std::string key) const {
    ControlConfiguration copy = *this;
    copy.displayName_ = std::move(key);
    return copy;
}

ControlConfiguration ControlConfiguration::description(std::string key) const {
    ControlConfiguration copy = *this;
    copy.description_ = std::move(key);
    return copy;
}

View ControlConfiguration::tile(bool preview) const {
    namespace ui = platform::ui;
    ControlTemplate t = controlTemplate(preview);
    bool lit = t.isOn.value_or(false);
    Color plate = lit ? Color::white() : Color::white(1, 0.2);
    Color symbol = lit ? Color::rgb(0.1, 0.1, 0.1) : Color::white();
    View content = ui::VStack(HorizontalAlignment::center, 4,
                              {ui::ZStack({ui::Fill(Shape::circle(), Paint(DynamicColor(plate))),
                                           ui::SystemImage(t.systemImage).foregroundColor(symbol)})
                                   .frame(44, 44),
                               ui::Key(t.title)
                                   .font(Font::systemFont(10, Font::Weight::semibold))
                                   .foregroundColor(Color::white())
                                   .view()
                                   .lineLimit(1)});
    nodes::Button button = t.action;
    if (t.setValue) {
        bool next = !lit;
        auto setValue = t.setValue;
        auto action = t.action.action;
        button.action = [setValue, action, next] {
            setValue(next);
            if (action) action();
        };
    }
    return content.modified("Button", button).frame(72, 72);
}

ControlConfiguration StaticControlConfiguration(std::string kind, std::function<ControlTemplate()> content) {
    return ControlConfiguration(std::move(kind), [content](bool) { return content(); });
}

}  // namespace platform
