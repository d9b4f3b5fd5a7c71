#pragma once
// The first step of setting up a focus from the start button: a wheel of the
// user's tags (the no-tag tag when there is none) and Next, which puts the chosen
// tag into the focus context and pushes the timer picker. Main thread (a view).
#include <memory>
#include <vector>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusNavigation.hpp"

namespace dorvane {

struct FocusTagPickerView {
    std::shared_ptr<FocusContext> focusContext;
    std::shared_ptr<FocusTagListViewModel> viewModel;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // The model's tags not marked as default, in order; the no-tag tag alone when none is left.
    static std::vector<WatchFocusTag> displayedTags(const FocusTagListViewModel& model);
};

}  // namespace dorvane
