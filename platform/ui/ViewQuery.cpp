#include "platform/ui/ViewQuery.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"

namespace platform::query {
namespace {

const Text* textOf(const ResolvedNode& node) {
    const auto* leaf = std::get_if<nodes::TextLeaf>(&node.data);
    return leaf && leaf->text ? leaf->text.get() : nullptr;
}

void collect(const ResolvedNode& node, const Predicate& predicate, std::vector<const ResolvedNode*>& found) {
    if (node.hidden) return;
    if (predicate(node)) found.push_back(&node);
    for (const auto& child : node.children) collect(child, predicate, found);
}

double rounded(double value) {
    if (!std::isfinite(value)) return value;
    return std::round(value * 100) / 100;
}

const char* weightName(Font::Weight weight) {
    static const char* names[] = {"ultraLight", "thin", "light", "regular", "medium",
                                  "semibold",   "bold", "heavy", "black"};
    return names[static_cast<int>(weight)];
}
const char* designName(Font::Design design) {
    static const char* names[] = {"default", "rounded", "monospaced", "serif"};
    return names[static_cast<int>(design)];
}

nlohmann::json fontJSON(const Font& font) {
    nlohmann::json j{{"size", rounded(font.pointSize())}, {"weight", weightName(font.weight())}};
    if (font.isSystemFont())
        j["design"] = designName(font.design());
    else
        j["family"] = font.familyName();
    if (font.hasMonospacedDigits()) j["monospacedDigits"] = true;
    return j;
}

}  // namespace

Predicate identifier(std::string id) {
    return [id = std::move(id)](const ResolvedNode& node) {
        const auto* data = std::get_if<nodes::Identifier>(&node.data);
        return data && data->identifier == id;
    };
}
Predicate component(std::string name) {
    return [name = std::move(name)](const ResolvedNode& node) {
        const auto* data = std::get_if<nodes::Component>(&node.data);
        return data && data->name == name;
    };
}
Predicate kind(std::string k) {
    return [k = std::move(k)](const ResolvedNode& node) { return node.kind == k; };
}
Predicate text(std::string shown) {
    return [shown = std::move(shown)](const ResolvedNode& node) {
        const Text* t = textOf(node);
        return t && t->shownString(*node.env) == shown;
    };
}
Predicate textContaining(std::string part) {
    return [part = std::move(part)](const ResolvedNode& node) {
        const Text* t = textOf(node);
        return t && t->shownString(*node.env).find(part) != std::string::npos;
    };
}
Predicate link(std::string url) {
    auto wanted = URL::fromString(url);
    return [wanted](const ResolvedNode& node) {
        const auto* data = std::get_if<nodes::Link>(&node.data);
        return wanted && data && sameURL(data->url, *wanted);
    };
}

std::vector<const ResolvedNode*> findAll(const ResolvedNode& root, const Predicate& predicate) {
    std::vector<const ResolvedNode*> found;
    collect(root, predicate, found);
    return found;
}

const ResolvedNode* findOne(const ResolvedNode& root, const Predicate& predicate) {
    auto found = findAll(root, predicate);
    if (found.size() > 1) throw std::runtime_error("findOne: " + std::to_string(found.size()) + " nodes match");
    return found.empty() ? nullptr : found.front();
}

std::string shownText(const ResolvedNode& node) {
    std::string shown;
    for (const auto* text : findAll(node, [](const ResolvedNode& n) { return textOf(n) != nullptr; })) {
        if (!shown.empty()) shown += ' ';
        shown += textOf(*text)->shownString(*text->env);
    }
    return shown;
}

std::optional<URL> linkURL(const ResolvedNode& node) {
    for (const ResolvedNode* n = &node; n; n = n->parent)
        if (const auto* data = std::get_if<nodes::Link>(&n->data)) return data->url;
    return std::nullopt;
}

bool sameURL(const URL& a, const URL& b) {
    if (a.scheme() != b.scheme() || a.host() != b.host() || a.path() != b.path() || a.fragment() != b.fragment())
        return false;
    auto items = [](const URL& url) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& item : url.queryItems().value_or(std::vector<URLQueryItem>{}))
            pairs.emplace_back(item.name, item.value.value_or("\x01"));
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    return a.query().has_value() == b.query().has_value() && items(a) == items(b);
}

std::optional<Font> font(const ResolvedNode& node) {
    auto texts = findAll(node, [](const ResolvedNode& n) { return textOf(n) != nullptr; });
    if (texts.empty()) return std::nullopt;
    return text_setting::effectiveFont(*texts.front());
}

std::optional<Color> foregroundColor(const ResolvedNode& node) {
    auto texts = findAll(node, [](const ResolvedNode& n) { return textOf(n) != nullptr; });
    if (texts.empty()) return std::nullopt;
    return text_setting::effectiveColor(*texts.front());
}

