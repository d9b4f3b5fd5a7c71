// The layout pass: proposals down, sizes up, then frames, as the platform does it.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/graphics/TextFrame.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextSetting.hpp"

namespace platform {
namespace {

constexpr double defaultSpacing = 8;
constexpr double defaultSpacerLength = 8;
// A labelled progress bar: its 4-point bar and the 4-point gap above it.
constexpr double labelledBarExtra = 8;

Size computeSize(ResolvedNode& node, ProposedSize p);
void place(ResolvedNode& node, Rect rect);

double mainOf(Size s, Axis axis) {
    return axis == Axis::horizontal ? s.width : s.height;
}
double crossOf(Size s, Axis axis) {
    return axis == Axis::horizontal ? s.height : s.width;
}
std::optional<double> mainOf(ProposedSize p, Axis axis) {
    return axis == Axis::horizontal ? p.width : p.height;
}
std::optional<double> crossOf(ProposedSize p, Axis axis) {
    return axis == Axis::horizontal ? p.height : p.width;
}
ProposedSize proposal(Axis axis, std::optional<double> main, std::optional<double> cross) {
    return axis == Axis::horizontal ? ProposedSize{main, cross} : ProposedSize{cross, main};
}
Size size(Axis axis, double main, double cross) {
    return axis == Axis::horizontal ? Size{main, cross} : Size{cross, main};
}

// Where a child of `child` size sits in `bounds` by `alignment`.
Rect aligned(Size child, const Rect& bounds, Alignment alignment) {
    double x = bounds.minX(), y = bounds.minY();
    switch (horizontalPart(alignment)) {
        case HorizontalAlignment::leading:
            break;
        case HorizontalAlignment::center:
            x += (bounds.width() - child.width) / 2;
            break;
        case HorizontalAlignment::trailing:
            x += bounds.width() - child.width;
            break;
    }
    switch (verticalPart(alignment)) {
        case VerticalAlignment::top:
            break;
        case VerticalAlignment::center:
            y += (bounds.height() - child.height) / 2;
            break;
        case VerticalAlignment::bottom:
            y += bounds.height() - child.height;
            break;
    }
    return Rect(x, y, child.width, child.height);
}

// A layout priority set on the child, or on what its modifiers wrap.
double priorityOf(const ResolvedNode& node) {
    if (const auto* p = std::get_if<nodes::LayoutPriority>(&node.data)) return p->priority;
    bool wraps = !node.children.empty() && !std::holds_alternative<nodes::Stack>(node.data) &&
                 !std::holds_alternative<nodes::ViewThatFits>(node.data) &&
                 !std::holds_alternative<nodes::GeometryReader>(node.data) &&
                 !std::holds_alternative<nodes::GaugeLeaf>(node.data) &&
                 !std::holds_alternative<nodes::ProgressLeaf>(node.data);
    return wraps ? priorityOf(node.children[0]) : 0;
}

// The sizes a stack gives its children for a proposal: spacing between them; higher
// priority first; among equals the least flexible child (then the one of the larger
// least length) is offered an equal share of what is left, takes what it takes, and
// the rest go on with the remainder.
std::vector<Size> stackSizes(ResolvedNode& node, Axis axis, ProposedSize p, double spacing) {
    auto& children = node.children;
    std::size_t n = children.size();
    std::vector<Size> sizes(n);
    if (n == 0) return sizes;
    auto cross = crossOf(p, axis);
    auto main = mainOf(p, axis);
    if (!main || !std::isfinite(*main)) {
        for (std::size_t i = 0; i < n; ++i) sizes[i] = computeSize(children[i], proposal(axis, main, cross));
        return sizes;
    }
    std::vector<double> minimum(n), flexibility(n), priority(n);
    for (std::size_t i = 0; i < n; ++i) {
        minimum[i] = mainOf(computeSize(children[i], proposal(axis, 0.0, cross)), axis);
        double maximum = mainOf(computeSize(children[i], proposal(axis, infinity, cross)), axis);
        flexibility[i] = maximum - minimum[i];
        priority[i] = priorityOf(children[i]);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (priority[a] != priority[b]) return priority[a] > priority[b];
        if (flexibility[a] != flexibility[b]) return flexibility[a] < flexibility[b];
        // Among equals (spacers beside a view of a least length) the one that cannot
        // shrink to a share goes first, so the others share what it leaves equally.
        return minimum[a] > minimum[b];
    });
    double remaining = *main - spacing * static_cast<double>(n - 1);
    for (std::size_t k = 0; k < n;) {
        std::size_t end = k;
        while (end < n && priority[order[end]] == priority[order[k]]) ++end;
        double reserved = 0;  // what lower priorities need at least
        for (std::size_t j = end; j < n; ++j) reserved += minimum[order[j]];
        double available = remaining - reserved;
        // What the equals still to come need at least: an earlier child's share leaves
        // it to them, so a stack whose children's least sizes fit is never larger than
        // its proposal (spacers sharing a page with a chart of a least height).
        double later = 0;
        for (std::size_t j = k; j < end; ++j) later += minimum[order[j]];
        for (std::size_t j = k; j < end; ++j) {
            std::size_t i = order[j];
            later -= minimum[i];
            double share = std::min(available / static_cast<double>(end - j), available - later);
            double offer = std::max(0.0, share);
            sizes[i] = computeSize(children[i], proposal(axis, offer, cross));
            available -= mainOf(sizes[i], axis);
            remaining -= mainOf(sizes[i], axis);
        }
        k = end;
    }
    return sizes;
}

double spacingOf(const nodes::Stack& stack) {
    return stack.spacing.value_or(defaultSpacing);
}

Size stackSize(ResolvedNode& node, const nodes::Stack& stack, ProposedSize p) {
    if (stack.kind == nodes::Stack::Kind::depth) {
        Size result;
        for (auto& child : node.children) {
            Size s = computeSize(child, p);
            result.width = std::max(result.width, s.width);
            result.height = std::max(result.height, s.height);
        }
        return result;
    }
    Axis axis = stack.kind == nodes::Stack::Kind::horizontal ? Axis::horizontal : Axis::vertical;
    double spacing = spacingOf(stack);
    auto sizes = stackSizes(node, axis, p, spacing);
    double main = 0, cross = 0;
    for (const auto& s : sizes) {
        main += mainOf(s, axis);
        cross = std::max(cross, crossOf(s, axis));
    }
    if (!sizes.empty()) main += spacing * static_cast<double>(sizes.size() - 1);
    return size(axis, main, cross);
}

void placeStack(ResolvedNode& node, const nodes::Stack& stack, const Rect& rect) {
    if (stack.kind == nodes::Stack::Kind::depth) {
        for (auto& child : node.children)
            place(child, aligned(computeSize(child, ProposedSize::of(rect.size)), rect, stack.alignment));
        return;
    }
    Axis axis = stack.kind == nodes::Stack::Kind::horizontal ? Axis::horizontal : Axis::vertical;
    double spacing = spacingOf(stack);
    auto sizes = stackSizes(node, axis, ProposedSize::of(rect.size), spacing);
    double position = axis == Axis::horizontal ? rect.minX() : rect.minY();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Size s = sizes[i];
        Rect slot = axis == Axis::horizontal ? Rect(position, rect.minY(), s.width, rect.height())
                                             : Rect(rect.minX(), position, rect.width(), s.height);
        place(node.children[i], aligned(s, slot, stack.alignment));
        position += mainOf(s, axis) + spacing;
    }
}

