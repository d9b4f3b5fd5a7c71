#pragma once
// How a resolved text node becomes an attributed string and what it measures in a
// proposal: the layout pass and the renderer share it, so that what is measured is
// what is drawn. Internal to the view layer.
#include "platform/graphics/AttributedString.hpp"
#include "platform/graphics/TextFrame.hpp"
#include "platform/ui/ResolvedTree.hpp"

namespace platform::text_setting {

// The node's text as shown at its environment's now, fonts scaled by `scale`.
// `forMeasure` writes each digit of a live text as "0", so a timer keeps its width.
AttributedString attributed(const ResolvedNode& node, double scale, bool forMeasure);
// The effective font and colour of the node's first run.
Font effectiveFont(const ResolvedNode& node);
Color effectiveColor(const ResolvedNode& node);
// Resolves a paint's colour under the node's environment (gradients give their first stop).
Color colorOf(const Paint& paint, const EnvironmentValues& env);

// How a laid-out text node is drawn into its frame (the renderer's options).
TextFrameOptions drawOptions(const ResolvedNode& node);

// Finds the setting (scale down to the minimum factor, then the lines that fit)
// for a proposal, records it in the node and returns the size the text takes.
Size fit(ResolvedNode& node, ProposedSize proposal);

}  // namespace platform::text_setting
