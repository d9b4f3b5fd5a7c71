#pragma once
// The three passes over a view tree, and the tree they work on:
//   resolve(view, env)      expands components and environment overrides into a
//                           ResolvedNode tree that still holds timer texts, links
//                           and test identifiers, each node with its environment;
//   layout(root, canvas)    gives every node its frame, the platform's way (a
//                           parent proposes a size, the child answers with its own);
//   render(root, options)   draws the laid-out tree to an image (Renderer.hpp).
// Most tests stop after resolve or layout. A tree belongs to one thread at a time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// The group a node is drawn in under accented rendering. An accented-desaturated image
// takes the accent colour by its luminance, so what it draws inside its outline still shows.
enum class RenderGroup { standard, accent, accentDesaturated, fullColor };

struct ResolvedNode;

// Everything a resolved node holds but its parent link.
struct ResolvedNodeFields {
    std::string kind;  // the view's node type ("VStack", "Text", "padding", "Component", …)
    NodeData data;
    std::vector<ResolvedNode> children;
    std::shared_ptr<const EnvironmentValues> env;

    RenderGroup group = RenderGroup::standard;
    bool privacySensitive = false;  // inside a privacy-sensitive subtree
    std::optional<Axis> stackAxis;  // the enclosing stack's axis, for spacers
    bool hidden = false;            // an alternative ViewThatFits did not take

    // Set by layout: the frame in the canvas's coordinates, and how a text was set.
    Rect frame;
    struct TextSetting {
        double scale = 1;
        int maximumLines = 0;
        double wrapWidth = 0;
    } textSetting;

    // Sizes already answered for proposals (layout's memo).
    std::vector<std::pair<ProposedSize, Size>> answers;
};

// A node of the resolved tree. Copies and moves keep the children's parent links
// pointing at the node that holds them.
struct ResolvedNode : ResolvedNodeFields {
    const ResolvedNode* parent = nullptr;

    ResolvedNode() = default;
    ResolvedNode(const ResolvedNode& other) : ResolvedNodeFields(other) { adopt(); }
    ResolvedNode(ResolvedNode&& other) noexcept : ResolvedNodeFields(std::move(other)) { adopt(); }
    ResolvedNode& operator=(const ResolvedNode& other) {
        ResolvedNodeFields::operator=(other);
        adopt();
        return *this;
    }
    ResolvedNode& operator=(ResolvedNode&& other) noexcept {
        ResolvedNodeFields::operator=(std::move(other));
        adopt();
        return *this;
    }

private:
    void adopt() {
        for (auto& child : children) child.parent = this;
    }
};

// REQUIRES for every pass: the tree is not used by another thread meanwhile.
ResolvedNode resolve(const View& view, const EnvironmentValues& env);
// Lays the tree out in a canvas of `canvas` points: the root is proposed the canvas
// and centred in it. Container backgrounds fill the canvas.
void layout(ResolvedNode& root, Size canvas);
// The size a node answers for a proposal (the layout pass's question), for tests.
Size sizeThatFits(ResolvedNode& node, ProposedSize proposal);

// Resolves a view made during layout (a geometry reader's content) with the
// environment, drawing group and privacy of the node it goes under.
ResolvedNode resolveSubtree(const View& view, const ResolvedNode& at);

// Points parent pointers down the tree again (after copying or moving it).
void relinkParents(ResolvedNode& root);

}  // namespace platform
