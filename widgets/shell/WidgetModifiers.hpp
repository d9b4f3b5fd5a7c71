#pragma once
// The widget extension's view modifiers for features that only newer systems
// have: each is a node that, when the view is resolved, looks at the system
// version of the environment and gives the feature's node there and the fixed
// fallback elsewhere (container background from iOS 17, privacy redaction from
// iOS 15, accented rendering from iOS 18). Also the deep-link wrapper and the
// colour helper of accented rendering. Pure functions; any thread.
#include <functional>

#include "platform/foundation/URL.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

enum class DVWidgetAccentedRenderingMode { accented, desaturated, accentedDesaturated, fullColor };

// iOS 17: `background` becomes the widget's container background (StandBy then
// leaves it out); earlier: it is placed behind the view, centred.
platform::View dvContainerBackground(const platform::View& view, const platform::View& background);
platform::View dvContainerBackground(const platform::View& view, const platform::DynamicColor& color);
// The closure is called once, when the view is resolved.
platform::View dvContainerBackground(const platform::View& view, const std::function<platform::View()>& background);
// dvContainerBackground with the clear colour.
platform::View clearBackgroundForWidget(const platform::View& view);

// iOS 15: the whole view marked privacy-sensitive; earlier unchanged.
platform::View privacySensitiveIfAvailable(const platform::View& view);
// A link to `url` whose label is the view.
platform::View widgetLink(const platform::View& view, const platform::URL& url);

// iOS 18: how the image is drawn in accented rendering; earlier unchanged.
platform::View dvWidgetAccentableRenderingMode(const platform::View& image, DVWidgetAccentedRenderingMode mode);
platform::View dvWidgetAccentableAccented(const platform::View& image);
platform::View dvWidgetAccentableAccentedDesaturated(const platform::View& image);
platform::View dvWidgetAccentableFullColor(const platform::View& image);
// iOS 18: the view in the accent group (true) or the default group (false); earlier unchanged.
platform::View dvWidgetAccentable(const platform::View& view, bool accentable);
// `content()` instead of the view when the flag is set; `content` is not called otherwise.
platform::View accentedContent(const platform::View& view, bool isAccented,
                               const std::function<platform::View()>& content);

// The colour itself, or when accented the colour at the opacity of its own white
// level, at least 0.05. The white level is the colour's luminance (Rec. 709
// weights); a colour whose components are not all finite has none and takes 0.05.
// A dynamic colour is treated per appearance.
platform::DynamicColor accentedTransparentColor(const platform::DynamicColor& color, bool isAccented);

}  // namespace dorvane