// The frame modifier's own size (flexible: the child's size clamped, growing to the
// proposal where a bound allows; fixed: its lengths).
ProposedSize frameProposal(const nodes::Frame& f, ProposedSize p) {
    if (!f.flexible) return {f.width ? f.width : p.width, f.height ? f.height : p.height};
    auto axis = [](std::optional<double> proposed, std::optional<double> min, std::optional<double> ideal,
                   std::optional<double> max) -> std::optional<double> {
        if (!proposed) return ideal;
        double value = *proposed;
        if (max) value = std::min(value, *max);
        if (min) value = std::max(value, *min);
        return value;
    };
    return {axis(p.width, f.minWidth, f.idealWidth, f.maxWidth),
            axis(p.height, f.minHeight, f.idealHeight, f.maxHeight)};
}

Size frameSize(const nodes::Frame& f, ProposedSize p, Size child) {
    if (!f.flexible) return {f.width.value_or(child.width), f.height.value_or(child.height)};
    auto axis = [](std::optional<double> proposed, double childLength, std::optional<double> min,
                   std::optional<double> ideal, std::optional<double> max) {
        double result = childLength;
        if (!proposed && ideal) result = *ideal;
        if (min) result = std::max(*min, proposed ? std::min(result, *proposed) : result);
        if (max) result = std::min(*max, proposed ? std::max(result, *proposed) : result);
        if (min) result = std::max(result, *min);
        return result;
    };
    return {axis(p.width, child.width, f.minWidth, f.idealWidth, f.maxWidth),
            axis(p.height, child.height, f.minHeight, f.idealHeight, f.maxHeight)};
}

