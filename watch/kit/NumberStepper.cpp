#include "watch/kit/NumberStepper.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Builder.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;

std::optional<int> NumberStepper::crownNumber(double crownValue, int step, int minValue, int maxValue) {
    if (!(crownValue >= minValue && crownValue <= maxValue)) return std::nullopt;
    return step * static_cast<int>(std::round(crownValue / step));
}

platform::View NumberStepper::body(const platform::EnvironmentValues&) const {
    auto crownValue = ui::State<double>("crownValue", static_cast<double>(value.get()));

    auto circleButton = [&](const char* image, std::function<void()> action) {
        platform::View label = ui::resizable(ui::Image(image))
                                   .frame(30, 30)
                                   .background(platform::Paint(platform::DynamicColor(highlightColor)))
                                   .clipShape(platform::Shape::roundedRectangle(15, true));
        return ui::buttonStyle(ui::Button(label, std::move(action)), "plain").frame(40, 40);
    };
    auto self = *this;
    platform::View minus = ui::disabled(circleButton("focus.timer.pomodoro.minus30",
                                                     [self, crownValue] {
                                                         int next =
                                                             std::max(self.value.get() - self.step, self.minValue);
                                                         self.value.set(next);
                                                         crownValue.set(next);
                                                     })
                                            .padding(platform::Edges::leading, 2),
                                        value.get() == minValue)
                               .identifier("stepper.minus");
    platform::View plus = ui::disabled(circleButton("focus.timer.pomodoro.plus30",
                                                    [self, crownValue] {
                                                        int next =
                                                            std::min(self.value.get() + self.step, self.maxValue);
                                                        self.value.set(next);
                                                        crownValue.set(next);
                                                    })
                                           .padding(platform::Edges::trailing, 2),
                                       value.get() == maxValue)
                              .identifier("stepper.plus");
    platform::View number = ui::Key("%lld", {ui::Verbatim(std::to_string(value.get()))})
                                .font(Font::systemFont(52, Font::Weight::medium, Font::Design::rounded))
                                .foregroundColor(platform::Color::white())
                                .view()
                                .minimumScaleFactor(0.5)
                                .lineLimit(1)
                                // Before the spacers' share: a third of the row sets "25" at half size.
                                .layoutPriority(1)
                                .identifier("stepper.value");
    // Every gap of the row borders a spacer, and the platform puts no stack spacing
    // beside a spacer: the row's default spacing comes to none, so two digits keep
    // the full size between the buttons on the small watch.
    platform::View row =
        ui::HStack(platform::VerticalAlignment::center, 0, {minus, ui::Spacer(), number, ui::Spacer(), plus})
            .frame(std::nullopt, 63);
    platform::View stepper = ui::digitalCrownRotation(ui::focusable(row), crownValue, minValue, maxValue, step,
                                                      platform::interactions::CrownSensitivity::medium, false, true);
    // The crown's value reaches the number each time it moves; a caller's initial
    // number stays as given until the crown or a button moves it.
    auto binding = value;
    int stepBy = step, lowest = minValue, highest = maxValue;
    return ui::onChange(stepper, std::to_string(crownValue.get()), [binding, crownValue, stepBy, lowest, highest] {
        if (auto number = crownNumber(crownValue.get(), stepBy, lowest, highest); number && *number != binding.get())
            binding.set(*number);
    });
}

platform::View NumberStepper::view() const {
    return ui::Component("NumberStepper", *this);
}

}  // namespace dorvane
