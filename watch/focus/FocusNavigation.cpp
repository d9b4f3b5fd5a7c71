#include "watch/focus/FocusNavigation.hpp"

#include "platform/ui/Navigation.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

View focusPush(const View& view, platform::Binding<bool> isActive, std::function<View()> destination) {
    // A hidden link behind the view. The pushed screen is a layer of its own in the
    // host, so it carries the stack's marker for the links it holds in turn.
    View link = ui::NavigationLink(std::move(isActive), [destination] { return ui::NavigationStack(destination()); });
    return view.background(link);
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
