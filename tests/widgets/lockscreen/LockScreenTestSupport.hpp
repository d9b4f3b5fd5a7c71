#pragma once
// Helpers of the lock-screen widget tests: drawing a view the way the lock screen
// draws it (a family's canvas, vibrant, on a chosen system), finding texts, links
// and progress nodes in the laid-out tree, and the records a phone would have
// published for the widgets.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../WidgetTestSupport.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "shared/AppGroupKeys.hpp"
#include "shared/WidgetTag.hpp"

namespace lockscreentest {

using platform::ResolvedNode;
using platform::View;
using platform::WidgetFamily;

class LockScreenTest : public widgettest::WidgetTest {
protected:
    // The environment the lock screen draws `family` in on `version` (an iPhone).
    static platform::EnvironmentValues lockScreen(WidgetFamily family, const std::string& version = "16.1") {
        useSystem(version);
        platform::WidgetRenderRequest request;
        request.family = family;
        return platform::widgetEnvironment(request, environment(version));
    }
    // The view resolved and laid out in the family's canvas (or `canvas` when given).
    static ResolvedNode drawn(const View& view, WidgetFamily family, const std::string& version = "16.1",
                              std::optional<platform::Size> canvas = std::nullopt) {
        auto env = lockScreen(family, version);
        return laidOut(view, canvas.value_or(platform::widgetCanvasSize(family)), env);
    }
    static const ResolvedNode* find(const ResolvedNode& tree, const std::string& identifier) {
        return platform::query::findOne(tree, platform::query::identifier(identifier));
    }
    // The text the node of that identifier shows; "<none>" when it is not shown.
    static std::string shown(const ResolvedNode& tree, const std::string& identifier) {
        const auto* node = find(tree, identifier);
        return node ? platform::query::shownText(*node) : "<none>";
    }
    static std::vector<std::string> images(const ResolvedNode& tree) {
        std::vector<std::string> names;
        for (const auto* node : platform::query::findAll(tree, platform::query::kind("Image")))
            if (const auto* leaf = std::get_if<platform::nodes::ImageLeaf>(&node->data)) names.push_back(leaf->name);
        return names;
    }
    // The widget's tap link.
    static std::string widgetURL(const ResolvedNode& tree) {
        for (const auto* node : platform::query::findAll(tree, [](const ResolvedNode& n) {
                 const auto* link = std::get_if<platform::nodes::Link>(&n.data);
                 return link && link->widgetURL;
             }))
            return std::get<platform::nodes::Link>(node->data).url.absoluteString();
        return "";
    }
    static bool sameURL(const std::string& a, const std::string& b) {
        auto x = platform::URL::fromString(a), y = platform::URL::fromString(b);
        return x && y && platform::query::sameURL(*x, *y);
    }

    static dorvane::WidgetTag tag(std::string id, std::string title, std::optional<std::string> emoji,
                                  dorvane::FocusType type = dorvane::FocusType::pomodoro(1500, 300, 4, 600, true)) {
        return dorvane::WidgetTag(std::move(id), std::move(title), std::move(emoji), std::nullopt, type, false);
    }
};

}  // namespace lockscreentest
