#include "widgets/shell/ProgressBar.hpp"

#include <algorithm>
#include <cmath>

#include "core/Extensions/Colors.hpp"
#include "platform/ui/Builder.hpp"
#include "widgets/shell/WidgetAssets.hpp"
#include "widgets/shell/WidgetEnvironment.hpp"
#include "widgets/shell/WidgetModifiers.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

namespace {

platform::DynamicColor withOpacity(const platform::DynamicColor& color, double opacity) {
    return {color.light().withAlpha(color.light().alpha * opacity),
            color.dark().withAlpha(color.dark().alpha * opacity)};
}

platform::StrokeStyle stroke(double width, bool round) {
    platform::StrokeStyle style;
    style.lineWidth = width;
    style.lineCap = round ? platform::StrokeStyle::LineCap::round : platform::StrokeStyle::LineCap::butt;
    style.lineJoin = round ? platform::StrokeStyle::LineJoin::round : platform::StrokeStyle::LineJoin::miter;
    style.miterLimit = 10;
    return style;
}

constexpr double degrees = M_PI / 180;

}  // namespace

double ProgressBar::lineWidth(double value) {
    return value > 1 ? 8 : 5;
}

double ProgressBar::endDotRotation(double value) {
    return std::remainder(value, 1.0) * 360 + 180;
}

double ProgressBar::iconSide(double width) {
    return std::max(16.0, std::min(24.0, width - 28));
}

View ProgressBar::body(const platform::EnvironmentValues& env) const {
    const bool accented = isWidgetRenderingModeAccented(env);
    const bool standBy = isStandBy(env);
    return ui::GeometryReader([self = *this, accented, standBy](platform::Size size) {
        const double w = size.width;
        const auto fill = withOpacity(WidgetAssets::themedColor("progressFill", self.theme), accented ? 0.12 : 1);
        const platform::DynamicColor track = standBy ? platform::DynamicColor(colorFromHex("#262626"))
                                                     : WidgetAssets::themedColor("progressTrack", self.theme);
        const ProgressTintColors tints =
            self.tintColors.value_or(ProgressTintColors{WidgetAssets::themedColor("progressTint", self.theme),
                                                        WidgetAssets::themedColor("progressTintBold", self.theme)});
        std::vector<View> layers;
        if (!self.value) {
            layers.push_back(ui::Fill(platform::Shape::circle(), platform::Paint(fill)).frame(w, w));
        } else {
            // A total of 0 gives no usable fraction: the ring shows complete, without a dot.
            const bool usable = std::isfinite(*self.value);
            const double v = usable ? *self.value : 1;
            const double l = lineWidth(v);
            const platform::DynamicColor tint = v > 1 ? tints.bold : tints.regular;
            const platform::Color shadow = v > 1 ? platform::Color::black().withAlpha(0.2) : platform::Color::clear();
            layers.push_back(ui::Fill(platform::Shape::circle(), platform::Paint(fill)).frame(w - 2 * l, w - 2 * l));
            layers.push_back(ui::Stroke(platform::Shape::circle(), platform::Paint(track), stroke(l, false))
                                 .opacity(accented ? 0.05 : 1)
                                 .frame(w - l, w - l)
                                 .identifier("progress.track"));
            const double trimmed = std::clamp(v, 0.0, 1.0);
            layers.push_back(dvWidgetAccentable(ui::Stroke(platform::Shape::circle().trim(0, trimmed),
                                                           platform::Paint(tint), stroke(l, true))
                                                    .rotationEffect(-90 * degrees)
                                                    .animation("linear")
                                                    .frame(w - l, w - l),
                                                true)
                                 .identifier("progress.arc"));
            if (usable && v > 0) {
                layers.push_back(dvWidgetAccentable(ui::Fill(platform::Shape::circle(), platform::Paint(tint)), true)
                                     .frame(l, l)
                                     .shadow(shadow, 1, -2, 0)
                                     .offset(0, w / 2 - l / 2)
                                     .rotationEffect(endDotRotation(v) * degrees)
                                     .identifier("progress.dot"));
            }
        }
        if (self.icon) {
            const double side = iconSide(w);
            layers.push_back(dvWidgetAccentableFullColor(ui::resizable(ui::BitmapImage(*self.icon)))
                                 .aspectRatio(std::nullopt, platform::ContentMode::fit)
                                 .frame(side, side)
                                 .scaleEffect(self.iconScale)
                                 .identifier("progress.icon"));
        }
        return ui::ZStack(platform::Alignment::center, std::move(layers)).frame(w, w);
    });
}

View ProgressBar::view() const {
    return ui::Component("ProgressBar", *this, {{"value", value ? std::to_string(*value) : std::string("none")}});
}

}  // namespace dorvane
