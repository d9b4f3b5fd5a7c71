/*
 * Checks how tags are presented. Covered are plain, short and button titles, icons drawn from the
 * emoji or a framework image, and composed titles that mix text runs with an emoji attachment.
 * Also covered are the cap-height measure used to place that attachment, the widget copy of a tag
 * and its state-of-mind associations. Tags come from titled(), which fixes the id and lets each
 * case choose the title, the emoji and the default flag. A default tag stands for the no-tag entry
 * and shows the localized "Focus" or "Select Tag" texts, whatever its own title and emoji.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "DatabaseTestSupport.hpp"
#include "core/Extensions/AttributedNumberText.hpp"
#include "core/Extensions/Bundle.hpp"
#include "core/Extensions/Colors.hpp"
#include "core/Modules/Database/TagPresentation.hpp"
#include "core/Modules/Database/WidgetTag+Tag.hpp"

using dorvane::FocusGoal;
using dorvane::FocusTagObject;
using dorvane::FocusType;
using dorvane::Tag;
using dorvane::TagAttributedTitle;
using platform::Font;

namespace {

class TagPresentationTests : public databasetest::DatabaseTest {};

// Builds a tag with the fixed id TAG. The title and emoji are moved in, and isDefault marks the
// no-tag entry.
Tag titled(std::optional<std::string> title, std::optional<std::string> emoji = std::nullopt, bool isDefault = false) {
    Tag tag;
    tag.id = "TAG";
    tag.title = std::move(title);
    tag.emoji = std::move(emoji);
    tag.isDefault = isDefault;
    return tag;
}

// Single-code-point emoji used as the tag emoji in most cases.
const std::string bulb = "\U0001F4A1";

}  // namespace

TEST_F(TagPresentationTests, TitlesOfTheNoTagEntryAndOfOtherTags) {
    struct Case {
        Tag tag;
        const char* display;
        const char* button;
        const char* withPrefix;
    };
    // Per tag: display title, button title and prefixed title. The prefixed form puts the emoji
    // directly before the title with no space. For the no-tag entry both button forms are the
    // select prompt.
    const Case cases[] = {
        {titled("Study", bulb), "Study", "Study", "Focus on \U0001F4A1Study"},
        {titled("Study"), "Study", "Study", "Focus on Study"},
        {titled("Ignored", bulb, true), "Focus", "Select Tag", "Select Tag"},
        // A tag without a title, or with an empty one, shows as the no-tag entry's title.
        {titled(std::nullopt), "Focus", "Focus", "Focus on Focus"},
        {titled(""), "Focus", "Focus", "Focus on Focus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        EXPECT_EQ(dorvane::displayTitle(c.tag), c.display);
        EXPECT_EQ(dorvane::typeButtonTitle(c.tag), c.button);
        EXPECT_EQ(dorvane::typeButtonTitleWithPrefix(c.tag), c.withPrefix);
        // A snapshot shows the same.
        EXPECT_EQ(dorvane::displayTitle(c.tag.threadSafeTag()), c.display);
    }
}

TEST_F(TagPresentationTests, ShortTitleKeepsLessThanTenWidthUnits) {
    struct Case {
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdefghi", "abcdefghi"},
        {"abcdefghij", "abcdefghi\u2026"},
        {"\u4E00\u4E8C\u4E09\u56DB\u4E94", "\u4E00\u4E8C\u4E09\u56DB\u2026"},
        {"\u4E00\u4E8C\u4E09\u56DB", "\u4E00\u4E8C\u4E09\u56DB"},
        {"\u4E2D\u6587abcdef", "\u4E2D\u6587abcde\u2026"},
        // A joined emoji is one character of weight 2; CR LF is one of weight 1.
        {"\U0001F468\u200D\U0001F4BBabcdefg", "\U0001F468\u200D\U0001F4BBabcdefg"},
        {"ab\r\ncdefgh", "ab\r\ncdefgh"},
        {"", "Focus"},  // an empty title shows as the no-tag entry
    };
    // The cases show the width rule: a CJK character weighs 2, a Latin letter 1, and a title of
    // width 10 or more is cut below 10 with an ellipsis added. Nine letters stay, and ten become
    // nine plus the ellipsis. Five CJK characters (10) keep four (8). Two CJK plus six letters
    // (10) keep two plus five (9). The joined emoji plus seven letters (9) and the CR LF case (9)
    // stay whole.
    for (const auto& c : cases) EXPECT_EQ(dorvane::shortDisplayTitle(titled(c.title)), c.expected) << c.title;
}

TEST_F(TagPresentationTests, IconsDrawTheEmojiOrFallBackToTheFrameworkImage) {
    using Draw = std::function<std::optional<platform::Image>(const FocusTagObject&)>;
    struct Case {
        const char* name;
        Draw draw;
        double side;
        const char* fallback;
    };
    // Each icon function draws its own square side; only icon() falls back to the larger framework
    // image.
    const Case cases[] = {
        {"icon", dorvane::icon, 60, "focus"},
        {"listIcon", dorvane::listIcon, 32, "focusSmallIcon"},
        {"optionIcon", dorvane::optionIcon, 30, "focusSmallIcon"},
        {"pieChartIcon", dorvane::pieChartIcon, 28, "focusSmallIcon"},
        {"timelineIcon", dorvane::timelineIcon, 28, "focusSmallIcon"},
        {"smallIcon", dorvane::smallIcon, 20, "focusSmallIcon"},
    };
    // The framework bundle must load, because the loop dereferences it to fetch fallback images.
    ASSERT_TRUE(dorvane::Bundle::framework());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an emoji, the result is a drawn, non-blank square of the case's side.
        auto drawn = c.draw(titled("Study", bulb));
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->width(), c.side);
        EXPECT_EQ(drawn->height(), c.side);
        EXPECT_FALSE(drawn->isBlank());

        auto fallback = platform::Image::named(c.fallback, *dorvane::Bundle::framework());
        ASSERT_TRUE(fallback);
        // Without an emoji, the function returns the named framework image itself, compared by
        // equality.
        EXPECT_EQ(c.draw(titled("Study")), fallback);

        // An empty emoji is drawn, not replaced: a blank square.
        auto empty = c.draw(titled("Study", ""));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->width(), c.side);
        EXPECT_TRUE(empty->isBlank());
    }
}

TEST_F(TagPresentationTests, ComposedTitlesPutTheEmojiImageBeforeTheTitle) {
    // Resolved text colour expected in the attributes of every text run.
    const auto text = dorvane::Colors::text().resolvedColor();
    struct Case {
        const char* name;
        std::function<TagAttributedTitle(const FocusTagObject&)> compose;
        Font font;
        std::optional<std::string> prefix;
        platform::Size image;
        double kern;
    };
    const Case cases[] = {
        {"typeButton",
         dorvane::typeButtonAttributedTitle,
         Font::systemFont(16, Font::Weight::bold),
         "Focus on ",
         {22, 20},
         0},
        {"typeButtonWithoutPrefix",
         dorvane::typeButtonAttributedTitleWithoutPrefix,
         Font::systemFont(16, Font::Weight::bold),
         std::nullopt,
         {20, 20},
         0},
        {"card", dorvane::cardAttributedTitle, Font::systemFont(14, Font::Weight::bold), std::nullopt, {20, 20}, 0},
        {"menuItem",
         dorvane::menuItemAttributedTitle,
         Font::systemFont(15, Font::Weight::medium),
         std::nullopt,
         {22, 22},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TagAttributedTitle title = c.compose(titled("Study", bulb));
        // Builds the expected pieces in order: an optional prefix run and spacer, the emoji
        // attachment, a spacer, then the title run. Spacer runs carry no attributes, only the
        // case's kern: 4 for menu items, otherwise 0.
        TagAttributedTitle expected;
        if (c.prefix) {
            expected.pieces.push_back(TagAttributedTitle::Run{*c.prefix, {c.font, text}, std::nullopt});
            expected.pieces.push_back(TagAttributedTitle::Run{" ", {}, c.kern});
        }
        // Centres the image on the capitals: its y is half the gap between cap height and image
        // height, negative when the image is taller. For example, a cap height of 11 and a
        // 20-point image give y = -4.5.
        const double y = (dorvane::capHeight(c.font) - c.image.height) / 2;
        expected.pieces.push_back(TagAttributedTitle::Attachment{dorvane::image(bulb, c.image, 16),
                                                                 platform::Rect(0, y, c.image.width, c.image.height)});
        expected.pieces.push_back(TagAttributedTitle::Run{" ", {}, c.kern});
        expected.pieces.push_back(TagAttributedTitle::Run{"Study", {c.font, text}, std::nullopt});
        EXPECT_EQ(title, expected);
        EXPECT_EQ(title.lineBreakMode, TagAttributedTitle::LineBreakMode::clipping);

        // Without an emoji the small framework image stands in.
        auto plain = c.compose(titled("Study"));
        // The attachment sits at index 2 after the prefix and spacer when there is a prefix,
        // otherwise at index 0.
        const auto* attachment = std::get_if<TagAttributedTitle::Attachment>(&plain.pieces[c.prefix ? 2 : 0]);
        ASSERT_TRUE(attachment);
        EXPECT_EQ(attachment->image, platform::Image::named("focusSmallIcon", *dorvane::Bundle::framework()));
    }
    // In plain string form, the prefix's own trailing space plus the spacer give two spaces.
    // U+FFFC marks the attachment, and a spacer comes before the title.
    EXPECT_EQ(dorvane::typeButtonAttributedTitle(titled("Study", bulb)).string(), "Focus on  \uFFFC Study");

    // The no-tag entry's button title is the prompt alone.
    auto prompt = dorvane::typeButtonAttributedTitle(titled("x", bulb, true));
    ASSERT_EQ(prompt.pieces.size(), 1u);
    EXPECT_EQ(std::get<TagAttributedTitle::Run>(prompt.pieces[0]),
              (TagAttributedTitle::Run{"Select Tag", {Font::systemFont(16, Font::Weight::bold), text}, std::nullopt}));
    // Other composed titles of the no-tag entry show its localised title.
    EXPECT_EQ(dorvane::cardAttributedTitle(titled("x", std::nullopt, true)).string(), "\uFFFC Focus");
}

TEST_F(TagPresentationTests, CapHeightIsMeasuredFromTheGlyph) {
    // Doubling the point size should about double the cap height; the bounds are loose to suit
    // different system faces.
    const double small = dorvane::capHeight(Font::systemFont(16, Font::Weight::bold));
    const double large = dorvane::capHeight(Font::systemFont(32, Font::Weight::bold));
    // Capitals stand a little under three quarters of the size in the usual faces.
    EXPECT_GT(small, 16 * 0.6);
    EXPECT_LT(small, 16 * 0.8);
    EXPECT_NEAR(large, 2 * small, 1.0);
}

TEST_F(TagPresentationTests, WidgetTagCarriesIdTitleEmojiGoalTypeAndDefaultFlag) {
    Tag tag = titled("Study", bulb);
    tag.setFocusGoal(FocusGoal::lessThanOrEqualTo(3600));
    tag.setType(FocusType::countdown(900));
    // widgetTag copies the id, title, emoji and focus type. A lessThanOrEqualTo goal maps to
    // isGoal false, and the duration is kept.
    auto widget = dorvane::widgetTag(tag);
    EXPECT_EQ(widget.id, "TAG");
    EXPECT_EQ(widget.title, "Study");
    EXPECT_EQ(widget.emoji, bulb);
    ASSERT_TRUE(widget.focusGoal);
    EXPECT_EQ(widget.focusGoal->duration, 3600);
    EXPECT_FALSE(widget.focusGoal->isGoal);
    EXPECT_EQ(widget.focusType, FocusType::countdown(900));
    EXPECT_FALSE(widget.isDefault);

    tag.setFocusGoal(FocusGoal::moreThanOrEqualTo(1800));
    // A moreThanOrEqualTo goal maps to isGoal true, and the conversion works the same from a
    // ThreadSafeTag snapshot.
    EXPECT_TRUE(dorvane::widgetTag(tag.threadSafeTag()).focusGoal->isGoal);

    Tag noTag = titled("ignored", std::nullopt, true);
    // For the no-tag entry the widget copy drops emoji and goal, uses the localized title and the
    // default focus type, whatever the tag holds.
    auto entry = dorvane::widgetTag(noTag);
    EXPECT_EQ(entry.title, "Focus");
    EXPECT_FALSE(entry.emoji);
    EXPECT_FALSE(entry.focusGoal);
    EXPECT_EQ(entry.focusType, FocusType::defaultType());
    EXPECT_TRUE(entry.isDefault);

    // A missing id becomes an empty string rather than staying absent.
    noTag.id.reset();
    EXPECT_EQ(dorvane::widgetTag(noTag).id, "");
}

TEST_F(TagPresentationTests, StateOfMindAssociationsKeepOrderAndRepeats) {
    using Association = platform::StateOfMind::Association;
    Tag tag = titled("Study");
    // Raw values map onto associations in list order with duplicates kept. 99 is passed through as
    // a raw enum value, and a tag with no list gives no associations.
    tag.stateOfMindAssociationsList = {17, 5, 17, 99};
    EXPECT_EQ(dorvane::stateOfMindAssociations(tag),
              (std::vector<Association>{Association::work, Association::family, Association::work,
                                        static_cast<Association>(99)}));
    EXPECT_TRUE(dorvane::stateOfMindAssociations(titled("Study")).empty());
}
