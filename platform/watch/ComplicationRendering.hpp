#pragma once
// Draws a complication template the way a watch face shows it: at its family's
// size, on the face's black, with its texts and gauges as of a moment, images
// from the environment's bundle, tints applied (a provider's own tint before the
// template's, white otherwise). Circular families are clipped to a circle. Any
// thread, one render per thread at a time.
#include <optional>

#include "platform/foundation/Date.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/EnvironmentValues.hpp"
#include "platform/ui/ResolvedTree.hpp"
#include "platform/watch/ComplicationTemplate.hpp"

namespace platform {

// The template as a view of its family. Throws std::invalid_argument when the
// template does not serve the family.
View complicationView(const ComplicationTemplate& complicationTemplate, ComplicationFamily family, Date now);

struct RenderedComplication {
    ResolvedNode tree;           // laid out
    std::optional<Image> image;  // none when it could not be drawn
};

// `base` gives the bundle, locale and fonts; its now is replaced by `now`.
RenderedComplication renderComplication(const ComplicationTemplate& complicationTemplate, ComplicationFamily family,
                                        Date now, const EnvironmentValues& base, double scale = 2);

}  // namespace platform