ProposedSize inset(ProposedSize p, const EdgeInsets& e) {
    auto shrink = [](std::optional<double> v, double by) -> std::optional<double> {
        if (!v) return v;
        return std::max(0.0, *v - by);
    };
    return {shrink(p.width, e.leading + e.trailing), shrink(p.height, e.top + e.bottom)};
}

Size leafSize(ProposedSize p) {
    // Shapes, colours and gradients take what they are offered (10 when nothing is).
    return p.replacingUnspecified(10);
}

Size imageSize(ResolvedNode& node, const nodes::ImageLeaf& image, ProposedSize p) {
    Size natural{0, 0};
    if (image.source == nodes::ImageLeaf::Source::symbol) {
        double side = node.env->font().pointSize() * 1.2;
        natural = {side, side};
    } else if (image.bitmap) {
        natural = {image.bitmap->width(), image.bitmap->height()};
    } else if (auto named = platform::Image::named(image.name, node.env->bundle)) {
        natural = {named->width(), named->height()};
    }
    if (!image.resizable) return natural;
    return {p.width.value_or(natural.width), p.height.value_or(natural.height)};
}

ResolvedNode* chosenAlternative(ResolvedNode& node, const nodes::ViewThatFits& fits, ProposedSize p) {
    if (node.children.empty()) return nullptr;
    for (auto& child : node.children) {
        ProposedSize ideal{fits.horizontal ? std::nullopt : p.width, fits.vertical ? std::nullopt : p.height};
        Size s = computeSize(child, ideal);
        bool fitsWidth = !fits.horizontal || !p.width || s.width <= *p.width + 0.5;
        bool fitsHeight = !fits.vertical || !p.height || s.height <= *p.height + 0.5;
        if (fitsWidth && fitsHeight) return &child;
    }
    return &node.children.back();
}

