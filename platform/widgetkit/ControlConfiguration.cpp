#include "platform/widgetkit/ControlConfiguration.hpp"

#include "platform/ui/Builder.hpp"

namespace platform {

ControlTemplate ControlWidgetButton(std::string title, std::string systemImage, nodes::Button action) {
    ControlTemplate t;
    t.kind = ControlTemplate::Kind::button;
    t.title = std::move(title);
    t.systemImage = std::move(systemImage);
    t.action = std::move(action);
    return t;
}

ControlTemplate ControlWidgetToggle(std::string title, std::string systemImage, bool isOn, nodes::Button action,
                                    std::function<void(bool)> setValue) {
    ControlTemplate t;
    t.kind = ControlTemplate::Kind::toggle;
    t.title = std::move(title);
    t.systemImage = std::move(systemImage);
    t.isOn = isOn;
    t.action = std::move(action);
    t.setValue = std::move(setValue);
    return t;
}

ControlTemplate ControlWidgetButton(std::string title, nodes::Button action, ControlLabel label) {
    ControlTemplate t = ControlWidgetButton(std::move(title), label.systemImage ? label.image : "", std::move(action));
    t.label = std::move(label);
    return t;
}

ControlTemplate ControlWidgetToggle(std::string title, bool isOn, nodes::Button action,
                                    const std::function<ControlLabel(bool)>& valueLabel) {
    ControlLabel label = valueLabel(isOn);
    ControlTemplate t =
        ControlWidgetToggle(std::move(title), label.systemImage ? label.image : "", isOn, std::move(action));
    t.label = std::move(label);
    return t;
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
    Color plate = lit ? t.tint.value_or(Color::white()) : Color::white(1, 0.2);
    Color symbol = lit && !t.tint ? Color::rgb(0.1, 0.1, 0.1) : Color::white();
    View image = ui::SystemImage(t.systemImage);
    if (t.label && !t.label->systemImage) image = ui::resizable(ui::Image(t.label->image)).frame(22, 22);
    image = image.foregroundColor(symbol);
    if (t.label && t.label->effect && t.label->effect->isActive)
        image = image.identifier("effect." + t.label->effect->name);
    std::vector<View> lines{ui::ZStack({ui::Fill(Shape::circle(), Paint(DynamicColor(plate))), image}).frame(36, 36),
                            (t.titleIsVerbatim ? ui::Verbatim(t.title) : ui::Key(t.title))
                                .font(Font::systemFont(9, Font::Weight::semibold))
                                .foregroundColor(Color::white())
                                .view()
                                .lineLimit(1)
                                .minimumScaleFactor(0.7)
                                .identifier("control.title")};
    if (t.label && t.kind == ControlTemplate::Kind::toggle)
        lines.push_back(ui::Key(t.label->title)
                            .font(Font::systemFont(8))
                            .foregroundColor(Color::white(1, 0.7))
                            .view()
                            .lineLimit(1)
                            .minimumScaleFactor(0.7)
                            .identifier("control.value"));
    View content = ui::VStack(HorizontalAlignment::center, 3, std::move(lines)).padding(4);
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
