#pragma once
// The state of the watch's focus tag list: the user's tags as the phone sent them
// (followed for as long as the model lives) and the three presentation values the
// hosting view turns into sheets. Main thread only: the store publishes there.
#include <optional>
#include <string>
#include <vector>

#include "watch/store/ChangeSubject.hpp"
#include "watch/store/WatchFocusTag.hpp"

namespace dorvane {

class FocusTagListViewModel {
public:
    // Reads the tags and follows the focus module's changes.
    FocusTagListViewModel();

    // The tags not marked as default, in order: the only ones the list shows.
    std::vector<WatchFocusTag> customTags() const;

    bool presentTagPicker = false;
    std::optional<std::string> presentTimerPickerWithTagID;
    std::vector<WatchFocusTag> tags;
    bool startFocus = false;

private:
    std::vector<ChangeSubject::Token> disposeBag_;
};

}  // namespace dorvane
