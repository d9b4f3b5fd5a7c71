// The sheets of the focus navigation, shared by the focus page and the tag list
// that host them.
#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/focus/FocusNavigation.hpp"
#include "watch/focus/FocusProgressView.hpp"
#include "watch/focus/FocusTagPickerView.hpp"
#include "watch/focus/FocusTimerPickerView.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::View;

namespace {

// A sheet's content: a navigation stack with an inline title.
View sheetStack(const View& content) {
    return ui::navigationBarTitleDisplayMode(ui::NavigationStack(content),
                                             platform::interactions::TitleDisplayMode::inlineTitle);
}

View withCancel(const View& content, std::function<void()> cancel) {
    View button = ui::buttonStyle(ui::Button(ui::Image("navigation.cancel").offset(0, 5), std::move(cancel)), "plain")
                      .identifier("navigation.cancel");
    return ui::toolbar(content, platform::interactions::ToolbarPlacement::topBarLeading, {button});
}

}  // namespace

View hostingFocusSheets(const View& view, const FocusNavigation& navigation, bool cancelButtons) {
    auto context = navigation.context;
    auto model = navigation.viewModel;
    auto routing = navigation.routing;
    View hosted = ui::sheet(view, modelFlag(model, &FocusTagListViewModel::startFocus),
                            [context] { return sheetStack(FocusProgressView{context}.view()); });
    hosted =
        ui::sheet(hosted, modelFlag(model, &FocusTagListViewModel::presentTagPicker), [context, model, cancelButtons] {
            View picker = FocusTagPickerView{context, model}.view();
            if (cancelButtons)
                picker = withCancel(picker, [model] { model->set(&FocusTagListViewModel::presentTagPicker, false); });
            return sheetStack(picker);
        });
    hosted = ui::sheet(hosted, timerPickerItem(model), [context, model, cancelButtons](const std::string& tagID) {
        View picker = FocusTimerPickerView{context, tagID, context->focusType, true, false}.view();
        if (cancelButtons)
            picker = withCancel(picker, [model] {
                model->set(&FocusTagListViewModel::presentTimerPickerWithTagID, std::optional<std::string>());
            });
        return sheetStack(picker);
    });
    auto close = [context, model] { closeFocusNavigation(*context, *model); };
    hosted = ui::onChange(hosted, context->dismissFocusNavigation() ? "raised" : "lowered", close);
    hosted = ui::onAppear(hosted, [close, routing] {
        close();
        if (routing.tagIdWaitingToStart && routing.startWaitingFocus)
            if (auto waiting = routing.tagIdWaitingToStart()) routing.startWaitingFocus(*waiting);
    });
    hosted = observing(hosted, model->objectWillChange, model);
    return observing(hosted, context->objectWillChange, context);
}

}  // namespace dorvane
