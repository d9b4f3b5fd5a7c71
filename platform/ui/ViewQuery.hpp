#pragma once
// Finding things in a resolved (and usually laid-out) tree, for tests and tools:
// nodes by test identifier, component, kind, shown text or link, in document
// order, and what a node shows: its text at the environment's now, its link, its
// effective font and colour, its frame. Alternatives a ViewThatFits left out are
// not found. Also the stable JSON dump of the laid-out tree.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/ResolvedTree.hpp"

namespace platform::query {

using Predicate = std::function<bool(const ResolvedNode&)>;

Predicate identifier(std::string identifier);
Predicate component(std::string name);
Predicate kind(std::string kind);
// A text node showing exactly this, or containing it.
Predicate text(std::string shown);
Predicate textContaining(std::string part);
// A link or widget-URL node whose URL is this one (compared by parsed parts:
// scheme, host, path and the query's pairs in any order).
Predicate link(std::string url);

// Every match, parents before children.
std::vector<const ResolvedNode*> findAll(const ResolvedNode& root, const Predicate& predicate);
// The one match; null when there is none. Throws std::runtime_error when there are several.
const ResolvedNode* findOne(const ResolvedNode& root, const Predicate& predicate);

// The texts of the subtree as shown at the environment's now, joined by single spaces.
std::string shownText(const ResolvedNode& node);
// The node's own link, else that of the nearest link around it.
std::optional<URL> linkURL(const ResolvedNode& node);
// Whether two URLs name the same place with the same query pairs, in any order.
bool sameURL(const URL& a, const URL& b);
// The effective font and foreground colour of the subtree's first text.
std::optional<Font> font(const ResolvedNode& node);
std::optional<Color> foregroundColor(const ResolvedNode& node);

// "#rrggbbaa".
std::string hex(const Color& color);
// The laid-out tree: kind, frame (where it is drawn, its ancestors' offsets
// included), texts (as written in "text"; as drawn in "shown", with "…" where cut,
// "truncated", the "scale" they were set at and the "face" file drawn with),
// fonts, colours, offsets, trims, links, test identifiers and components,
// children in order. Numbers are rounded to 1/100 point so the dump is stable.
nlohmann::json dump(const ResolvedNode& root);

}  // namespace platform::query
