#include "watch/focus/FocusNavigation.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

View focusPush(const View& view, platform::Binding<bool> isActive, std::function<View()> destination) {
    // A pushed screen is presented over the one that pushed it, as the host shows
    // presentations; going back (its dismiss action) lowers the flag.
    return ui::sheet(view, std::move(isActive), std::move(destination));
}

View observing(const View& view, ChangeSubject& subject, std::shared_ptr<void> keep) {
    ChangeSubject* source = &subject;
    return ui::onReceive(
        view,
        [source, keep](std::function<void()> deliver) -> std::shared_ptr<void> {
            struct Kept {
                std::shared_ptr<void> owner;
                ChangeSubject::Token token;
            };
            auto kept = std::make_shared<Kept>();
            kept->owner = keep;
            kept->token = source->sink(std::move(deliver));
            return kept;
        },
        nullptr);
}

platform::Binding<bool> modelFlag(const std::shared_ptr<FocusTagListViewModel>& model,
                                  bool FocusTagListViewModel::*field) {
    return platform::Binding<bool>([model, field] { return (*model).*field; },
                                   [model, field](const bool& value) { model->set(field, value); });
}

platform::Binding<std::optional<std::string>> timerPickerItem(const std::shared_ptr<FocusTagListViewModel>& model) {
    return platform::Binding<std::optional<std::string>>(
        [model] { return model->presentTimerPickerWithTagID; },
        [model](const std::optional<std::string>& value) {
            model->set(&FocusTagListViewModel::presentTimerPickerWithTagID, value);
        });
}

void closeFocusNavigation(FocusContext& context, FocusTagListViewModel& model) {
    if (!context.dismissFocusNavigation()) return;
    model.set(&FocusTagListViewModel::startFocus, false);
    model.set(&FocusTagListViewModel::presentTimerPickerWithTagID, std::optional<std::string>());
    model.set(&FocusTagListViewModel::presentTagPicker, false);
    context.setDismissFocusNavigation(false);
}

}  // namespace dorvane

namespace dorvane {
platform::View templateImage(const std::string& name) {
    platform::nodes::ImageLeaf leaf{platform::nodes::ImageLeaf::Source::asset, name, std::nullopt};
    leaf.templateRendering = true;
    return platform::View::build("Image", leaf);
}
}  // namespace dorvane
