#include "watch/kit/SmallControls.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/Builder.hpp"
#include "watch/app/WatchStrings.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Rect;

std::string localizedTitle(AbstractFocusType type) {
    switch (type) {
        case AbstractFocusType::pomodoro:
            return watchLocalized("Focus.FocusType.Pomodoro");
        case AbstractFocusType::countdown:
            return watchLocalized("Focus.FocusType.Countdown");
        case AbstractFocusType::addTime:
            return watchLocalized("Focus.FocusType.AddTime");
    }
    return "";
}

platform::View NavigationBackButton::body(const platform::EnvironmentValues&) const {
    auto dismiss = ui::dismissAction();
    platform::View label = ui::SystemImage("chevron.left")
                               .font(platform::Font::systemFont(17, platform::Font::Weight::semibold))
                               .foregroundColor(tintColor)
                               .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf});
    platform::View button = ui::buttonStyle(ui::Button(label, dismiss), "plain");
    return button
        .background(
            ui::Circle().foregroundStyle(platform::Paint(platform::DynamicColor(platform::Color::white(1, 0.12)))))
        .identifier("navigation.back");
}

platform::View NavigationBackButton::view() const {
    return ui::Component("NavigationBackButton", *this);
}

platform::Path TopRoundedCorner::path(const Rect& rect) const {
    double r = std::max(0.0, std::min(radius, rect.width() / 2));
    auto topRounded = [&](platform::Path& path, const Rect& box) {
        double x0 = box.minX(), y0 = box.minY(), x1 = box.maxX(), y1 = box.maxY();
        path.moveTo({x0, y1});
        path.lineTo({x0, y0 + r});
        if (r > 0) path.addArc({x0 + r, y0 + r}, r, M_PI, 1.5 * M_PI, true);
        path.lineTo({x1 - r, y0});
        if (r > 0) path.addArc({x1 - r, y0 + r}, r, 1.5 * M_PI, 2 * M_PI, true);
        path.lineTo({x1, y1});
        path.close();
    };
    platform::Path path;
    if (rect.height() <= 2 * radius) {
        // The top-rounded shape of twice the radius, with everything below the
        // rectangle's height cut away by a reversed rectangle (a hole under non-zero winding).
        topRounded(path, Rect(rect.minX(), rect.minY(), rect.width(), 2 * radius));
        double cutTop = rect.minY() + rect.height(), cutBottom = rect.minY() + 2 * radius;
        if (cutBottom > cutTop) {
            path.moveTo({rect.minX(), cutTop});
            path.lineTo({rect.minX(), cutBottom});
            path.lineTo({rect.maxX(), cutBottom});
            path.lineTo({rect.maxX(), cutTop});
            path.close();
        }
    } else {
        topRounded(path, rect);
    }
    return path;
}

platform::Shape TopRoundedCorner::shape() const {
    TopRoundedCorner copy = *this;
    return platform::Shape::path("TopRoundedCorner", [copy](const Rect& rect) { return copy.path(rect); });
}

platform::View navigationContainerBackground(const platform::View& view, const platform::Color& color,
                                             const platform::EnvironmentValues& env) {
    if (!env.isSystemAtLeast(10)) return view;
    return ui::containerBackground(view, ui::ColorView(color),
                                   platform::interactions::ContainerBackgroundPlacement::navigation);
}

}  // namespace dorvane
