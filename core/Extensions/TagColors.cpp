#include "core/Extensions/TagColors.hpp"

#include <random>

#include "shared/Localization.hpp"

namespace dorvane {
namespace {

using platform::Color;

std::vector<Color> colorsOf(std::initializer_list<std::uint32_t> values) {
    std::vector<Color> colors;
    for (auto value : values) colors.push_back(Color::rgb24(value));
    return colors;
}

// A uniform index below `count` (> 0), without modulo bias.
std::size_t randomIndex(std::size_t count) {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
}

}  // namespace

const TagColors::Category& TagColors::categoryRecommdended() {
    static const Category category{
        localized("Focus.Tag.Color.Category.Recommended"),
        colorsOf({0xF06160, 0xEE8F8E, 0xFFB38F, 0xFF954F, 0xFFDC96, 0xFFCC6D, 0x865A16, 0xFFEB66, 0xF0CF61,
                  0xD0E265, 0x97FDA9, 0x89ED83, 0x87ADA6, 0xA0E8DE, 0x5EBBCF, 0x78D4F1, 0x63C7BA, 0x29898A,
                  0x4488C1, 0x72A7F1, 0x9C9CDD, 0x795395, 0xC793FF, 0xFFB2DE, 0xFF80A2, 0xD85E9E})};
    return category;
}

const TagColors::Category& TagColors::categoryMorandi() {
    static const Category category{
        localized("Focus.Tag.Color.Category.Morandi"),
        colorsOf({0x6974A3, 0x9BA8BB, 0xBFCBD9, 0xA05053, 0xAA7C80, 0xE5CBD1, 0x90899D, 0xCEBED5, 0xEFE5FA, 0xA49986,
                  0xC6B9A4, 0xDCCBAD, 0x788D6C, 0xB3C5B0, 0xDFE5E1})};
    return category;
}

const std::vector<TagColors::Category>& TagColors::categories() {
    static const std::vector<Category> all{categoryRecommdended(), categoryMorandi()};
    return all;
}

const std::vector<Color>& TagColors::allColors() {
    static const std::vector<Color> colors = [] {
        std::vector<Color> joined;
        for (const auto& category : categories())
            joined.insert(joined.end(), category.colors.begin(), category.colors.end());
        return joined;
    }();
    return colors;
}

const Color& TagColors::defaultColor() {
    static const Color color = categoryRecommdended().colors.front();
    return color;
}

const std::map<std::string, Color>& TagColors::defaultTagColors() {
    const auto& recommended = categoryRecommdended().colors;
    static const std::map<std::string, Color> colors{
        {"default", recommended[16]},    // #63C7BA
        {"working", recommended[3]},     // #FF954F
        {"reading", recommended[19]},    // #72A7F1
        {"studying", recommended[25]},   // #D85E9E
        {"meditation", recommended[9]},  // #D0E265
    };
    return colors;
}

Color TagColors::random(bool recommendedOnly) {
    const Category* candidates[2] = {&categories()[0], &categories()[1]};
    std::size_t count = 2;
    if (recommendedOnly) {
        candidates[0] = &categoryRecommdended();
        count = 1;
    }
    const Category& chosen = *candidates[randomIndex(count)];
    if (chosen.colors.empty()) return defaultColor();
    return chosen.colors[randomIndex(chosen.colors.size())];
}

}  // namespace dorvane
