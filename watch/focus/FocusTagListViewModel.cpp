#include "watch/focus/FocusTagListViewModel.hpp"

#include "watch/store/WatchDatabase.hpp"

namespace dorvane {

FocusTagListViewModel::FocusTagListViewModel() : tags(WatchDatabase::shared().focusTags()) {
    // The subscription ends with the model (its token is released), so `this` is safe.
    disposeBag_.push_back(WatchDatabase::shared().focus().moduleDataDidChange().sink([this] {
        objectWillChange.send();
        tags = WatchDatabase::shared().focusTags();
    }));
}

std::vector<WatchFocusTag> FocusTagListViewModel::customTags() const {
    std::vector<WatchFocusTag> custom;
    for (const auto& tag : tags)
        if (!tag.isDefault) custom.push_back(tag);
    return custom;
}

}  // namespace dorvane
