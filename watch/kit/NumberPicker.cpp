#include "watch/kit/NumberPicker.hpp"
#include "watch/kit/Palette.hpp"

#include <cstdio>

#include "platform/ui/Builder.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;

std::string formatNumber(const std::string& format, int number) {
    // Checked: exactly one conversion, an integer one, so the format cannot read
    // an argument it was not given.
    int conversions = 0;
    bool integer = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string("0123456789-+ #.").find(format[j]) != std::string::npos) ++j;
        ++conversions;
        integer = j < format.size() && (format[j] == 'd' || format[j] == 'i');
        i = j;
    }
    if (conversions != 1 || !integer) return std::to_string(number);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format.c_str(), number);
    return buffer;
}

platform::View PickerBorderModifier::apply(const platform::View& content,
                                           const platform::EnvironmentValues& env) const {
    bool selected = selectedPicker.get() == id;
    auto inner = platform::Shape::roundedRectangle(cornerRadius, true);
    double blackRadius = env.isSystemAtLeast(10) ? 10 : 8;
    platform::StrokeStyle thick;
    thick.lineWidth = 6;
    platform::StrokeStyle border;
    border.lineWidth = selected ? 2 : 1;
    platform::View framed = content.clipShape(inner)
                                .overlay(ui::Stroke(platform::Shape::roundedRectangle(blackRadius, true),
                                                    paint(platform::Color::black()), thick))
                                .background(paint(platform::Color::black()))
                                .clipShape(inner)
                                .overlay(ui::Stroke(inner, paint(selected ? highlightColor : normalColor), border));
    auto select = [binding = selectedPicker, id = id] { ui::withAnimation("linear(0.1)", [&] { binding.set(id); }); };
    framed = ui::onTapGesture(framed, select);
    if (canUpdateByDrag) {
        platform::interactions::DragGesture drag;
        drag.minimumDistance = 10;
        drag.simultaneous = true;
        drag.onChanged = [select](double, double) { select(); };
        framed = ui::gesture(framed, drag);
    }
    return framed;
}

platform::View NumberPickerFocuedModifier::apply(const platform::View& content) const {
    auto isFocused = ui::State<bool>("isFocused", false);
    bool wanted = isPickerFocused;
    platform::View view = ui::focused(content, isFocused);
    view = ui::onAppear(view, [isFocused, wanted] { isFocused.set(wanted); });
    return ui::onChange(view, wanted ? "1" : "0", [isFocused, wanted] { isFocused.set(wanted); });
}

platform::View NumberPicker::body(const platform::EnvironmentValues& env) const {
    std::vector<std::pair<int, platform::View>> rows;
    for (int number : numbers)
        rows.emplace_back(number, ui::Verbatim(formatNumber(numberFormat, number))
                                      .font(font)
                                      .foregroundColor(platform::Color::white())
                                      .view()
                                      .minimumScaleFactor(0.5)
                                      .lineLimit(1));
    platform::View wheel = ui::WheelPicker(selectedNumber, rows);
    PickerBorderModifier border{pickerID,       selectedPicker, cornerRadius, coverColor, platform::Color::white(),
                                highlightColor, canUpdateByDrag};
    wheel = border.apply(wheel, env);
    wheel = NumberPickerFocuedModifier{pickerID == selectedPicker.get()}.apply(wheel);
    std::vector<platform::View> column{wheel};
    if (unit) {
        bool selected = pickerID == selectedPicker.get();
        column.push_back(ui::Verbatim(*unit)
                             .font(Font::systemFont(12, Font::Weight::medium, Font::Design::rounded))
                             .foregroundColor(platform::Color::black())
                             .view()
                             .minimumScaleFactor(0.5)
                             .lineLimit(1)
                             .frame({.minHeight = 13, .maxHeight = 13})
                             .padding(platform::EdgeInsets{1, 4, 1, 4})
                             .frame(std::nullopt, 15)
                             .background(paint(highlightColor))
                             .clipShape(platform::Shape::roundedRectangle(7.5, true))
                             .opacity(selected ? 1 : 0)
                             .identifier("picker.unit"));
    }
    return ui::VStack(platform::HorizontalAlignment::center, std::nullopt, column)
        .identifier("picker." + std::to_string(pickerID));
}

platform::View NumberPicker::view() const {
    return ui::Component("NumberPicker", *this, {{"pickerID", std::to_string(pickerID)}});
}

}  // namespace dorvane
