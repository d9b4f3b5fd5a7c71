#pragma once
// Live Activities as a widget extension draws them: the content an activity
// carries (its attributes, a content state, a stale date), the context a view is
// given, the Dynamic Island's regions and compact and minimal views, and the
// configuration that makes every presentation. Values; used from one thread at a time.
//
// REQUIRES of an attributes type A: a nested type A::ContentState and a static
// member `name` (the type's name as the system knows it).
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/URL.hpp"
#include "platform/ui/View.hpp"
#include "platform/widgetkit/WidgetBundle.hpp"
#include "platform/widgetkit/WidgetRendering.hpp"

namespace platform {

template <typename Attributes>
struct ActivityContent {
    typename Attributes::ContentState state;
    std::optional<Date> staleDate;  // after it the activity shows as out of date
    double relevanceScore = 0;
};

template <typename Attributes>
struct ActivityViewContext {
    Attributes attributes;
    typename Attributes::ContentState state;
    std::string activityID;
    bool isStale = false;
};

// The context of a content at a moment: stale once `now` has reached the stale date.
template <typename Attributes>
ActivityViewContext<Attributes> makeActivityViewContext(const Attributes& attributes,
                                                        const ActivityContent<Attributes>& content,
                                                        std::string activityID, Date now) {
    return {attributes, content.state, std::move(activityID), content.staleDate && now >= *content.staleDate};
}

enum class DynamicIslandRegionPosition { leading, trailing, center, bottom };

// Where an expanded region sits: beside the camera, or (belowIfTooWide) in a
// full-width row under the camera's band, as the system places content too wide
// to stand beside it.
enum class DynamicIslandVerticalPlacement { standard, belowIfTooWide };

struct DynamicIslandExpandedRegion {
    DynamicIslandRegionPosition position;
    double priority = 0;
    View content;
    DynamicIslandVerticalPlacement verticalPlacement = DynamicIslandVerticalPlacement::standard;
};

struct DynamicIsland {
    std::vector<DynamicIslandExpandedRegion> expanded;
    View compactLeading;
    View compactTrailing;
    View minimal;
    std::optional<URL> widgetURL;
    std::optional<Color> keylineTint;

    // The expanded island: leading and trailing regions beside the centre on top,
    // the bottom region under them, as the system lays them out.
    View expandedView() const;
};

// Where an activity is shown, with the point size the system gives it. StandBy and
// the two supplemental families (iOS 18: `small` on a paired watch, `medium`) draw
// the lock-screen content in their own environment.
enum class ActivityPresentation {
    lockScreen,
    expanded,
    compactLeading,
    compactTrailing,
    minimal,
    standBy,
    smallFamily,
    mediumFamily
};
// Lock screen and medium family 360 wide (height from the content, at most 220),
// expanded 374×160, compact 60×36 each side, minimal 36×36, StandBy 700×320 (full
// screen), small family 176×88 (the watch's stack).
Size activityCanvasSize(ActivityPresentation presentation);
std::string activityPresentationName(ActivityPresentation presentation);

// The environment a presentation draws in: the island and StandBy are dark;
// StandBy is full screen without the container background; the families set the
// activity family.
EnvironmentValues activityEnvironment(ActivityPresentation presentation, EnvironmentValues env);
// Draws an activity's view for a presentation in activityEnvironment: the lock
// screen and medium family on a light or dark material, the rest on black.
RenderedWidget renderActivity(const View& view, ActivityPresentation presentation, EnvironmentValues env,
                              double scale = 2);

// What a gallery needs of any activity, whatever its attributes: the named content
// states it declares for previews and their view in each presentation.
class ActivityPreviewable : public LiveActivityConfiguration {
public:
    virtual std::vector<std::string> previewNames() const = 0;
    // REQUIRES: index < previewNames().size().
    virtual View previewView(std::size_t index, ActivityPresentation presentation) const = 0;
    virtual const std::vector<ActivityFamily>& supplementalFamilies() const = 0;
};

// The presentations an activity has on a system: from iOS 17 StandBy, and the
// supplemental families it declares (iOS 18).
std::vector<ActivityPresentation> activityPresentations(const ActivityPreviewable& activity,
                                                        const OperatingSystemVersion& system);

template <typename Attributes>
class ActivityConfiguration : public ActivityPreviewable {
public:
    using Context = ActivityViewContext<Attributes>;
    ActivityConfiguration(std::function<View(const Context&)> lockScreen,
                          std::function<DynamicIsland(const Context&)> dynamicIsland)
        : lockScreen_(std::move(lockScreen)), dynamicIsland_(std::move(dynamicIsland)) {}

    std::string attributesName() const override { return Attributes::name; }

    // From iOS 18: the watch (small) and medium families it also draws.
    ActivityConfiguration supplementalActivityFamilies(std::vector<ActivityFamily> families) const {
        ActivityConfiguration copy = *this;
        copy.families_ = std::move(families);
        return copy;
    }
    const std::vector<ActivityFamily>& supplementalFamilies() const override { return families_; }

    // The content states the activity shows in previews and galleries, by name.
    ActivityConfiguration previews(std::vector<std::pair<std::string, typename Attributes::ContentState>> states) const {
        ActivityConfiguration copy = *this;
        copy.previews_ = std::move(states);
        return copy;
    }
    std::vector<std::string> previewNames() const override {
        std::vector<std::string> names;
        for (const auto& preview : previews_) names.push_back(preview.first);
        return names;
    }
    View previewView(std::size_t index, ActivityPresentation presentation) const override {
        Context context{Attributes{}, previews_.at(index).second, "preview-" + previews_.at(index).first, false};
        return view(presentation, context);
    }

    View lockScreenView(const Context& context) const { return lockScreen_(context); }
    DynamicIsland dynamicIsland(const Context& context) const { return dynamicIsland_(context); }
    View view(ActivityPresentation presentation, const Context& context) const {
        switch (presentation) {
            case ActivityPresentation::lockScreen:
            case ActivityPresentation::standBy:
            case ActivityPresentation::smallFamily:
            case ActivityPresentation::mediumFamily:
                return lockScreenView(context);
            case ActivityPresentation::expanded:
                return dynamicIsland(context).expandedView();
            case ActivityPresentation::compactLeading:
                return dynamicIsland(context).compactLeading;
            case ActivityPresentation::compactTrailing:
                return dynamicIsland(context).compactTrailing;
            case ActivityPresentation::minimal:
                return dynamicIsland(context).minimal;
        }
        return View();
    }

private:
    std::function<View(const Context&)> lockScreen_;
    std::function<DynamicIsland(const Context&)> dynamicIsland_;
    std::vector<ActivityFamily> families_;
    std::vector<std::pair<std::string, typename Attributes::ContentState>> previews_;
};

}  // namespace platform
