#pragma once
// The state of the watch's focus tag list: the user's tags as the phone sent them
// (followed for as long as the model lives) and the three presentation values the
// hosting view turns into sheets. Main thread only: the store publishes there.
#include <optional>
#include <string>
#include <utility>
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

    // Announced before the tags change and before a view writes a presentation
    // value through `set`; direct writes of the fields announce nothing.
    ChangeSubject objectWillChange;
    template <typename T>
    void set(T FocusTagListViewModel::*field, T value) {
        if (this->*field == value) return;
        objectWillChange.send();
        this->*field = std::move(value);
    }

    bool presentTagPicker = false;
    std::optional<std::string> presentTimerPickerWithTagID;
    std::vector<WatchFocusTag> tags;
    bool startFocus = false;

private:
    std::vector<ChangeSubject::Token> disposeBag_;
};

}  // namespace dorvane
