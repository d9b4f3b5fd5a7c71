#pragma once
// Navigation for interactive screens: a navigation stack whose pushes are hidden
// links bound to flags (the destination shows while its flag is true; going back
// writes false), page views with an integer selection, coloured navigation titles
// and their display mode, and sheets whose interactive dismissal is turned off.
// Like the other interactive wrappers (Interaction.hpp) they are nodes a ViewHost
// finds in the resolved tree: it draws the top of each stack as the screen, with
// a back button in the title bar. Main thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Interaction.hpp"

namespace platform {
namespace interactions {

// The root of a navigation stack: links inside it push onto it.
struct NavigationStack : Interaction {};
// A link that pushes `destination` while `isActive` is true; going back writes false.
struct NavigationLink : Interaction {
    Binding<bool> isActive = Binding<bool>::constant(false);
    std::function<View()> destination;
};
enum class TitleDisplayMode { automatic, inlineTitle, large };
struct NavigationTitleDisplayMode : Interaction {
    TitleDisplayMode mode = TitleDisplayMode::automatic;
};
// The pushed screen holding this content has no back button: the stack draws none
// in its title bar and the host's back action leaves it; only its own flag pops it.
struct NavigationBarBackButtonHidden : Interaction {
    bool hidden = true;
};
// The sheet this content is shown in cannot be closed by the person's gesture or
// the system's close button; the content's own actions (dismiss, the binding) still close it.
struct InteractiveDismissDisabled : Interaction {
    bool disabled = true;
};

}  // namespace interactions

namespace ui {

// A navigation stack holding `root` (the watch's navigation view is the same thing).
View NavigationStack(const View& root);
// A hidden link (it draws nothing) that pushes `destination` while `isActive` is true.
View NavigationLink(Binding<bool> isActive, std::function<View()> destination);
// A title drawn in `color` in the title bar.
View navigationTitle(const View& view, const std::string& titleKey, const DynamicColor& color);
View navigationTitle(const View& view, Text title, const DynamicColor& color);
View navigationBarTitleDisplayMode(const View& view, interactions::TitleDisplayMode mode);
View interactiveDismissDisabled(const View& view, bool disabled = true);
// Hides the back button of the pushed screen `view` is on (while `hidden`).
View navigationBarBackButtonHidden(const View& view, bool hidden = true);
// A page view whose selection is an integer tag (page: swiped sideways; verticalPage:
// swiped up and down), with its page indicator.
View TabView(Binding<int> selection, interactions::PageStyle style, std::vector<std::pair<int, View>> pages);

}  // namespace ui
}  // namespace platform
