#include "platform/ui/View.hpp"

namespace platform {
namespace {

const std::shared_ptr<const ViewNode>& emptyNode() {
    static const auto node = std::make_shared<const ViewNode>(ViewNode{"EmptyView", {}, {}});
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
    return View(
        std::make_shared<const ViewNode>(ViewNode{std::move(type), std::move(attributes), std::move(children)}));
}

const std::string& View::type() const { return node_->type; }

const View::Attributes& View::attributes() const { return node_->attributes; }

std::optional<std::string> View::attribute(const std::string& name) const {
    auto found = node_->attributes.find(name);
    if (found == node_->attributes.end()) return std::nullopt;
    return found->second;
}

const std::vector<View>& View::children() const { return node_->children; }

View View::modified(std::string type, Attributes attributes) const {
    return make(std::move(type), std::move(attributes), {*this});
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

}  // namespace platform
