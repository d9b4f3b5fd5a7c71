#include "widgets/shell/DashLine.hpp"

#include "platform/ui/Builder.hpp"

namespace dorvane {

namespace ui = platform::ui;

platform::Path _DashLine::path(const platform::Rect& rect) const {
    platform::Path path;
    path.moveTo({rect.minX(), rect.minY()});
    path.lineTo({rect.minX() + rect.width(), rect.minY()});
    return path;
}

platform::Shape _DashLine::shape() const {
    return platform::Shape::path("_DashLine", [](const platform::Rect& rect) { return _DashLine{}.path(rect); });
}

platform::StrokeStyle DashLine::strokeStyle() const {
    platform::StrokeStyle style;
    style.lineWidth = lineWidth;
    style.lineCap = platform::StrokeStyle::LineCap::butt;
    style.lineJoin = platform::StrokeStyle::LineJoin::miter;
    style.miterLimit = 10;
    style.dash = {segmentLength, segmentSpacing};
    style.dashPhase = 0;
    return style;
}

platform::View DashLine::body(const platform::EnvironmentValues&) const {
    return ui::GeometryReader([self = *this](platform::Size size) {
        return ui::Stroke(_DashLine{}.shape(), platform::Paint(self.lineColor), self.strokeStyle())
            .frame(size.width, self.lineWidth);
    });
}

platform::View DashLine::view() const {
    return ui::Component("DashLine", *this);
}

}  // namespace dorvane
