#pragma once
// The declarative view tree: a view is an immutable value naming one node (a
// stack, a text, an image, a spacer, a shape, …) with string attributes and child
// views. A modifier is a wrapper node whose single child is the view it modifies,
// so a layout pass and tests can walk the tree. Values share their nodes and are
// safe to copy and read from any thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ViewNode;

class View {
public:
    using Attributes = std::map<std::string, std::string>;

    // The empty view: a node of type "EmptyView" with nothing in it.
    View();
    static View make(std::string type, Attributes attributes = {}, std::vector<View> children = {});

    const ViewNode& node() const { return *node_; }
    const std::string& type() const;
    const Attributes& attributes() const;
    std::optional<std::string> attribute(const std::string& name) const;
    const std::vector<View>& children() const;

    // This view wrapped in a modifier node: `type` with `attributes`, this view its only child.
    View modified(std::string type, Attributes attributes = {}) const;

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
};

}  // namespace platform