Size computeSize(ResolvedNode& node, ProposedSize p) {
    for (const auto& [asked, answered] : node.answers)
        if (asked == p) return answered;
    Size result = std::visit(
        [&](const auto& d) -> Size {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, nodes::Stack>) {
                return stackSize(node, d, p);
            } else if constexpr (std::is_same_v<T, nodes::TextLeaf>) {
                return text_setting::fit(node, p);
            } else if constexpr (std::is_same_v<T, nodes::ImageLeaf>) {
                return imageSize(node, d, p);
            } else if constexpr (std::is_same_v<T, nodes::ShapeLeaf> || std::is_same_v<T, nodes::PaintLeaf> ||
                                 std::is_same_v<T, nodes::AccessoryBackgroundLeaf> ||
                                 std::is_same_v<T, nodes::GeometryReader>) {
                return leafSize(p);
            } else if constexpr (std::is_same_v<T, nodes::SpacerLeaf>) {
                double minimum = d.minLength.value_or(defaultSpacerLength);
                if (!node.stackAxis)
                    return {std::max(minimum, p.width.value_or(minimum)),
                            std::max(minimum, p.height.value_or(minimum))};
                auto main = mainOf(p, *node.stackAxis);
                return size(*node.stackAxis, std::max(minimum, main.value_or(minimum)), 0);
            } else if constexpr (std::is_same_v<T, nodes::EmptyLeaf>) {
                return {0, 0};
            } else if constexpr (std::is_same_v<T, nodes::ProgressLeaf>) {
                if (d.style == nodes::ProgressLeaf::Style::circular) {
                    Size s = p.replacingUnspecified(20);
                    double side = std::min(s.width, s.height);
                    if (!std::isfinite(side)) side = 20;
                    return {side, side};
                }
                if (!node.children.empty()) {
                    // The label above the bar, with the bar's height and a gap below it.
                    ProposedSize labelProposal{p.width, p.height ? std::optional<double>(std::max(
                                                                       0.0, *p.height - labelledBarExtra))
                                                                 : std::nullopt};
                    Size label = computeSize(node.children[0], labelProposal);
                    double width = p.width.value_or(label.width);
                    if (!std::isfinite(width)) width = label.width;
                    return {width, label.height + labelledBarExtra};
                }
                double width = p.width.value_or(100);
                return {std::isfinite(width) ? width : 100, 4};
            } else if constexpr (std::is_same_v<T, nodes::GaugeLeaf>) {
                if (d.style == nodes::GaugeLeaf::Style::linearCapacity ||
                    d.style == nodes::GaugeLeaf::Style::accessoryLinear) {
                    double width = p.width.value_or(100);
                    return {std::isfinite(width) ? width : 100, 6};
                }
                Size s = p.replacingUnspecified(58);
                double side = std::min({s.width, s.height, 58.0});
                return {side, side};
            } else if constexpr (std::is_same_v<T, nodes::ViewThatFits>) {
                ResolvedNode* chosen = chosenAlternative(node, d, p);
                return chosen ? computeSize(*chosen, p) : Size{0, 0};
            } else if constexpr (std::is_same_v<T, nodes::Padding>) {
                if (node.children.empty()) return {0, 0};
                Size child = computeSize(node.children[0], inset(p, d.insets));
                return {std::max(0.0, child.width + d.insets.leading + d.insets.trailing),
                        std::max(0.0, child.height + d.insets.top + d.insets.bottom)};
            } else if constexpr (std::is_same_v<T, nodes::Frame>) {
                Size child = node.children.empty() ? Size{0, 0} : computeSize(node.children[0], frameProposal(d, p));
                return frameSize(d, p, child);
            } else if constexpr (std::is_same_v<T, nodes::AspectRatio>) {
                if (node.children.empty()) return {0, 0};
                double ratio = d.ratio.value_or(0);
                if (!(ratio > 0)) {
                    Size ideal = computeSize(node.children[0], ProposedSize::unspecified());
                    ratio = ideal.height > 0 ? ideal.width / ideal.height : 1;
                }
                if (!p.width && !p.height) return computeSize(node.children[0], p);
                double w = p.width.value_or(infinity), h = p.height.value_or(infinity);
                Size box = d.mode == ContentMode::fit ? (w / ratio <= h ? Size{w, w / ratio} : Size{h * ratio, h})
                                                      : (w / ratio >= h ? Size{w, w / ratio} : Size{h * ratio, h});
                if (!std::isfinite(box.width) || !std::isfinite(box.height))
                    box = p.width ? Size{w, w / ratio} : Size{h * ratio, h};
                return computeSize(node.children[0], ProposedSize::of(box));
            } else if constexpr (std::is_same_v<T, nodes::FixedSize>) {
                if (node.children.empty()) return {0, 0};
                return computeSize(node.children[0],
                                   {d.horizontal ? std::nullopt : p.width, d.vertical ? std::nullopt : p.height});
            } else if constexpr (std::is_same_v<T, nodes::Position>) {
                Size child = node.children.empty() ? Size{0, 0} : computeSize(node.children[0], p);
                return {p.width.value_or(child.width), p.height.value_or(child.height)};
            } else {
                // Every other modifier (and a component) is as large as what it wraps.
                if (node.children.empty()) return {0, 0};
                return computeSize(node.children[0], p);
            }
        },
        node.data);
    if (node.answers.size() < 24) node.answers.emplace_back(p, result);
    return result;
}

