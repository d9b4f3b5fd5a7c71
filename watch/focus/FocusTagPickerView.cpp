#include "watch/focus/FocusTagPickerView.hpp"

#include "platform/ui/Builder.hpp"
#include "platform/ui/Navigation.hpp"
#include "watch/focus/FocusTimerPickerView.hpp"
#include "watch/kit/NumberPicker.hpp"
#include "watch/kit/Palette.hpp"
#include "watch/kit/SmallControls.hpp"

namespace dorvane {

namespace ui = platform::ui;
using platform::Font;
using platform::View;

std::vector<WatchFocusTag> FocusTagPickerView::displayedTags(const FocusTagListViewModel& model) {
    auto tags = model.customTags();
    if (tags.empty()) tags.push_back(WatchFocusTag::noTag());
    return tags;
}

View FocusTagPickerView::body(const platform::EnvironmentValues& env) const {
    auto context = focusContext;
    auto model = viewModel;
    auto selectedTagID = ui::State<std::string>("selectedTagID", "");
    auto pushTimerPicker = ui::State<bool>("pushTimerPicker", false);
    const auto tags = displayedTags(*model);

    // The wheel's rows are numbered; the selection is the tag id under it (none: no row).
    std::vector<std::pair<int, View>> rows;
    int selectedRow = -1;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const auto& tag = tags[i];
        if (tag.tagID == selectedTagID.get() && selectedRow < 0) selectedRow = static_cast<int>(i);
        View row = ui::HStack({ui::Verbatim(tag.title)
                                   .font(Font::systemFont(19, Font::Weight::medium))
                                   .foregroundColor(UIColor::hexE9E9E9())
                                   .view()
                                   // Its width before the spacer's share: an equal share cuts even "Reading".
                                   .layoutPriority(1),
                               ui::Spacer(), ui::Verbatim(tag.emoji.value_or("")).font(Font::systemFont(19)).view()})
                       .padding(platform::Edges::horizontal, 8)
                       .frame(std::nullopt, 28)
                       .identifier("tagPicker.row." + tag.tagID);
        rows.emplace_back(static_cast<int>(i), row);
    }
    auto selection = platform::Binding<int>([selectedRow] { return selectedRow; },
                                            [tags, selectedTagID](const int& row) {
                                                if (row >= 0 && row < static_cast<int>(tags.size()))
                                                    selectedTagID.set(tags[static_cast<std::size_t>(row)].tagID);
                                            });
    PickerBorderModifier border{0,
                                platform::Binding<int>([] { return 0; }, [](const int&) {}),
                                12,
                                platform::Color::black(),
                                platform::Color::white(),
                                ViewColor::hex3EEBCB(),
                                true};
    View wheel = border.apply(ui::WheelPicker(selection, rows), env)
                     .padding(platform::Edges::horizontal, 5)
                     .frame(std::nullopt, 68)
                     .frame({.minHeight = 0, .maxHeight = ui::inf})
                     .identifier("tagPicker.wheel");

    auto next = [context, model, selectedTagID, pushTimerPicker] {
        for (const auto& tag : displayedTags(*model)) {
            if (tag.tagID == selectedTagID.get()) {
                context->tag = tag;
                pushTimerPicker.set(true);
                return;
            }
        }
    };
    View label =
        ui::Key("Next")
            .font(Font::systemFont(17, Font::Weight::semibold, Font::Design::rounded))
            .foregroundColor(platform::Color::black())
            .view()
            .padding()
            .frame({.minWidth = 0, .maxWidth = ui::inf, .minHeight = 0, .maxHeight = ui::inf})
            .background(ui::Capsule().foregroundStyle(platform::Paint(platform::DynamicColor(ViewColor::hex3EEBCB()))));
    const std::string chosen = selectedTagID.get();
    View button = focusPush(ui::buttonStyle(ui::Button(label, next), "plain"), pushTimerPicker, [context, chosen] {
        return FocusTimerPickerView{context, chosen, std::nullopt, false, true}.view();
    });
    button = ui::supportDoubleTap(button.frame({.maxWidth = ui::inf, .maxHeight = 44}))
                 .padding(platform::Edges::horizontal, 7)
                 .identifier("tagPicker.next");

    View screen = ui::VStack({wheel, button}).opacity(dimmedOpacity(env, 0.5));
    screen = ui::onAppear(screen, [model, selectedTagID] { selectedTagID.set(displayedTags(*model).front().tagID); });
    screen = ui::navigationTitle(screen, ui::Key("Focus.StartToFocus").foregroundColor(ViewColor::hex3CE0C5()));
    screen = ui::interactiveDismissDisabled(screen);
    screen = navigationContainerBackground(screen, platform::Color::black(), env);
    return observing(screen, model->objectWillChange, model);
}

View FocusTagPickerView::view() const {
    return ui::Component("FocusTagPickerView", *this);
}

}  // namespace dorvane
