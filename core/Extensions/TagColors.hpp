#pragma once
// The fixed catalogue of colours a focus tag can carry: two named categories in a
// fixed order, the colour of each default tag, a fallback colour and a random
// pick for new tags. Each member is built once per process on first use (the
// category names are localised then) and never changes. Thread-safe.
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"

namespace dorvane {

struct TagColors {
    struct Category {
        std::string name;
        std::vector<platform::Color> colors;
    };

    // `categoryRecommdended` (so spelled): "Focus.Tag.Color.Category.Recommended", 26 colours.
    static const Category& categoryRecommdended();
    // "Focus.Tag.Color.Category.Morandi", 15 colours.
    static const Category& categoryMorandi();
    // Recommended, then Morandi.
    static const std::vector<Category>& categories();
    // The colours of every category in category order: 41.
    static const std::vector<platform::Color>& allColors();
    // The first Recommended colour, #F06160.
    static const platform::Color& defaultColor();
    // By default-tag identifier ("default", "working", "reading", "studying",
    // "meditation"); other identifiers have no entry.
    static const std::map<std::string, platform::Color>& defaultTagColors();

    // One category chosen uniformly (Recommended alone when recommendedOnly), then
    // one of its colours uniformly; defaultColor() when there is nothing to choose.
    static platform::Color random(bool recommendedOnly);
};

}  // namespace dorvane
