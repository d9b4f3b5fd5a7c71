#pragma once
// The summary shown when a focus session ended with a kept record: the tag, the
// focused time, the clock times and whether the goal was reached. Its one way out
// (and the application resigning active while it shows) closes the whole focus
// navigation. Main thread (a view).
#include <memory>

#include "platform/ui/Interaction.hpp"
#include "watch/focus/FocusContext.hpp"
#include "watch/store/WatchFocus.hpp"

namespace dorvane {

struct FocusCompletionView {
    std::shared_ptr<FocusContext> focusContext;
    WatchFocus focus;

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;

    // Not focusing any more, and the focus navigation closes.
    static void close(FocusContext& context);

    struct Header {
        std::shared_ptr<FocusContext> focusContext;
        WatchFocus focus;
        platform::View body(const platform::EnvironmentValues& env) const;
        platform::View view() const;
    };
};

}  // namespace dorvane
