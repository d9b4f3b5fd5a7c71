#pragma once
// Helpers of the view-layer tests: an environment at the reference date, and
// resolving plus laying out in one step.
#include <cstdint>

#include "platform/ui/Builder.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/TextSetting.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "support/TestSupport.hpp"

namespace uitest {

inline platform::EnvironmentValues environment() {
    platform::EnvironmentValues env;
    env.now = testsupport::referenceDate();
    return env;
}

inline platform::ResolvedNode laidOut(const platform::View& view, platform::Size canvas,
                                      const platform::EnvironmentValues& env = environment()) {
    auto tree = platform::resolve(view, env);
    platform::layout(tree, canvas);
    return tree;
}

inline const platform::ResolvedNode& one(const platform::ResolvedNode& tree, const std::string& identifier) {
    const auto* node = platform::query::findOne(tree, platform::query::identifier(identifier));
    if (!node) throw std::runtime_error("no node " + identifier);
    return *node;
}

// A box of fixed size, named for queries.
inline platform::View box(const std::string& name, double width, double height) {
    return platform::ui::Rectangle().frame(width, height).identifier(name);
}

}  // namespace uitest
