#pragma once
// The declarative view tree: a view is an immutable value naming one node (a
// stack, a text, an image, a spacer, a shape, …) with its typed attributes, string
// attributes (for nodes made by name) and child views. A modifier is a wrapper
// node whose first child is the view it modifies (background and overlay add the
// secondary view as a second child), in the order the code applies them, so a
// layout pass and tests can walk the tree. Values share their nodes and are safe
// to copy and read from any thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/ImageContext.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Shape.hpp"

namespace platform {

struct ViewNode;
class Text;
class View;

// How a widget's accentable image is drawn in accented rendering.
enum class AccentedImageMode { accented, desaturated, accentedDesaturated, fullColor };

namespace nodes {

struct Stack {
    enum class Kind { horizontal, vertical, depth } kind;
    Alignment alignment = Alignment::center;
    std::optional<double> spacing;  // none: the default, 8
};
struct TextLeaf {
    std::shared_ptr<const Text> text;
};
struct ImageLeaf {
    enum class Source { asset, symbol, bitmap } source = Source::asset;
    std::string name;
    std::optional<platform::Image> bitmap;
    bool resizable = false;
    bool templateRendering = false;  // drawn in the foreground colour
};
struct ShapeLeaf {
    Shape shape;
    std::optional<Paint> fill;    // none with no stroke: the foreground style
    std::optional<Paint> stroke;  // stroked with `style`
    StrokeStyle style;
};
struct PaintLeaf {
    Paint paint;
};
struct SpacerLeaf {
    std::optional<double> minLength;  // none: 8
};
struct EmptyLeaf {};
struct ProgressLeaf {
    enum class Style { linear, circular } style = Style::linear;
    std::optional<double> fraction;             // 0…1
    std::optional<DateInterval> timerInterval;  // fraction from the env's now
    bool countsDown = true;
    std::optional<Paint> tint;
};
struct GaugeLeaf {
    enum class Style { accessoryCircular, accessoryCircularCapacity, linearCapacity, accessoryLinear } style;
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    std::optional<Paint> tint;
};
struct AccessoryBackgroundLeaf {};
struct ViewThatFits {
    bool horizontal = true;
    bool vertical = true;
};
struct GeometryReader {
    std::function<View(Size)> content;
};
struct Component {
    std::string name;
    std::map<std::string, std::string> properties;
    std::function<View(const EnvironmentValues&)> body;
};

struct Padding {
    EdgeInsets insets;
};
struct Frame {
    // A fixed frame sets width and height; a flexible one the bounds.
    bool flexible = false;
    std::optional<double> width, height;
    std::optional<double> minWidth, idealWidth, maxWidth, minHeight, idealHeight, maxHeight;
    Alignment alignment = Alignment::center;
};
struct AspectRatio {
    std::optional<double> ratio;  // width / height; none: the child's ideal ratio
    ContentMode mode = ContentMode::fit;
};
struct FixedSize {
    bool horizontal = true;
    bool vertical = true;
};
struct LayoutPriority {
    double priority = 0;
};
struct Decoration {  // background and overlay: the secondary view is the second child
    bool overlay = false;
    Alignment alignment = Alignment::center;
};
struct ContainerBackground {};  // the second child fills the widget's container
struct ContentMarginsDisabled {};
struct Opacity {
    double value = 1;
};
struct Clip {
    Shape shape;
};
struct Offset {
    double x = 0, y = 0;
};
struct Position {
    double x = 0, y = 0;
};
struct Scale {
    double x = 1, y = 1;
    UnitPoint anchor;
};
struct Rotation {
    double radians = 0;
    UnitPoint anchor;
};
struct Shadow {
    Color color = Color::black().withAlpha(0.33);
    double radius = 0, x = 0, y = 0;
};
struct EnvironmentOverride {
    std::string description;
    std::function<void(EnvironmentValues&)> apply;
};
struct Link {
    URL url;
    bool widgetURL = false;  // the whole widget's tap target
};
struct Button {
    std::string intentName;  // the App Intent's type name
    std::map<std::string, std::string> parameters;
    std::function<void()> action;
};
struct Accentable {
    bool accentable = true;
};
struct AccentedImage {
    AccentedImageMode mode;
};
struct PrivacySensitive {
    bool sensitive = true;
};
struct Identifier {
    std::string identifier;
};
struct Animation {  // animations and content transitions: kept, draw nothing in a still picture
    std::string description;
};

}  // namespace nodes

using NodeData =
    std::variant<std::monostate, nodes::Stack, nodes::TextLeaf, nodes::ImageLeaf, nodes::ShapeLeaf, nodes::PaintLeaf,
                 nodes::SpacerLeaf, nodes::EmptyLeaf, nodes::ProgressLeaf, nodes::GaugeLeaf,
                 nodes::AccessoryBackgroundLeaf, nodes::ViewThatFits, nodes::GeometryReader, nodes::Component,
                 nodes::Padding, nodes::Frame, nodes::AspectRatio, nodes::FixedSize, nodes::LayoutPriority,
                 nodes::Decoration, nodes::ContainerBackground, nodes::ContentMarginsDisabled, nodes::Opacity,
                 nodes::Clip, nodes::Offset, nodes::Position, nodes::Scale, nodes::Rotation, nodes::Shadow,
                 nodes::EnvironmentOverride, nodes::Link, nodes::Button, nodes::Accentable, nodes::AccentedImage,
                 nodes::PrivacySensitive, nodes::Identifier, nodes::Animation>;

// The modifiers every view has, written once for View and Text (whose own text
// modifiers – font, colour, kerning – return a Text and hide these).
template <typename Self>
class ViewModifiers {
public:
    View padding(double length = 16) const;
    View padding(Edges edges, double length = 16) const;
    View padding(EdgeInsets insets) const;
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center) const;
    struct FlexibleFrame {
        std::optional<double> minWidth = std::nullopt, idealWidth = std::nullopt, maxWidth = std::nullopt;
        std::optional<double> minHeight = std::nullopt, idealHeight = std::nullopt, maxHeight = std::nullopt;
        Alignment alignment = Alignment::center;
    };
    View frame(const FlexibleFrame& bounds) const;
    View aspectRatio(std::optional<double> ratio, ContentMode mode = ContentMode::fit) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    View background(const View& view, Alignment alignment = Alignment::center) const;
    View background(const Paint& paint) const;
    View overlay(const View& view, Alignment alignment = Alignment::center) const;
    View containerBackground(const View& view) const;
    View contentMarginsDisabled() const;
    View opacity(double value) const;
    View clipShape(const Shape& shape) const;
    View cornerRadius(double radius) const;
    View offset(double x, double y) const;
    View position(double x, double y) const;
    View scaleEffect(double x, double y, UnitPoint anchor = UnitPoint::center()) const;
    View scaleEffect(double scale) const;
    View rotationEffect(double radians, UnitPoint anchor = UnitPoint::center()) const;
    View shadow(Color color, double radius, double x = 0, double y = 0) const;

