#include "platform/ui/Builder.hpp"

namespace platform::ui {
namespace {

View stack(const char* type, nodes::Stack::Kind kind, Alignment alignment, std::optional<double> spacing,
           std::vector<View> children) {
    return View::build(type, nodes::Stack{kind, alignment, spacing}, std::move(children));
}

View shapeLeaf(const Shape& shape) {
    return View::build(shape.name(), nodes::ShapeLeaf{shape, std::nullopt, std::nullopt, {}});
}

}  // namespace

View VStack(std::vector<View> children) {
    return VStack(HorizontalAlignment::center, std::nullopt, std::move(children));
}
View VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<View> children) {
    return stack("VStack", nodes::Stack::Kind::vertical, alignmentOf(alignment, VerticalAlignment::center), spacing,
                 std::move(children));
}
View HStack(std::vector<View> children) {
    return HStack(VerticalAlignment::center, std::nullopt, std::move(children));
}
View HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<View> children) {
    return stack("HStack", nodes::Stack::Kind::horizontal, alignmentOf(HorizontalAlignment::center, alignment), spacing,
                 std::move(children));
}
View ZStack(std::vector<View> children) {
    return ZStack(Alignment::center, std::move(children));
}
View ZStack(Alignment alignment, std::vector<View> children) {
    return stack("ZStack", nodes::Stack::Kind::depth, alignment, std::nullopt, std::move(children));
}

View Spacer(std::optional<double> minLength) {
    return View::build("Spacer", nodes::SpacerLeaf{minLength});
}
View EmptyView() {
    return View();
}
View Divider() {
    return ColorView(DynamicColor(Color::white(0, 0.2), Color::white(1, 0.2))).frame(std::nullopt, 0.5);
}

View Image(std::string name) {
    return View::build("Image", nodes::ImageLeaf{nodes::ImageLeaf::Source::asset, std::move(name), std::nullopt});
}
View SystemImage(std::string systemName) {
    return View::build("Image",
                       nodes::ImageLeaf{nodes::ImageLeaf::Source::symbol, std::move(systemName), std::nullopt});
}
View BitmapImage(platform::Image image) {
    return View::build("Image", nodes::ImageLeaf{nodes::ImageLeaf::Source::bitmap, "", std::move(image)});
}
View resizable(const View& image) {
    const auto* leaf = std::get_if<nodes::ImageLeaf>(&image.data());
    if (!leaf) return image;
    nodes::ImageLeaf copy = *leaf;
    copy.resizable = true;
    return View::build("Image", copy);
}

View Rectangle() {
    return shapeLeaf(Shape::rectangle());
}
View RoundedRectangle(double cornerRadius, bool continuous) {
    return shapeLeaf(Shape::roundedRectangle(cornerRadius, continuous));
}
View Circle() {
    return shapeLeaf(Shape::circle());
}
View Ellipse() {
    return shapeLeaf(Shape::ellipse());
}
View Capsule() {
    return shapeLeaf(Shape::capsule());
}
View ContainerRelativeShape() {
    return shapeLeaf(Shape::containerRelative());
}
View ShapeView(const Shape& shape) {
    return shapeLeaf(shape);
}
View Fill(const Shape& shape, const Paint& paint) {
    return View::build(shape.name(), nodes::ShapeLeaf{shape, paint, std::nullopt, {}});
}
View Stroke(const Shape& shape, const Paint& paint, StrokeStyle style) {
    return View::build(shape.name(), nodes::ShapeLeaf{shape, std::nullopt, paint, std::move(style)});
}
View ColorView(const DynamicColor& color) {
    return PaintView(Paint(color));
}
View Gradient(const LinearGradient& gradient) {
    return PaintView(Paint(gradient));
}
View PaintView(const Paint& paint) {
    return View::build("Paint", nodes::PaintLeaf{paint});
}

View ProgressView(double fraction, nodes::ProgressLeaf::Style style) {
    nodes::ProgressLeaf leaf;
    leaf.style = style;
    leaf.fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    return View::build("ProgressView", leaf);
}
View ProgressView(DateInterval timerInterval, bool countsDown, nodes::ProgressLeaf::Style style) {
    nodes::ProgressLeaf leaf;
    leaf.style = style;
    leaf.timerInterval = timerInterval;
    leaf.countsDown = countsDown;
    return View::build("ProgressView", leaf);
}
View Gauge(double value, double minimum, double maximum, nodes::GaugeLeaf::Style style, std::vector<View> labels) {
    return View::build("Gauge", nodes::GaugeLeaf{style, value, minimum, maximum, std::nullopt}, std::move(labels));
}
View AccessoryWidgetBackground() {
    return View::build("AccessoryWidgetBackground", nodes::AccessoryBackgroundLeaf{});
}

View ViewThatFits(std::vector<View> children, bool horizontal, bool vertical) {
    return View::build("ViewThatFits", nodes::ViewThatFits{horizontal, vertical}, std::move(children));
}
View GeometryReader(std::function<View(Size)> content) {
    return View::build("GeometryReader", nodes::GeometryReader{std::move(content)});
}

}  // namespace platform::ui
