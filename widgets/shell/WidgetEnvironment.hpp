#pragma once
// The rendering environment of a widget entry: the snapshot every home-screen
// entry carries (`WidgetEnvironmentValues`), the view that fills it in with the
// live values at render time (`WidgetEnvironment`), and the five values the
// extension reads from the environment, each meaningful only from the system
// version that has it. Plain values and pure functions; any thread.
#include <concepts>
#include <functional>

#include "platform/foundation/Date.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

// The family the widget is drawn in; small outside a widget.
inline platform::WidgetFamily familyOf(const platform::EnvironmentValues& env) {
    return env.widgetFamily.value_or(platform::WidgetFamily::systemSmall);
}

struct WidgetEnvironmentValues {
    platform::ColorScheme colorScheme = platform::ColorScheme::light;
    bool isAccented = false;  // drawn in the system's accented (tinted) rendering
    bool isStandBy = false;   // drawn without its container background

    // {light, false, false}: what providers put into entries, outside any view.
    static const WidgetEnvironmentValues& default_();

    bool operator==(const WidgetEnvironmentValues&) const = default;
};

// Every home-screen widget entry: a timeline entry with its environment snapshot,
// which the configuration overwrites with the live values before drawing.
template <typename Entry>
concept WidgetEntryType = requires(Entry entry) {
    { entry.date } -> std::convertible_to<platform::Date>;
    { entry.widgetEnvironment } -> std::convertible_to<WidgetEnvironmentValues>;
    entry.widgetEnvironment = WidgetEnvironmentValues{};
};

// The computed environment values, by system version:
// iOS 18: the rendering mode is the accented one; earlier false.
bool isWidgetRenderingModeAccented(const platform::EnvironmentValues& env);
// iOS 17 and later: the container background is not shown; earlier false.
bool isStandBy(const platform::EnvironmentValues& env);
// iOS 18: the activity's full-screen value; iOS 17: no container background; earlier false.
bool isLiveActivityFullScreen(const platform::EnvironmentValues& env);
// iOS 18: the activity family is the small (watch) one; earlier false.
bool isSmallActivityFamily(const platform::EnvironmentValues& env);
// iOS 15 and later: the redaction reasons contain privacy; earlier false.
bool isPrivacySensitive(const platform::EnvironmentValues& env);

// The live snapshot of an environment: its scheme, isAccented and isStandBy.
WidgetEnvironmentValues widgetEnvironmentValues(const platform::EnvironmentValues& env);

// A view that reads the live values when it is drawn and hands them to `content`;
// nothing is added around the content's view.
class WidgetEnvironment {
public:
    using Content = std::function<platform::View(const WidgetEnvironmentValues&)>;
    explicit WidgetEnvironment(Content content) : content_(std::move(content)) {}

    platform::View body(const platform::EnvironmentValues& env) const;
    platform::View view() const;
    operator platform::View() const { return view(); }

private:
    Content content_;
};

// The configurations' rule: a copy of the entry with the live values in its
// `widgetEnvironment`, drawn by `makeView`.
template <WidgetEntryType Entry, typename MakeView>
platform::View liveEntryView(const Entry& entry, MakeView makeView) {
    return WidgetEnvironment([entry, makeView](const WidgetEnvironmentValues& values) {
        Entry copy = entry;
        copy.widgetEnvironment = values;
        return platform::View(makeView(copy));
    });
}

}  // namespace dorvane
