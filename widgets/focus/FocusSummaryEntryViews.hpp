#pragma once
// The focus-summary widget's views: the entry view that picks the family's view,
// and the small (the donut alone), medium (donut and a titled list of tags) and
// extra-large (the same on the larger canvas, the donut widened for few tags)
// views. Each reads the family from the environment and draws the entry's
// displayed tags; the number of rows follows the measured list area. Values; any thread.
#include <cstddef>

#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"
#include "widgets/focus/FocusSummaryWidget.hpp"
#include "widgets/focus/FocusSummaryWidgetCell.hpp"

namespace dorvane {

struct FocusSummaryWidget::EntryView {
    FocusSummaryWidgetEntry entry;
    // Small, medium and extra large draw their view; any other family nothing.
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

struct FocusSummaryWidget::SmallEntryView {
    FocusSummaryWidgetEntry entry;
    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

struct FocusSummaryWidget::MediumEntryView {
    FocusSummaryWidgetEntry entry;

    static constexpr double rowHeight = 27;
    // 20 for one or two tags, else 15.
    static double spacing(std::size_t tagCount);
    // How many rows a list area of that height holds.
    static std::size_t rows(double listHeight);

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

struct FocusSummaryWidget::ExtraLargeEntryView {
    FocusSummaryWidgetEntry entry;

    static constexpr double rowHeight = 44;
    static constexpr double listSpacing = 24;
    // One to three tags.
    static bool fewTags(std::size_t tagCount);
    // 32 for few tags, else 24: the rows' and the title's side padding, the title's top padding.
    static double spacing(std::size_t tagCount);
    // The donut's share of the width (0.64 for few tags, else 0.5); the list takes the rest.
    static double donutShare(std::size_t tagCount);
    static FocusSummaryWidgetCell::Size cellSize(std::size_t tagCount);
    static std::size_t rows(double listHeight);

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }
};

}  // namespace dorvane
