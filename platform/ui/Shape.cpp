#include "platform/ui/Shape.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {

// The outline as points, for trimming shapes that are not circles.
std::vector<Point> flatten(const Path& path) {
    std::vector<Point> points;
    Point start{}, current{};
    for (const auto& e : path.elements()) {
        using K = Path::Element::Kind;
        switch (e.kind) {
            case K::move:
                current = start = e.points[0];
                points.push_back(current);
                break;
            case K::line:
                current = e.points[0];
                points.push_back(current);
                break;
            case K::curve:
                for (int i = 1; i <= 16; ++i) {
                    double t = i / 16.0, u = 1 - t;
                    Point p{u * u * u * current.x + 3 * u * u * t * e.points[0].x + 3 * u * t * t * e.points[1].x +
                                t * t * t * e.points[2].x,
                            u * u * u * current.y + 3 * u * u * t * e.points[0].y + 3 * u * t * t * e.points[1].y +
                                t * t * t * e.points[2].y};
                    points.push_back(p);
                }
                current = e.points[2];
                break;
            case K::arc: {
                double sweep = e.endAngle - e.startAngle;
                if (e.clockwise && sweep < 0) sweep += 2 * std::numbers::pi;
                if (!e.clockwise && sweep > 0) sweep -= 2 * std::numbers::pi;
                for (int i = 0; i <= 32; ++i) {
                    double a = e.startAngle + sweep * i / 32.0;
                    points.push_back({e.points[0].x + e.radius * std::cos(a), e.points[0].y + e.radius * std::sin(a)});
                }
                current = points.back();
                break;
            }
            case K::close:
                points.push_back(start);
                current = start;
                break;
        }
    }
    return points;
}

Path trimmedPolyline(const std::vector<Point>& points, double from, double to) {
    std::vector<double> lengths{0};
    for (std::size_t i = 1; i < points.size(); ++i)
        lengths.push_back(lengths.back() + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y));
    Path path;
    double total = lengths.back();
    if (points.size() < 2 || total <= 0) return path;
    double a = from * total, b = to * total;
    auto at = [&](double d) {
        auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
        std::size_t i = std::clamp<std::size_t>(it - lengths.begin(), 1, points.size() - 1);
        double span = lengths[i] - lengths[i - 1];
        double t = span > 0 ? (d - lengths[i - 1]) / span : 0;
        return Point{points[i - 1].x + t * (points[i].x - points[i - 1].x),
                     points[i - 1].y + t * (points[i].y - points[i - 1].y)};
    };
    path.moveTo(at(a));
    for (std::size_t i = 0; i < points.size(); ++i)
        if (lengths[i] > a && lengths[i] < b) path.lineTo(points[i]);
    path.lineTo(at(b));
    return path;
}

}  // namespace

Shape Shape::roundedRectangle(double cornerRadius, bool continuous) {
    Shape shape(Kind::roundedRectangle);
    shape.cornerRadius_ = std::max(0.0, cornerRadius);
    shape.continuous_ = continuous;
    return shape;
}

Shape Shape::path(std::string name, std::function<Path(const Rect&)> make) {
    Shape shape(Kind::path);
    shape.pathName_ = std::move(name);
    shape.make_ = std::move(make);
    return shape;
}

Shape Shape::trim(double from, double to) const {
    Shape shape = *this;
    shape.trimFrom_ = std::clamp(std::isnan(from) ? 0.0 : from, 0.0, 1.0);
    shape.trimTo_ = std::clamp(std::isnan(to) ? 0.0 : to, shape.trimFrom_, 1.0);
    return shape;
}

Shape Shape::inset(double amount) const {
    Shape shape = *this;
    shape.inset_ += amount;
    return shape;
}

std::string Shape::name() const {
    switch (kind_) {
        case Kind::rectangle:
            return "Rectangle";
        case Kind::roundedRectangle:
            return "RoundedRectangle";
        case Kind::containerRelative:
            return "ContainerRelativeShape";
        case Kind::circle:
            return "Circle";
        case Kind::ellipse:
            return "Ellipse";
        case Kind::capsule:
            return "Capsule";
        case Kind::path:
            return pathName_.empty() ? "Path" : pathName_;
    }
    return "Shape";
}

Path Shape::path(const Rect& frame, double containerRadius) const {
    Rect rect(frame.minX() + inset_, frame.minY() + inset_, std::max(0.0, frame.width() - 2 * inset_),
              std::max(0.0, frame.height() - 2 * inset_));
    if (trimTo_ <= trimFrom_) return Path();
    if (kind_ == Kind::circle && isTrimmed()) {
        // A circle's outline starts at its trailing point and runs clockwise.
        double r = std::min(rect.width(), rect.height()) / 2;
        Point c{rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2};
        Path path;
        path.addArc(c, r, 2 * std::numbers::pi * trimFrom_, 2 * std::numbers::pi * trimTo_, true);
        return path;
    }
    Path outline;
    switch (kind_) {
        case Kind::rectangle:
            outline = Path::rect(rect);
            break;
        case Kind::roundedRectangle:
            outline = Path::roundedRect(rect, cornerRadius_);
            break;
        case Kind::containerRelative:
            outline = Path::roundedRect(rect, std::max(0.0, containerRadius));
            break;
        case Kind::circle: {
            double side = std::min(rect.width(), rect.height());
            outline = Path::ellipse(
                Rect(rect.minX() + (rect.width() - side) / 2, rect.minY() + (rect.height() - side) / 2, side, side));
            break;
        }
        case Kind::ellipse:
            outline = Path::ellipse(rect);
            break;
        case Kind::capsule:
            outline = Path::roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
            break;
        case Kind::path:
            outline = make_ ? make_(rect) : Path();
            break;
    }
    if (!isTrimmed()) return outline;
    return trimmedPolyline(flatten(outline), trimFrom_, trimTo_);
}

}  // namespace platform
