#pragma once
// The fixture suite of the focus-summary pictures and node tests: seven tags with
// emoji and colours, the period's records with 0, 1, 3, 4 or 7 of them, and the
// renderings the system draws (light, dark, StandBy, accented, redacted).
#include <filesystem>
#include <string>
#include <vector>

#include "FocusSummaryTestSupport.hpp"
#include "FocusViewSupport.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/ui/ViewQuery.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"
#include "shared/WidgetTag.hpp"
#include "widgets/focus/FocusSummaryWidget.hpp"

namespace focussummarytest {

struct FixtureTag {
    const char* id;
    const char* name;
    const char* emoji;
    const char* colorHex;
    double seconds;
};

// Largest first; the shares of the first four differ, the last three are small.
inline const std::vector<FixtureTag>& fixtureTags() {
    static const std::vector<FixtureTag> tags = {
        {"work", "Work", "💼", "#FF7E35", 9000},
        {"reading", "Reading", "📚", "#3CE0C5", 5400},
        {"exercise", "Exercise", "🏃", "#659EF0", 3600},
        {"study", "Study", nullptr, "#A77BF3", 1800},
        {"meditation", "Meditation", "🧘", "#F25C7A", 900},
        {"writing", "Writing", "✍️", "#7BC86C", 300},
        {"music", "Music", "🎵", "#FBB569", 45},
    };
    return tags;
}

// Publishes the intent tag list (for the icons) and this week's record with the
// first `count` fixture tags, split over two days.
inline void storeWeekWithTags(std::size_t count) {
    std::vector<dorvane::WidgetTag> tags;
    std::vector<TagTime> first, second;
    for (std::size_t i = 0; i < fixtureTags().size(); ++i) {
        const auto& tag = fixtureTags()[i];
        tags.emplace_back(tag.id, tag.name, tag.emoji ? std::optional<std::string>(tag.emoji) : std::nullopt,
                          std::nullopt, dorvane::FocusType::addTime(), false);
        if (i >= count) continue;
        first.push_back({tag.id, tag.name, tag.seconds * 2 / 3, tag.colorHex});
        second.push_back({tag.id, tag.name, tag.seconds / 3, tag.colorHex});
    }
    dorvane::IntentDatabase::setTags(tags);
    platform::Date now = platform::Date::now();
    dorvane::AppGroupKeys::focusTimeThisWeek().set({day(now - 86400, first), day(now, second)});
}

// The renderings and the requests that draw them are the focus widgets' own.
using focustest::Look;
using focustest::lookName;
using focustest::request;

// The widget's drawing of this week's entry (as the configuration draws it) in a
// family and look, on iOS 18.
inline platform::RenderedWidget render(platform::WidgetFamily family, Look look,
                                       dorvane::RicherDateRange range = dorvane::RicherDateRange::thisWeek,
                                       dorvane::WidgetTheme theme = dorvane::WidgetTheme::unknown, double scale = 2) {
    dorvane::FocusSummaryWidgetEntry entry(platform::Date::now(), configuration(range, theme));
    platform::EnvironmentValues env = platform::EnvironmentValues::current();
    env.widgetFamily = family;
    return platform::renderWidget(dorvane::FocusSummaryWidget::content(entry), request(family, look, scale), env);
}

inline std::string familyName(platform::WidgetFamily family) {
    switch (family) {
        case platform::WidgetFamily::systemSmall:
            return "small";
        case platform::WidgetFamily::systemMedium:
            return "medium";
        default:
            return "extraLarge";
    }
}

}  // namespace focussummarytest

namespace focussummarytest {

// Resolved and laid out as the system draws it (no pixels), for node tests.
inline platform::ResolvedNode laidOut(const platform::View& view, platform::WidgetFamily family, Look look,
                                      std::optional<platform::Size> canvas = std::nullopt) {
    platform::EnvironmentValues base = platform::EnvironmentValues::current();
    base.widgetFamily = family;
    auto env = platform::widgetEnvironment(request(family, look), base);
    auto tree = platform::resolve(view, env);
    platform::layout(tree, canvas.value_or(platform::widgetCanvasSize(family)));
    return tree;
}

inline platform::ResolvedNode laidOutWeek(platform::WidgetFamily family, Look look = Look::light) {
    dorvane::FocusSummaryWidgetEntry entry(platform::Date::now(), configuration(dorvane::RicherDateRange::thisWeek));
    return laidOut(dorvane::FocusSummaryWidget::content(entry), family, look);
}

inline std::vector<const platform::ResolvedNode*> withIdentifierPrefix(const platform::ResolvedNode& tree,
                                                                       const std::string& prefix) {
    return platform::query::findAll(tree, [prefix](const platform::ResolvedNode& node) {
        const auto* id = std::get_if<platform::nodes::Identifier>(&node.data);
        return id && id->identifier.rfind(prefix, 0) == 0;
    });
}

inline const platform::ResolvedNode& only(const platform::ResolvedNode& tree, const std::string& identifier) {
    const auto* node = platform::query::findOne(tree, platform::query::identifier(identifier));
    if (!node) throw std::runtime_error("no node " + identifier);
    return *node;
}

}  // namespace focussummarytest