    // Environment overrides of the subtree.
    View font(const Font& font) const;
    View foregroundStyle(const Paint& paint) const;
    View foregroundColor(const DynamicColor& color) const;
    View lineLimit(std::optional<int> lines) const;
    View minimumScaleFactor(double factor) const;
    View monospacedDigit() const;
    View multilineTextAlignment(TextAlignment alignment) const;
    View redacted(RedactionReasons reasons) const;
    View environment(std::string description, std::function<void(EnvironmentValues&)> apply) const;

    View link(const URL& url) const;
    View widgetURL(const URL& url) const;
    View widgetAccentable(bool accentable = true) const;
    // How an image is drawn in accented rendering: in the accent group (accented,
    // accentedDesaturated), with the rest (desaturated) or in its own colours (fullColor).
    View widgetAccentedRenderingMode(AccentedImageMode mode) const;
    View privacySensitive(bool sensitive = true) const;
    // A test identifier: draws nothing, names the subtree for queries.
    View identifier(std::string identifier) const;
    View animation(std::string description) const;

    bool operator==(const ViewModifiers&) const = default;

private:
    View self() const;
};

class View : public ViewModifiers<View> {
public:
    using Attributes = std::map<std::string, std::string>;

    // The empty view: a node of type "EmptyView" with nothing in it.
    View();
    // A node made by name with string attributes; the passes read the names they
    // know ("Text", "frame", "ConcatenatedText", …) and pass others through.
    static View make(std::string type, Attributes attributes = {}, std::vector<View> children = {});
    // A node with typed attributes.
    static View build(std::string type, NodeData data, std::vector<View> children = {}, Attributes attributes = {});

    const ViewNode& node() const { return *node_; }
    const std::string& type() const;
    const Attributes& attributes() const;
    std::optional<std::string> attribute(const std::string& name) const;
    const std::vector<View>& children() const;
    const NodeData& data() const;

    // This view wrapped in a modifier node: `type` with `attributes`, this view its only child.
    View modified(std::string type, Attributes attributes = {}) const;
    // This view wrapped in a typed modifier node, with the extra children after it.
    View modified(std::string type, NodeData data, std::vector<View> extra = {}) const;

    // Depth-first, parents before children, this view first.
    std::optional<View> find(const std::function<bool(const View&)>& predicate) const;
    std::vector<View> findAll(const std::string& type) const;

private:
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}
    std::shared_ptr<const ViewNode> node_;
};

// Every View is already type-erased.
using AnyView = View;

struct ViewNode {
    std::string type;
    View::Attributes attributes;
    std::vector<View> children;
    NodeData data;
};

}  // namespace platform