std::string hex(const Color& color) {
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(color.red), byte(color.green), byte(color.blue),
                  byte(color.alpha));
    return buffer;
}

namespace {

// `shift`: the offsets of the node's ancestors, which move where it is drawn.
nlohmann::json dumpNode(const ResolvedNode& node, Point shift) {
    nlohmann::json j;
    j["kind"] = node.kind;
    j["frame"] = {rounded(node.frame.minX() + shift.x), rounded(node.frame.minY() + shift.y),
                  rounded(node.frame.width()), rounded(node.frame.height())};
    const auto& env = *node.env;
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, nodes::TextLeaf>) {
                j["text"] = d.text->shownString(env);
                // What the renderer draws: the same string and options.
                auto drawn = drawnTextFrame(text_setting::attributed(node, node.textSetting.scale, false),
                                            text_setting::drawOptions(node));
                j["shown"] = drawn.shown;
                j["truncated"] = drawn.truncated;
                j["scale"] = rounded(node.textSetting.scale);
                if (!drawn.faceFiles.empty()) j["face"] = drawn.faceFiles.front();
                if (drawn.faceFiles.size() > 1) j["faces"] = drawn.faceFiles;
                j["font"] = fontJSON(text_setting::effectiveFont(node));
                j["color"] = hex(text_setting::effectiveColor(node));
            } else if constexpr (std::is_same_v<T, nodes::ShapeLeaf>) {
                if (d.shape.isTrimmed()) j["trim"] = {rounded(d.shape.trimFrom()), rounded(d.shape.trimTo())};
                if (d.stroke) {
                    j["stroke"] = hex(text_setting::colorOf(*d.stroke, env));
                    j["lineWidth"] = rounded(d.style.lineWidth);
                } else {
                    j["fill"] = hex(text_setting::colorOf(
                        d.fill.value_or(env.text.foreground.value_or(Paint(DynamicColor(env.primaryColor())))), env));
                }
            } else if constexpr (std::is_same_v<T, nodes::PaintLeaf>) {
                j["fill"] = hex(text_setting::colorOf(d.paint, env));
                if (std::holds_alternative<LinearGradient>(d.paint)) j["gradient"] = "linear";
                if (std::holds_alternative<RadialGradient>(d.paint)) j["gradient"] = "radial";
            } else if constexpr (std::is_same_v<T, nodes::ImageLeaf>) {
                if (!d.name.empty()) j["image"] = d.name;
                if (d.source == nodes::ImageLeaf::Source::symbol) j["symbol"] = true;
            } else if constexpr (std::is_same_v<T, nodes::Link>) {
                j[d.widgetURL ? "widgetURL" : "link"] = d.url.absoluteString();
            } else if constexpr (std::is_same_v<T, nodes::Identifier>) {
                j["identifier"] = d.identifier;
            } else if constexpr (std::is_same_v<T, nodes::Component>) {
                j["component"] = d.name;
                if (!d.properties.empty()) j["properties"] = d.properties;
            } else if constexpr (std::is_same_v<T, nodes::Button>) {
                j["intent"] = d.intentName;
            } else if constexpr (std::is_same_v<T, nodes::Offset>) {
                j["offset"] = {rounded(d.x), rounded(d.y)};
            } else if constexpr (std::is_same_v<T, nodes::Opacity>) {
                j["opacity"] = rounded(d.value);
            } else if constexpr (std::is_same_v<T, nodes::ProgressLeaf>) {
                if (d.fraction) j["fraction"] = rounded(*d.fraction);
                if (d.timerInterval) {
                    j["timerInterval"] = {rounded(d.timerInterval->start().timeIntervalSinceReferenceDate()),
                                          rounded(d.timerInterval->end().timeIntervalSinceReferenceDate())};
                    j["countsDown"] = d.countsDown;
                }
            } else if constexpr (std::is_same_v<T, nodes::GaugeLeaf>) {
                j["value"] = rounded(d.value);
                j["range"] = {rounded(d.minimum), rounded(d.maximum)};
            }
        },
        node.data);
    switch (node.group) {
        case RenderGroup::standard:
            break;
        case RenderGroup::accent:
            j["group"] = "accent";
            break;
        case RenderGroup::accentDesaturated:
            j["group"] = "accentDesaturated";
            break;
        case RenderGroup::fullColor:
            j["group"] = "fullColor";
            break;
    }
    if (node.privacySensitive && std::holds_alternative<nodes::TextLeaf>(node.data)) j["privacySensitive"] = true;
    nlohmann::json children = nlohmann::json::array();
    if (const auto* offset = std::get_if<nodes::Offset>(&node.data)) shift = {shift.x + offset->x, shift.y + offset->y};
    for (const auto& child : node.children)
        if (!child.hidden) children.push_back(dumpNode(child, shift));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

nlohmann::json dump(const ResolvedNode& node) {
    return dumpNode(node, {0, 0});
}

}  // namespace platform::query
