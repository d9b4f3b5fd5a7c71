#pragma once
// What interactive screens add to the view tree: buttons, toggles, wheel pickers,
// the Digital Crown, input focus, tap and drag gestures, a page view, sheets,
// toolbar items, container backgrounds by placement, navigation titles, and the
// appear, change and receive hooks. Each is a wrapper node (`Interactive`) around
// the view it decorates, holding its callbacks; a ViewHost (ViewHost.hpp) finds
// them in the resolved tree, runs them and re-evaluates the views. Outside a host
// they draw as the view they wrap. Also the view-owned state (`State`,
// `StateObject`) and the environment's dismiss action, which need a host to
// persist or act. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Binding.hpp"
#include "platform/ui/ObservableObject.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/View.hpp"

namespace platform {

// The callbacks and values of one interactive wrapper. `identity` names the place
// in the view structure where it was made (stable across evaluations).
struct Interaction {
    virtual ~Interaction() = default;
    std::string identity;
};

namespace interactions {

struct Button : Interaction {
    std::function<void()> action;
};
struct Disabled : Interaction {
    bool disabled = true;
};
struct Toggle : Interaction {
    Binding<bool> isOn = Binding<bool>::constant(false);
};
struct TapGesture : Interaction {
    int count = 1;
    std::function<void()> action;
};
struct DragGesture : Interaction {
    double minimumDistance = 10;
    bool simultaneous = false;  // recognised together with the content's own gestures
    std::function<void(double dx, double dy)> onChanged;
    std::function<void()> onEnded;
};
// A wheel of rows, each identified by an integer tag, bound to the chosen tag.
struct WheelPicker : Interaction {
    Binding<int> selection = Binding<int>::constant(0);
    std::vector<int> tags;
    double rowHeight = 37;
};
enum class CrownSensitivity { low, medium, high };
// The Digital Crown bound to a value: turning it moves the value by `by` per detent
// within from…through, stopping at the ends unless `continuous` (then it wraps).
struct CrownRotation : Interaction {
    Binding<double> value = Binding<double>::constant(0);
    double from = 0, through = 0, by = 1;
    CrownSensitivity sensitivity = CrownSensitivity::medium;
    bool continuous = false;
    bool hapticFeedback = true;
};
struct Focusable : Interaction {};
// The wrapped view has the input focus while the binding is true.
struct Focused : Interaction {
    Binding<bool> isFocused = Binding<bool>::constant(false);
};
enum class PageStyle { page, verticalPage, carousel };
// A page view: shows the page whose tag is the selection; the crown and swipes turn pages.
struct Pager : Interaction {
    Binding<std::string> selection = Binding<std::string>::constant("");
    std::vector<std::string> tags;
    PageStyle style = PageStyle::page;
};
// A sheet over the screen while `isPresented` is true (an item sheet: while the item is
// present); the content is made when it shows.
struct Sheet : Interaction {
    Binding<bool> isPresented = Binding<bool>::constant(false);
    std::function<View()> content;
};
enum class ToolbarPlacement { topBarLeading, topBarTrailing, bottomBar, automatic };
struct ToolbarItem : Interaction {
    ToolbarPlacement placement = ToolbarPlacement::automatic;
    std::vector<View> items;
};
enum class ContainerBackgroundPlacement { navigation, tabView };
struct ContainerBackgroundFor : Interaction {
    ContainerBackgroundPlacement placement = ContainerBackgroundPlacement::navigation;
    View background;
};
struct NavigationTitle : Interaction {
    Text title = Text::verbatim("");
};
struct Appear : Interaction {
    std::function<void()> action;
};
// Runs `action` after an evaluation in which `value` differs from the last one seen here.
struct Change : Interaction {
    std::string value;
    std::function<void()> action;
};
// Subscribes while the view is on screen; the subscription ends when it leaves.
struct Receive : Interaction {
    std::function<std::shared_ptr<void>(std::function<void()> deliver)> subscribe;
    std::function<void()> action;
};
enum class LayoutDirection { leftToRight, rightToLeft };
struct Direction : Interaction {
    LayoutDirection direction = LayoutDirection::leftToRight;
};
struct ButtonStyle : Interaction {
    std::string style;  // "plain", "bordered", …
};
struct DefaultWheelRowHeight : Interaction {
    double height = 37;
};
struct IgnoresSafeArea : Interaction {};
struct DoubleTapTarget : Interaction {};

}  // namespace interactions

namespace ui {

// A button running `action`; its label a view, or a title (a localised key).
View Button(View label, std::function<void()> action);
View Button(const std::string& titleKey, std::function<void()> action);
// A switch toggle with a title; switched on, its track takes the tint (the system's green without one).
View Toggle(const std::string& titleKey, Binding<bool> isOn, std::optional<DynamicColor> tint = std::nullopt);
// A wheel picker of rows, each shown as its view and identified by its tag.
View WheelPicker(Binding<int> selection, std::vector<std::pair<int, View>> rows);
// A page view of pages identified by their tags.
View TabView(Binding<std::string> selection, interactions::PageStyle style,
             std::vector<std::pair<std::string, View>> pages);

View disabled(const View& view, bool disabled);
View buttonStyle(const View& view, std::string style);
View onTapGesture(const View& view, std::function<void()> action, int count = 1);
View gesture(const View& view, interactions::DragGesture drag);
View focusable(const View& view);
View focused(const View& view, Binding<bool> isFocused);
View digitalCrownRotation(const View& view, Binding<double> value, double from, double through, double by,
                          interactions::CrownSensitivity sensitivity, bool continuous, bool hapticFeedback);
View sheet(const View& view, Binding<bool> isPresented, std::function<View()> content);
// An item sheet: shows while the item is present, closing sets it to none.
View sheet(const View& view, Binding<std::optional<std::string>> item, std::function<View(std::string)> content);
View toolbar(const View& view, interactions::ToolbarPlacement placement, std::vector<View> items);
View containerBackground(const View& view, View background, interactions::ContainerBackgroundPlacement placement);
View navigationTitle(const View& view, Text title);
// Runs each time the view comes on screen: first shown, and back in front after the
// screen pushed over it was popped.
View onAppear(const View& view, std::function<void()> action);
View onChange(const View& view, std::string value, std::function<void()> action);
View onReceive(const View& view, std::function<std::shared_ptr<void>(std::function<void()> deliver)> subscribe,
               std::function<void()> action);
// A horizontal stack laid out in a direction: right-to-left places the first child at the trailing end.
View HStack(interactions::LayoutDirection direction, VerticalAlignment alignment, std::optional<double> spacing,
            std::vector<View> children);
View defaultWheelPickerItemHeight(const View& view, double height);
View ignoresSafeArea(const View& view);
// Makes the view's button the double-tap target (watch models that have the gesture).
View supportDoubleTap(const View& view);

// Runs `body` now and records an animation with that description (animations are
// not drawn, only recorded by the host).
void withAnimation(const std::string& description, const std::function<void()>& body);

// The dismiss action of the presentation the current view is in (a sheet closes);
// outside a presentation it does nothing.
std::function<void()> dismissAction();

namespace detail {
struct StateCell {
    std::shared_ptr<void> value;
    std::shared_ptr<bool> dirty;  // the host's flag: set by a write
};
// The cell of a state named `name` at the current place; a fresh one outside a host.
StateCell stateCell(const std::string& name, const std::function<std::shared_ptr<void>()>& make);
// Keeps `subscription` with the current place's state named `name`, while it lives.
void keepWithState(const std::string& name, std::shared_ptr<void> subscription);
// The identity of the next interactive node of `role` at the current place.
std::string nextIdentity(const std::string& role);
// `view` made the interactive node of `role` that `spec` describes.
template <typename T>
View interactive(const View& view, const std::string& role, T spec) {
    spec.identity = nextIdentity(role);
    return view.modified(role, nodes::Interactive{role, std::make_shared<const T>(std::move(spec))});
}
}  // namespace detail

// A view's own state: persists across evaluations in a host; a write re-evaluates.
template <typename T>
Binding<T> State(const std::string& name, T initial) {
    auto cell = detail::stateCell(name, [&] { return std::make_shared<T>(initial); });
    auto value = std::static_pointer_cast<T>(cell.value);
    auto dirty = cell.dirty;
    return Binding<T>([value] { return *value; },
                      [value, dirty](const T& next) {
                          if (*value == next) return;
                          *value = next;
                          *dirty = true;
                      });
}

// A view-owned observable object (it has `objectWillChange()`): made once, kept
// with the view; each change it announces re-evaluates the views.
template <typename T, typename Make>
std::shared_ptr<T> StateObject(const std::string& name, Make make) {
    bool made = false;
    auto cell = detail::stateCell(name, [&] {
        made = true;
        return std::static_pointer_cast<void>(std::make_shared<std::shared_ptr<T>>(make()));
    });
    auto object = *std::static_pointer_cast<std::shared_ptr<T>>(cell.value);
    if (made) {
        auto dirty = cell.dirty;
        std::shared_ptr<void> subscription = object->objectWillChange().sink([dirty] { *dirty = true; });
        detail::keepWithState(name + ".subscription", subscription);
    }
    return object;
}

// The view observes `object` (it has `objectWillChange()`): while the view is on
// screen, each change the object announces re-evaluates the views. The object is
// kept alive as long as it is observed.
template <typename T>
View observedObject(const View& view, std::shared_ptr<T> object) {
    return onReceive(
        view,
        [object](std::function<void()> deliver) -> std::shared_ptr<void> {
            struct Kept {
                std::shared_ptr<T> object;
                std::unique_ptr<ObservableObjectPublisher::Subscription> subscription;
            };
            auto kept = std::make_shared<Kept>();
            kept->object = object;
            kept->subscription = object->objectWillChange().sink(std::move(deliver));
            return kept;
        },
        nullptr);
}

}  // namespace ui
}  // namespace platform
