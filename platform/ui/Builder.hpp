#pragma once
// The fluent way to write views, close to how they are described:
//   namespace ui = platform::ui;
//   ui::VStack(Alignment::leading, 5, {ui::Text(ui::key("Focus")).font(...), ui::Spacer(0)})
//       .padding(16).frame({.maxWidth = infinity, .alignment = Alignment::topLeading});
// Every function returns a plain View value.
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"

namespace platform::ui {

using platform::Text;

inline constexpr double inf = infinity;

View VStack(std::vector<View> children);
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<View> children);
View HStack(std::vector<View> children);
View HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<View> children);
View ZStack(std::vector<View> children);
View ZStack(Alignment alignment, std::vector<View> children);

// Text shortcuts: a literal, a key of the environment's strings table.
inline Text Verbatim(std::string text) {
    return Text::verbatim(std::move(text));
}
inline Text Key(std::string key, std::vector<Text> arguments = {}) {
    return Text::localized(std::move(key), std::move(arguments));
}

View Spacer(std::optional<double> minLength = std::nullopt);
View EmptyView();
View Divider();

// An image of the environment's bundle (asset catalogue), a symbol, or a bitmap.
View Image(std::string name);
View SystemImage(std::string systemName);
View BitmapImage(platform::Image image);
// The image leaf made resizable (for the Image functions above).
View resizable(const View& image);

View Rectangle();
View RoundedRectangle(double cornerRadius, bool continuous = true);
View Circle();
View Ellipse();
View Capsule();
View ContainerRelativeShape();
View ShapeView(const Shape& shape);
// The shape filled, or stroked, with a paint.
View Fill(const Shape& shape, const Paint& paint);
View Stroke(const Shape& shape, const Paint& paint, StrokeStyle style);
// A colour or gradient used as a view: takes all it is offered.
View ColorView(const DynamicColor& color);
View Gradient(const LinearGradient& gradient);
View PaintView(const Paint& paint);

View ProgressView(double fraction, nodes::ProgressLeaf::Style style = nodes::ProgressLeaf::Style::linear);
View ProgressView(DateInterval timerInterval, bool countsDown = true,
                  nodes::ProgressLeaf::Style style = nodes::ProgressLeaf::Style::linear);
View Gauge(double value, double minimum, double maximum, nodes::GaugeLeaf::Style style, std::vector<View> labels = {});
View AccessoryWidgetBackground();

View ViewThatFits(std::vector<View> children, bool horizontal = true, bool vertical = true);
View GeometryReader(std::function<View(Size)> content);
// Children made from a range of values, as a list for a stack.
template <typename Range, typename Make>
std::vector<View> ForEach(const Range& range, Make make) {
    std::vector<View> views;
    for (const auto& value : range) views.push_back(make(value));
    return views;
}

// A view with fields and a body: recorded as a component node (its type name and a
// few properties for debugging) whose child is the body, expanded when resolved.
//   struct Badge { std::string title; View body(const EnvironmentValues&) const; };
//   ui::Component("Badge", badge, {{"title", badge.title}})
template <typename T>
View Component(std::string name, const T& value, std::map<std::string, std::string> properties = {}) {
    return View::build("Component",
                       nodes::Component{std::move(name), std::move(properties),
                                        [value](const EnvironmentValues& env) { return View(value.body(env)); }});
}

}  // namespace platform::ui
