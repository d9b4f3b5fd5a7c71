#include <cmath>
#include <cstdlib>

#include "platform/ui/Identity.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/Text.hpp"

namespace platform {
namespace {

std::optional<double> parseNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    if (*text == "inf") return infinity;
    char* end = nullptr;
    double value = std::strtod(text->c_str(), &end);
    if (end == text->c_str() || *end != '\0' || std::isnan(value)) return std::nullopt;
    return value;
}

Alignment parseAlignment(const std::optional<std::string>& name) {
    for (int i = 0; i <= static_cast<int>(Alignment::bottomTrailing); ++i)
        if (name == alignmentName(static_cast<Alignment>(i))) return static_cast<Alignment>(i);
    return Alignment::center;
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> parseHex(const std::optional<std::string>& text) {
    if (!text || text->size() < 7 || (*text)[0] != '#') return std::nullopt;
    auto byte = [&](std::size_t at) { return std::strtol(text->substr(at, 2).c_str(), nullptr, 16) / 255.0; };
    double alpha = text->size() >= 9 ? byte(7) : 1.0;
    return Color::rgb(byte(1), byte(3), byte(5), alpha);
}

// A pango description, "Dorvane Sans Bold 17px": the size and the weight are what matters here.
std::optional<Font> parseFontDescription(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto px = text->rfind("px");
    auto space = text->rfind(' ', px == std::string::npos ? std::string::npos : px);
    if (px == std::string::npos || space == std::string::npos) return std::nullopt;
    double size = std::strtod(text->substr(space + 1, px - space - 1).c_str(), nullptr);
    Font::Weight weight = Font::Weight::regular;
    if (text->find("Semi-Bold") != std::string::npos || text->find("Semibold") != std::string::npos)
        weight = Font::Weight::semibold;
    else if (text->find("Bold") != std::string::npos)
        weight = Font::Weight::bold;
    else if (text->find("Medium") != std::string::npos)
        weight = Font::Weight::medium;
    Font::Design design = text->find("Mono") != std::string::npos ? Font::Design::monospaced : Font::Design::standard;
    return Font::systemFont(size, weight, design);
}

// A text written by name as nested "font"/"foregroundColor" nodes over a "Text".
std::optional<Text> legacyText(const View& view) {
    if (view.type() == "Text") return Text::fromView(view);
    if (view.children().size() != 1) return std::nullopt;
    auto inner = legacyText(view.children()[0]);
    if (!inner) return std::nullopt;
    if (view.type() == "font") {
        if (auto font = parseFontDescription(view.attribute("font"))) return inner->font(*font);
    } else if (view.type() == "foregroundColor") {
        if (auto color = parseHex(view.attribute("color"))) return inner->foregroundColor(*color);
    }
    return inner;
}

// The typed form of a node made by name, where the name is one the passes know.
NodeData legacyData(const View& view, std::vector<View>& children) {
    const std::string& type = view.type();
    if (type == "Text" || type == "ConcatenatedText") {
        std::optional<Text> text;
        if (type == "Text") {
            text = Text::fromView(view);
        } else {
            for (const auto& child : view.children()) {
                auto part = legacyText(child);
                if (!part) continue;
                text = text ? *text + *part : *part;
            }
        }
        children.clear();
        if (text) return nodes::TextLeaf{std::make_shared<const Text>(*text)};
        return nodes::EmptyLeaf{};
    }
    if (type == "frame") {
        nodes::Frame frame;
        frame.flexible = true;
        frame.minWidth = parseNumber(view.attribute("minWidth"));
        frame.maxWidth = parseNumber(view.attribute("maxWidth"));
        frame.minHeight = parseNumber(view.attribute("minHeight"));
        frame.maxHeight = parseNumber(view.attribute("maxHeight"));
        frame.alignment = parseAlignment(view.attribute("alignment"));
        return frame;
    }
    if (type == "clipShape") {
        double radius = parseNumber(view.attribute("cornerWidth")).value_or(0);
        return nodes::Clip{Shape::roundedRectangle(radius, view.attribute("style") == "continuous")};
    }
    if (type == "Spacer") return nodes::SpacerLeaf{};
    if (type == "EmptyView") return nodes::EmptyLeaf{};
    return std::monostate{};
}

struct Context {
    std::shared_ptr<const EnvironmentValues> env;
    RenderGroup group = RenderGroup::standard;
    bool privacySensitive = false;
    std::optional<Axis> stackAxis;
};

ResolvedNode resolveNode(const View& view, Context context);

ResolvedNode resolveNode(const View& view, Context context) {
    // Environment overrides and components leave no node of their own but their effect.
    if (const auto* override = std::get_if<nodes::EnvironmentOverride>(&view.data())) {
        auto env = std::make_shared<EnvironmentValues>(*context.env);
        if (override->apply) override->apply(*env);
        context.env = env;
        if (view.children().empty()) return resolveNode(View(), context);
        return resolveNode(view.children()[0], context);
    }
    if (view.type() == "foregroundColor" && std::holds_alternative<std::monostate>(view.data()) &&
        view.children().size() == 1) {
        if (auto color = parseHex(view.attribute("color"))) {
            auto env = std::make_shared<EnvironmentValues>(*context.env);
            env->text.foreground = Paint(DynamicColor(*color));
            context.env = env;
        }
    }

    ResolvedNode node;
    node.kind = view.type();
    node.data = view.data();
    std::vector<View> children = view.children();
    if (std::holds_alternative<std::monostate>(node.data)) node.data = legacyData(view, children);
    node.env = context.env;
    node.group = context.group;
    node.privacySensitive = context.privacySensitive;
    node.stackAxis = context.stackAxis;

    Context inner = context;
    std::optional<Axis> childAxis;  // a stack's children are along its axis; modifiers pass theirs on
    if (const auto* stack = std::get_if<nodes::Stack>(&node.data)) {
        if (stack->kind == nodes::Stack::Kind::horizontal) childAxis = Axis::horizontal;
        if (stack->kind == nodes::Stack::Kind::vertical) childAxis = Axis::vertical;
    } else if (std::holds_alternative<nodes::Accentable>(node.data)) {
        if (inner.group != RenderGroup::fullColor)
            inner.group =
                std::get<nodes::Accentable>(node.data).accentable ? RenderGroup::accent : RenderGroup::standard;
    } else if (const auto* image = std::get_if<nodes::AccentedImage>(&node.data)) {
        switch (image->mode) {
            case AccentedImageMode::fullColor:
                inner.group = RenderGroup::fullColor;
                break;
            case AccentedImageMode::accented:
                inner.group = RenderGroup::accent;
                break;
            case AccentedImageMode::accentedDesaturated:
                inner.group = RenderGroup::accentDesaturated;
                break;
            case AccentedImageMode::desaturated:
                inner.group = RenderGroup::standard;
                break;
        }
    } else if (const auto* privacy = std::get_if<nodes::PrivacySensitive>(&node.data)) {
        inner.privacySensitive = privacy->sensitive;
    }
    bool isContainer = std::holds_alternative<nodes::Stack>(node.data) ||
                       std::holds_alternative<nodes::ViewThatFits>(node.data) ||
                       std::holds_alternative<nodes::GaugeLeaf>(node.data) ||
                       std::holds_alternative<nodes::ProgressLeaf>(node.data);

    if (const auto* component = std::get_if<nodes::Component>(&node.data)) {
        inner.stackAxis = context.stackAxis;
        // The body and what it holds stand at the component's place, for a host to keep their state.
        identity::Scope scope(component->name);
        node.children.push_back(resolveNode(component->body ? component->body(*context.env) : View(), inner));
        return node;
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        Context childContext = inner;
        if (isContainer)
            childContext.stackAxis = childAxis;
        else
            childContext.stackAxis = i == 0 ? context.stackAxis : std::nullopt;  // secondary views stand alone
        node.children.push_back(resolveNode(children[i], childContext));
    }
    return node;
}

void relink(ResolvedNode& node) {
    for (auto& child : node.children) {
        child.parent = &node;
        relink(child);
    }
}

}  // namespace

ResolvedNode resolve(const View& view, const EnvironmentValues& env) {
    Context context{std::make_shared<const EnvironmentValues>(env), RenderGroup::standard, false, std::nullopt};
    ResolvedNode root = resolveNode(view, context);
    relink(root);
    return root;
}

ResolvedNode resolveSubtree(const View& view, const ResolvedNode& at) {
    Context context{at.env, at.group, at.privacySensitive, std::nullopt};
    return resolveNode(view, context);
}

void relinkParents(ResolvedNode& root) {
    root.parent = nullptr;
    relink(root);
}

}  // namespace platform
