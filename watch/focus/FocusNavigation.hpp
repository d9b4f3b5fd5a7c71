#pragma once
// What the focus screens share to move between each other: the focus context and
// the tag-list model handed down from the root (the router owns them), the push
// of a screen over the current one while a flag is raised, the observation of the
// two models by the views, and the bindings that write the model's presentation
// values so the views follow. Main thread (views).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"
#include "watch/focus/FocusTagListViewModel.hpp"

namespace dorvane {

// What the focus page asks of the root router: the tag id waiting to start (from a
// complication or an intent), starting it, and the switch to the screen-time page.
struct FocusRouting {
    std::function<std::optional<std::string>()> tagIdWaitingToStart;
    std::function<void(const std::string&)> startWaitingFocus;
    std::function<bool()> showScreenTimePage;
};

struct FocusNavigation {
    std::shared_ptr<FocusContext> context;
    std::shared_ptr<FocusTagListViewModel> viewModel;
    FocusRouting routing;
};

// The three sheets of the focus navigation over `view`: the running screen while
// `startFocus`, the tag picker while `presentTagPicker`, the timer picker (syncing
// the tag's mode) for `presentTimerPickerWithTagID`; with `cancelButtons` the two
// pickers get a cancel button. Also the answer to `dismissFocusNavigation` (on
// appear and on each change), the waiting tag started on appear, and the
// observation of both models.
platform::View hostingFocusSheets(const platform::View& view, const FocusNavigation& navigation, bool cancelButtons);

// `destination` shown over the view while `isActive` is true; leaving it writes false.
platform::View focusPush(const platform::View& view, platform::Binding<bool> isActive,
                         std::function<platform::View()> destination);

// The view is evaluated again after each change `subject` announces, while it is on screen.
// `keep` is held as long as the view observes (the owner of `subject`).
platform::View observing(const platform::View& view, ChangeSubject& subject, std::shared_ptr<void> keep);

// A presentation value of the model as a binding that announces its writes.
platform::Binding<bool> modelFlag(const std::shared_ptr<FocusTagListViewModel>& model,
                                  bool FocusTagListViewModel::*field);
platform::Binding<std::optional<std::string>> timerPickerItem(const std::shared_ptr<FocusTagListViewModel>& model);

// The dimming of a whole screen while the always-on display is reduced.
inline double dimmedOpacity(const platform::EnvironmentValues& env, double dimmed) {
    return env.isLuminanceReduced ? dimmed : 1;
}

// The hosting view's answer to a raised `dismissFocusNavigation`: every sheet closed
// (start, timer picker, tag picker, in this order), then the flag lowered.
void closeFocusNavigation(FocusContext& context, FocusTagListViewModel& model);

}  // namespace dorvane

namespace dorvane {
// An asset image drawn in the foreground colour.
platform::View templateImage(const std::string& name);
}  // namespace dorvane
