#include "platform/ui/View.hpp"

#include "platform/ui/Text.hpp"

namespace platform {
namespace {

const std::shared_ptr<const ViewNode>& emptyNode() {
    static const auto node = std::make_shared<const ViewNode>(ViewNode{"EmptyView", {}, {}, nodes::EmptyLeaf{}});
    return node;
}

void collect(const View& view, const std::function<bool(const View&)>& predicate, std::vector<View>& found,
             bool firstOnly) {
    if (predicate(view)) {
        found.push_back(view);
        if (firstOnly) return;
    }
    for (const View& child : view.children()) {
        if (firstOnly && !found.empty()) return;
        collect(child, predicate, found, firstOnly);
    }
}

}  // namespace

View::View() : node_(emptyNode()) {}

View View::make(std::string type, Attributes attributes, std::vector<View> children) {
    return View(std::make_shared<const ViewNode>(
        ViewNode{std::move(type), std::move(attributes), std::move(children), std::monostate{}}));
}

View View::build(std::string type, NodeData data, std::vector<View> children, Attributes attributes) {
    return View(std::make_shared<const ViewNode>(
        ViewNode{std::move(type), std::move(attributes), std::move(children), std::move(data)}));
}

const std::string& View::type() const {
    return node_->type;
}

const View::Attributes& View::attributes() const {
    return node_->attributes;
}

std::optional<std::string> View::attribute(const std::string& name) const {
    auto found = node_->attributes.find(name);
    if (found == node_->attributes.end()) return std::nullopt;
    return found->second;
}

const std::vector<View>& View::children() const {
    return node_->children;
}

const NodeData& View::data() const {
    return node_->data;
}

View View::modified(std::string type, Attributes attributes) const {
    return make(std::move(type), std::move(attributes), {*this});
}

View View::modified(std::string type, NodeData data, std::vector<View> extra) const {
    std::vector<View> children{*this};
    children.insert(children.end(), extra.begin(), extra.end());
    return build(std::move(type), std::move(data), std::move(children));
}

std::optional<View> View::find(const std::function<bool(const View&)>& predicate) const {
    std::vector<View> found;
    collect(*this, predicate, found, true);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<View> View::findAll(const std::string& type) const {
    std::vector<View> found;
    auto ofType = [&](const View& view) { return view.type() == type; };
    collect(*this, ofType, found, false);
    return found;
}

// Modifiers.

template <typename Self>
View ViewModifiers<Self>::self() const {
    if constexpr (std::is_same_v<Self, View>)
        return static_cast<const View&>(*this);
    else
        return static_cast<const Self&>(*this).view();
}

template <typename Self>
View ViewModifiers<Self>::padding(double length) const {
    return padding(Edges::all, length);
}
template <typename Self>
View ViewModifiers<Self>::padding(Edges edges, double length) const {
    return padding(EdgeInsets::on(edges, length));
}
template <typename Self>
View ViewModifiers<Self>::padding(EdgeInsets insets) const {
    return self().modified("padding", nodes::Padding{insets});
}
template <typename Self>
View ViewModifiers<Self>::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    nodes::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.alignment = alignment;
    return self().modified("frame", frame);
}
template <typename Self>
View ViewModifiers<Self>::frame(const FlexibleFrame& b) const {
    nodes::Frame frame;
    frame.flexible = true;
    frame.minWidth = b.minWidth;
    frame.idealWidth = b.idealWidth;
    frame.maxWidth = b.maxWidth;
    frame.minHeight = b.minHeight;
    frame.idealHeight = b.idealHeight;
    frame.maxHeight = b.maxHeight;
    frame.alignment = b.alignment;
    return self().modified("frame", frame);
}
template <typename Self>
View ViewModifiers<Self>::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    return self().modified("aspectRatio", nodes::AspectRatio{ratio, mode});
}
template <typename Self>
View ViewModifiers<Self>::fixedSize(bool horizontal, bool vertical) const {
    return self().modified("fixedSize", nodes::FixedSize{horizontal, vertical});
}
template <typename Self>
View ViewModifiers<Self>::layoutPriority(double priority) const {
    return self().modified("layoutPriority", nodes::LayoutPriority{priority});
}
template <typename Self>
View ViewModifiers<Self>::background(const View& view, Alignment alignment) const {
    return self().modified("background", nodes::Decoration{false, alignment}, {view});
}
template <typename Self>
View ViewModifiers<Self>::background(const Paint& paint) const {
    return background(View::build("Paint", nodes::PaintLeaf{paint}));
}
template <typename Self>
View ViewModifiers<Self>::overlay(const View& view, Alignment alignment) const {
    return self().modified("overlay", nodes::Decoration{true, alignment}, {view});
}
template <typename Self>
View ViewModifiers<Self>::containerBackground(const View& view) const {
    return self().modified("containerBackground", nodes::ContainerBackground{}, {view});
}
template <typename Self>
View ViewModifiers<Self>::contentMarginsDisabled() const {
    return self().modified("contentMarginsDisabled", nodes::ContentMarginsDisabled{});
}
template <typename Self>
View ViewModifiers<Self>::opacity(double value) const {
    return self().modified("opacity", nodes::Opacity{std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0)});
}
template <typename Self>
View ViewModifiers<Self>::clipShape(const Shape& shape) const {
    return self().modified("clipShape", nodes::Clip{shape});
}
template <typename Self>
View ViewModifiers<Self>::offset(double x, double y) const {
    return self().modified("offset", nodes::Offset{x, y});
}
template <typename Self>
View ViewModifiers<Self>::position(double x, double y) const {
    return self().modified("position", nodes::Position{x, y});
}
template <typename Self>
View ViewModifiers<Self>::scaleEffect(double x, double y, UnitPoint anchor) const {
    return self().modified("scaleEffect", nodes::Scale{x, y, anchor});
}
template <typename Self>
View ViewModifiers<Self>::rotationEffect(double radians, UnitPoint anchor) const {
    return self().modified("rotationEffect", nodes::Rotation{radians, anchor});
}
template <typename Self>
View ViewModifiers<Self>::shadow(Color color, double radius, double x, double y) const {
    return self().modified("shadow", nodes::Shadow{color, radius, x, y});
}
template <typename Self>
View ViewModifiers<Self>::environment(std::string description, std::function<void(EnvironmentValues&)> apply) const {
    return self().modified("environment", nodes::EnvironmentOverride{std::move(description), std::move(apply)});
}
template <typename Self>
View ViewModifiers<Self>::font(const Font& font) const {
    return environment("font", [font](EnvironmentValues& env) { env.text.font = font; });
}
template <typename Self>
View ViewModifiers<Self>::foregroundStyle(const Paint& paint) const {
    return environment("foregroundStyle", [paint](EnvironmentValues& env) { env.text.foreground = paint; });
}
template <typename Self>
View ViewModifiers<Self>::lineLimit(std::optional<int> lines) const {
    return environment("lineLimit", [lines](EnvironmentValues& env) { env.text.lineLimit = lines; });
}
template <typename Self>
View ViewModifiers<Self>::minimumScaleFactor(double factor) const {
    double clamped = std::isnan(factor) ? 1 : std::clamp(factor, 0.01, 1.0);
    return environment("minimumScaleFactor",
                       [clamped](EnvironmentValues& env) { env.text.minimumScaleFactor = clamped; });
}
template <typename Self>
View ViewModifiers<Self>::monospacedDigit() const {
    return environment("monospacedDigit", [](EnvironmentValues& env) { env.text.monospacedDigits = true; });
}
template <typename Self>
View ViewModifiers<Self>::multilineTextAlignment(TextAlignment alignment) const {
    return environment("multilineTextAlignment",
                       [alignment](EnvironmentValues& env) { env.text.multilineTextAlignment = alignment; });
}
template <typename Self>
View ViewModifiers<Self>::redacted(RedactionReasons reasons) const {
    return environment("redacted",
                       [reasons](EnvironmentValues& env) { env.redactionReasons = env.redactionReasons | reasons; });
}
template <typename Self>
View ViewModifiers<Self>::link(const URL& url) const {
    return self().modified("link", nodes::Link{url, false});
}
template <typename Self>
View ViewModifiers<Self>::widgetURL(const URL& url) const {
    return self().modified("widgetURL", nodes::Link{url, true});
}
template <typename Self>
View ViewModifiers<Self>::widgetAccentable(bool accentable) const {
    return self().modified("widgetAccentable", nodes::Accentable{accentable});
}
template <typename Self>
View ViewModifiers<Self>::widgetAccentedRenderingMode(AccentedImageMode mode) const {
    return self().modified("widgetAccentedRenderingMode", nodes::AccentedImage{mode});
}
template <typename Self>
View ViewModifiers<Self>::privacySensitive(bool sensitive) const {
    return self().modified("privacySensitive", nodes::PrivacySensitive{sensitive});
}
template <typename Self>
View ViewModifiers<Self>::identifier(std::string identifier) const {
    return self().modified("identifier", nodes::Identifier{std::move(identifier)});
}
template <typename Self>
View ViewModifiers<Self>::animation(std::string description) const {
    return self().modified("animation", nodes::Animation{std::move(description)});
}

template <typename Self>
View ViewModifiers<Self>::cornerRadius(double radius) const {
    return clipShape(Shape::roundedRectangle(radius));
}
template <typename Self>
View ViewModifiers<Self>::scaleEffect(double scale) const {
    return scaleEffect(scale, scale);
}
template <typename Self>
View ViewModifiers<Self>::foregroundColor(const DynamicColor& color) const {
    return foregroundStyle(Paint(color));
}

template class ViewModifiers<View>;
template class ViewModifiers<Text>;

}  // namespace platform
