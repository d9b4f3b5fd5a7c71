/*
 * Checks the tag colour palette. Two named categories have fixed colours, names and order, and
 * their concatenation forms one list of 41. Further checks cover the default colour and the
 * default per-tag colours. The random tests draw many times and require every result to belong to
 * the allowed category. Every colour must eventually appear, and when all categories are allowed
 * each category must be chosen about half the time.
 */
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "core/Extensions/Colors.hpp"
#include "core/Extensions/TagColors.hpp"
#include "shared/Localization.hpp"
#include "support/TestSupport.hpp"

using dorvane::hex;
using dorvane::TagColors;
using platform::Color;

namespace {

class TagColorsTests : public testsupport::PlatformTest {};

// Turns colours into hex strings with alpha, so lists compare as strings and failures print
// readable values.
std::vector<std::string> texts(const std::vector<Color>& colors) {
    std::vector<std::string> result;
    for (const auto& color : colors) result.push_back(hex(color, true));
    return result;
}

// Linear search by Color equality; the candidate lists are short.
bool contains(const std::vector<Color>& colors, const Color& color) {
    return std::find(colors.begin(), colors.end(), color) != colors.end();
}

// Expected Recommended palette, 26 entries in palette order, written with the alpha byte.
const std::vector<std::string> recommended = {
    "#f06160ff", "#ee8f8eff", "#ffb38fff", "#ff954fff", "#ffdc96ff", "#ffcc6dff", "#865a16ff", "#ffeb66ff", "#f0cf61ff",
    "#d0e265ff", "#97fda9ff", "#89ed83ff", "#87ada6ff", "#a0e8deff", "#5ebbcfff", "#78d4f1ff", "#63c7baff", "#29898aff",
    "#4488c1ff", "#72a7f1ff", "#9c9cddff", "#795395ff", "#c793ffff", "#ffb2deff", "#ff80a2ff", "#d85e9eff",
};
// Expected Morandi palette, 15 entries; 26 plus 15 gives the 41 colours of allColors.
const std::vector<std::string> morandi = {
    "#6974a3ff", "#9ba8bbff", "#bfcbd9ff", "#a05053ff", "#aa7c80ff", "#e5cbd1ff", "#90899dff", "#cebed5ff",
    "#efe5faff", "#a49986ff", "#c6b9a4ff", "#dccbadff", "#788d6cff", "#b3c5b0ff", "#dfe5e1ff",
};

}  // namespace

TEST_F(TagColorsTests, TwoCategoriesOfFortyOneColoursInOrder) {
    EXPECT_EQ(texts(TagColors::categoryRecommdended().colors), recommended);
    EXPECT_EQ(texts(TagColors::categoryMorandi().colors), morandi);
    EXPECT_EQ(TagColors::categoryRecommdended().name, dorvane::localized("Focus.Tag.Color.Category.Recommended"));
    EXPECT_EQ(TagColors::categoryMorandi().name, dorvane::localized("Focus.Tag.Color.Category.Morandi"));

    ASSERT_EQ(TagColors::categories().size(), 2u);
    EXPECT_EQ(TagColors::categories()[0].colors, TagColors::categoryRecommdended().colors);
    EXPECT_EQ(TagColors::categories()[1].colors, TagColors::categoryMorandi().colors);

    // allColors is the Recommended list followed by the Morandi list, so index 26 is the first
    // Morandi colour.
    auto all = texts(TagColors::allColors());
    ASSERT_EQ(all.size(), 41u);
    EXPECT_EQ(all[26], "#6974a3ff");
    std::vector<std::string> joined = recommended;
    joined.insert(joined.end(), morandi.begin(), morandi.end());
    EXPECT_EQ(all, joined);
    for (const auto& color : TagColors::allColors()) EXPECT_EQ(color.alpha, 1);
}

TEST_F(TagColorsTests, DefaultColours) {
    // The default colour is the first Recommended entry.
    EXPECT_EQ(TagColors::defaultColor(), TagColors::categoryRecommdended().colors[0]);
    EXPECT_EQ(hex(TagColors::defaultColor(), false), "#f06160");

    // Collected into a std::map so the comparison does not depend on the order defaultTagColors
    // yields.
    std::map<std::string, std::string> byTag;
    for (const auto& [tag, color] : TagColors::defaultTagColors()) byTag[tag] = hex(color, false);
    EXPECT_EQ(byTag, (std::map<std::string, std::string>{{"default", "#63c7ba"},
                                                         {"working", "#ff954f"},
                                                         {"reading", "#72a7f1"},
                                                         {"studying", "#d85e9e"},
                                                         {"meditation", "#d0e265"}}));
    // Lookups are exact: a prefixed name, different case, an unknown tag and the empty string are
    // all absent.
    for (const char* other : {"theDefault", "Working", "sleeping", ""})
        EXPECT_FALSE(TagColors::defaultTagColors().contains(other)) << other;
}

TEST_F(TagColorsTests, RandomRecommendedPicksOnlyAndInTimeEveryRecommendedColour) {
    const auto& candidates = TagColors::categoryRecommdended().colors;
    std::set<std::string> seen;
    // Stops once every candidate has appeared. The cap of 100000 draws ends the loop if the picker
    // never reaches some colour, and the count below then fails.
    for (int draw = 0; draw < 100000 && seen.size() < candidates.size(); ++draw) {
        Color color = TagColors::random(true);
        ASSERT_TRUE(contains(candidates, color)) << hex(color, true);
        seen.insert(hex(color, true));
    }
    EXPECT_EQ(seen.size(), 26u);
}

TEST_F(TagColorsTests, RandomFromAllCategoriesChoosesEachCategoryHalfTheTime) {
    const auto& recommendedColors = TagColors::categoryRecommdended().colors;
    const auto& morandiColors = TagColors::categoryMorandi().colors;
    const int draws = 20000;
    int fromRecommended = 0;
    std::set<std::string> seenMorandi;
    for (int draw = 0; draw < draws; ++draw) {
        Color color = TagColors::random(false);
        // Any colour outside Recommended must be Morandi; the ASSERT stops the test at the first
        // colour from neither list.
        if (contains(recommendedColors, color)) {
            ++fromRecommended;
        } else {
            ASSERT_TRUE(contains(morandiColors, color)) << hex(color, true);
            seenMorandi.insert(hex(color, true));
        }
    }
    // Half the draws by category, not 26 in 41 by colour; the bounds lie more
    // than ten standard deviations out.
    EXPECT_GT(fromRecommended, draws * 0.46);
    EXPECT_LT(fromRecommended, draws * 0.54);
    // All 15 Morandi colours must turn up among the roughly 10000 Morandi draws.
    EXPECT_EQ(seenMorandi.size(), 15u);
}
