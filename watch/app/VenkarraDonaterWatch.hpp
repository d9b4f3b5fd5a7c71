#pragma once
// Tells the system what the user just did on the watch, so that it can suggest it
// again: starting a focus with a tag, and looking at one screen-time figure over a
// week. Neither waits for the system nor reports anything. Main thread.
#include "watch/screentime/ScreenTimeProperty.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

class VenkarraDonaterWatch {
public:
    // A start-to-focus interaction identified by the tag's id; the default tag adds no tag to the intent.
    static void donateStartToFocus(const WatchFocusTag& tag);
    // A screen-time-of-days configuration whose one chart item is the figure's week form.
    static void donateScreenTimeOfDays(ScreenTimeProperty property);
};

}  // namespace dorvane