void place(ResolvedNode& node, Rect rect) {
    node.frame = rect;
    ProposedSize p = ProposedSize::of(rect.size);
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, nodes::Stack>) {
                placeStack(node, d, rect);
            } else if constexpr (std::is_same_v<T, nodes::TextLeaf>) {
                text_setting::fit(node, p);
            } else if constexpr (std::is_same_v<T, nodes::GeometryReader>) {
                node.children.clear();
                if (d.content) node.children.push_back(resolveSubtree(d.content(rect.size), node));
                for (auto& child : node.children) {
                    relinkParents(child);
                    child.parent = &node;
                }
                for (auto& child : node.children) place(child, Rect(rect.origin, computeSize(child, p)));
            } else if constexpr (std::is_same_v<T, nodes::GaugeLeaf>) {
                // The labels sit in the middle of the gauge; the open ring's label in its gap.
                using S = nodes::GaugeLeaf::Style;
                for (std::size_t i = 0; i < node.children.size(); ++i) {
                    auto& child = node.children[i];
                    bool inGap = d.hasLabel && i + 1 == node.children.size() && d.style == S::accessoryCircular;
                    if (!inGap) {
                        place(child, aligned(computeSize(child, p), rect, Alignment::center));
                        continue;
                    }
                    double side = std::min(rect.width(), rect.height());
                    Size gap = computeSize(child, ProposedSize::of({side * 0.42, side * 0.3}));
                    place(child, aligned(gap, rect, Alignment::bottom));
                }
            } else if constexpr (std::is_same_v<T, nodes::ProgressLeaf>) {
                if (node.children.empty()) return;
                Size label = computeSize(node.children[0],
                                         ProposedSize::of({rect.width(), std::max(0.0, rect.height() - labelledBarExtra)}));
                place(node.children[0], aligned(label, rect, Alignment::topLeading));
            } else if constexpr (std::is_same_v<T, nodes::ViewThatFits>) {
                ResolvedNode* chosen = chosenAlternative(node, d, p);
                for (auto& child : node.children) {
                    child.hidden = &child != chosen;
                    if (&child == chosen) place(child, rect);
                }
            } else if constexpr (std::is_same_v<T, nodes::Padding>) {
                if (node.children.empty()) return;
                Rect inner(rect.minX() + d.insets.leading, rect.minY() + d.insets.top,
                           std::max(0.0, rect.width() - d.insets.leading - d.insets.trailing),
                           std::max(0.0, rect.height() - d.insets.top - d.insets.bottom));
                place(node.children[0],
                      Rect(inner.origin, computeSize(node.children[0], ProposedSize::of(inner.size))));
            } else if constexpr (std::is_same_v<T, nodes::Frame>) {
                if (node.children.empty()) return;
                Size child = computeSize(node.children[0], frameProposal(d, p));
                place(node.children[0], aligned(child, rect, d.alignment));
            } else if constexpr (std::is_same_v<T, nodes::Decoration>) {
                if (node.children.empty()) return;
                place(node.children[0], rect);
                for (std::size_t i = 1; i < node.children.size(); ++i)
                    place(node.children[i], aligned(computeSize(node.children[i], p), rect, d.alignment));
            } else if constexpr (std::is_same_v<T, nodes::ContainerBackground>) {
                if (node.children.empty()) return;
                place(node.children[0], rect);
                // The background is placed over the whole canvas once the tree is laid out.
            } else if constexpr (std::is_same_v<T, nodes::Position>) {
                if (node.children.empty()) return;
                Size child = computeSize(node.children[0], p);
                place(node.children[0], Rect(rect.minX() + d.x - child.width / 2, rect.minY() + d.y - child.height / 2,
                                             child.width, child.height));
            } else if constexpr (std::is_same_v<T, nodes::FixedSize>) {
                if (node.children.empty()) return;
                Size child = computeSize(node.children[0],
                                         {d.horizontal ? std::nullopt : p.width, d.vertical ? std::nullopt : p.height});
                place(node.children[0], aligned(child, rect, Alignment::center));
            } else if constexpr (std::is_same_v<T, nodes::AspectRatio>) {
                if (node.children.empty()) return;
                place(node.children[0], aligned(computeSize(node, p), rect, Alignment::center));
            } else {
                for (std::size_t i = 0; i < node.children.size(); ++i)
                    place(node.children[i], i == 0 ? rect : Rect(rect.origin, computeSize(node.children[i], p)));
            }
        },
        node.data);
}

void placeContainerBackgrounds(ResolvedNode& node, const Rect& canvas) {
    if (std::holds_alternative<nodes::ContainerBackground>(node.data) && node.children.size() > 1)
        for (std::size_t i = 1; i < node.children.size(); ++i) {
            computeSize(node.children[i], ProposedSize::of(canvas.size));
            place(node.children[i], canvas);
        }
    for (auto& child : node.children) placeContainerBackgrounds(child, canvas);
}

}  // namespace

Size sizeThatFits(ResolvedNode& node, ProposedSize proposal) {
    TextMeasurementScope measurements;
    return computeSize(node, proposal);
}

void layout(ResolvedNode& root, Size canvas) {
    // A text is measured at one proposal again and again (a stack asks its least and
    // largest sizes, placing sets it once more, a geometry reader's content is
    // resolved anew): the pass measures each text once per proposal.
    TextMeasurementScope measurements;
    Rect bounds(0, 0, canvas.width, canvas.height);
    Size size = computeSize(root, ProposedSize::of(canvas));
    place(root, aligned(size, bounds, Alignment::center));
    placeContainerBackgrounds(root, bounds);
}

}  // namespace platform
