#pragma once
// A localised sentence assembled from text segments, so one phrase inside it can
// carry its own font and colour (the Live-Activity labels do this). The segments
// are text views; the hosting process's main bundle localises each key.
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Font.hpp"
#include "platform/ui/View.hpp"

namespace dorvane {

class LocalizedStringInterpolation {
public:
    // A plain segment, shown as given.
    void appendLiteral(const std::string& text);
    // `LocalizedStringKey.StringInterpolation.appendInterpolation(_:font:color:)`:
    // the key localised by the main bundle, with the font, and the colour when given.
    void appendInterpolation(const std::string& key, const platform::Font& font,
                             const std::optional<platform::DynamicColor>& color);

    const std::vector<platform::View>& segments() const { return segments_; }
    // The whole sentence as one view: the segments side by side.
    platform::View view() const;

private:
    std::vector<platform::View> segments_;
};

}  // namespace dorvane
