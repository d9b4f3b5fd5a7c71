#pragma once
// Which tag and focus mode the next watch focus session uses, whether a session
// runs, and the signal that closes the whole focus navigation. One per process,
// held by the router. Main thread only.
#include "shared/FocusType.hpp"
#include "watch/store/ChangeSubject.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

class FocusContext {
public:
    FocusContext();

    // Back to no tag and the process default mode of this moment; not focusing.
    void reset();

    // The only published value: raised to close every focus sheet (starts raised).
    bool dismissFocusNavigation() const { return dismissFocusNavigation_; }
    void setDismissFocusNavigation(bool value);
    ChangeSubject objectWillChange;

    bool isFocusing = false;
    WatchFocusTag tag;
    FocusType focusType;

private:
    bool dismissFocusNavigation_ = true;
};

}  // namespace dorvane
