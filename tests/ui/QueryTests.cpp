#include <fstream>

#include <gtest/gtest.h>

#include "UITestSupport.hpp"

namespace ui = platform::ui;
namespace query = platform::query;
using platform::Color;
using platform::Font;
using platform::Text;
using platform::View;
using uitest::laidOut;
using uitest::one;

namespace {

struct Badge {
    std::string title;
    View body(const platform::EnvironmentValues& env) const {
        // A version branch, as the widget views write them.
        Font font = Font::systemFont(env.isSystemAtLeast(17) ? 15 : 13, Font::Weight::semibold);
        return Text::verbatim(title).font(font).view().identifier("badge.title");
    }
};

View sample(platform::Date start) {
    auto url = *platform::URL::fromString("dorvane://x-callback-url/start-focus?tag=7&widget=StartFocusWidget");
    return ui::VStack({ui::Component("Badge", Badge{"Deep work"}, {{"title", "Deep work"}}),
                       Text::timerInterval(platform::DateInterval(start, 25 * 60.0)).view().identifier("timer"),
                       ui::HStack({ui::Key("Start"), ui::SystemImage("play.fill")})
                           .foregroundColor(Color::rgb24(0xFF8D57))
                           .link(url)
                           .identifier("button.start")})
        .font(Font::systemFont(12))
        .widgetURL(*platform::URL::fromString("dorvane://x-callback-url/home"));
}

}  // namespace

class QueryTests : public testsupport::PlatformTest {};

TEST_F(QueryTests, FindsByIdentifierComponentKindTextAndLink) {
    auto tree = laidOut(sample(testsupport::referenceDate()), {329, 155});
    EXPECT_EQ(query::findAll(tree, query::kind("Text")).size(), 3u);
    const auto* badge = query::findOne(tree, query::component("Badge"));
    ASSERT_TRUE(badge);
    EXPECT_EQ(query::shownText(*badge), "Deep work");
    EXPECT_TRUE(query::findOne(tree, query::text("Start")));
    EXPECT_TRUE(query::findOne(tree, query::textContaining("work")));
    EXPECT_FALSE(query::findOne(tree, query::text("Stop")));
    // Deep links compare by their parts: the query's order does not matter.
    const auto* link =
        query::findOne(tree, query::link("dorvane://x-callback-url/start-focus?widget=StartFocusWidget&tag=7"));
    ASSERT_TRUE(link);
    EXPECT_FALSE(
        query::findOne(tree, query::link("dorvane://x-callback-url/start-focus?tag=8&widget=StartFocusWidget")));
    // A node's link is the nearest around it.
    const auto& start = *query::findOne(tree, query::text("Start"));
    EXPECT_EQ(query::linkURL(start)->path(), "/start-focus");
    EXPECT_EQ(query::linkURL(one(tree, "timer"))->path(), "/home");
    // Several matches for findOne is a mistake in the test.
    EXPECT_THROW(query::findOne(tree, query::kind("Text")), std::runtime_error);
}

TEST_F(QueryTests, TextsShowAtTheEnvironmentsNowWithTheirEffectiveStyle) {
    auto env = uitest::environment();
    env.now = testsupport::referenceDate() + 10 * 60;
    auto tree = laidOut(sample(testsupport::referenceDate()), {329, 155}, env);
    EXPECT_EQ(query::shownText(one(tree, "timer")), "15:00");
    EXPECT_EQ(query::font(one(tree, "timer"))->pointSize(), 12);
    EXPECT_EQ(query::foregroundColor(one(tree, "timer")), Color::black());
    EXPECT_EQ(query::foregroundColor(one(tree, "button.start")), Color::rgb24(0xFF8D57));
    // The component's own font wins over the inherited one; its branch follows the system version.
    EXPECT_EQ(query::font(one(tree, "badge.title"))->pointSize(), 15);
    EXPECT_EQ(query::font(one(tree, "badge.title"))->weight(), Font::Weight::semibold);
    env.systemVersion = {16, 4, 0};
    auto older = laidOut(sample(testsupport::referenceDate()), {329, 155}, env);
    EXPECT_EQ(query::font(one(older, "badge.title"))->pointSize(), 13);
    // Dark scheme: the primary label colour turns white.
    env.colorScheme = platform::ColorScheme::dark;
    auto dark = laidOut(sample(testsupport::referenceDate()), {329, 155}, env);
    EXPECT_EQ(query::foregroundColor(one(dark, "timer")), Color::white());
}

TEST_F(QueryTests, LocalisedSentencesKeepTheStylesOfTheirArguments) {
    testsupport::TemporaryDirectory resources;
    std::filesystem::create_directories(resources.path() / "en.lproj");
    std::ofstream(resources.path() / "en.lproj" / "Localizable.strings") << "\"focus.left\" = \"%@ left of %2$@\";\n";
    auto env = uitest::environment();
    env.bundle = platform::Bundle("test.bundle", resources.path());
    Text sentence = Text::localized("focus.left", {Text::verbatim("5 min").bold(), Text::verbatim("25")});
    auto runs = sentence.shownRuns(env);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, "5 min");
    EXPECT_EQ(runs[0].second.weight, Font::Weight::bold);
    EXPECT_EQ(runs[1].first, " left of ");
    EXPECT_EQ(runs[2].first, "25");
    EXPECT_EQ(sentence.shownString(env), "5 min left of 25");
    // A missing key reads as the key; a missing argument as nothing.
    EXPECT_EQ(Text::localized("missing.key").shownString(env), "missing.key");
    EXPECT_EQ(Text::localized("focus.left", {Text::verbatim("1")}).shownString(env), "1 left of ");
}

TEST_F(QueryTests, DumpIsTheLaidOutTreeWithTextsAsShown) {
    View view = ui::VStack(platform::HorizontalAlignment::leading, 4,
                           {Text::verbatim("Focus").font(Font::systemFont(17, Font::Weight::semibold)),
                            ui::Rectangle().frame(20, 10).foregroundColor(Color::rgb24(0x3F8EFF))})
                    .link(*platform::URL::fromString("dorvane://x-callback-url/home"))
                    .identifier("root");
    auto tree = laidOut(view, {155, 155});
    auto json = query::dump(tree);
    EXPECT_EQ(json["kind"], "identifier");
    EXPECT_EQ(json["identifier"], "root");
    const auto& link = json["children"][0];
    EXPECT_EQ(link["link"], "dorvane://x-callback-url/home");
    const auto& stack = link["children"][0];
    EXPECT_EQ(stack["kind"], "VStack");
    const auto& text = stack["children"][0];
    EXPECT_EQ(text["text"], "Focus");
    EXPECT_EQ(text["font"]["weight"], "semibold");
    EXPECT_EQ(text["color"], "#000000ff");
    const auto& rectangle = stack["children"][1]["children"][0];
    EXPECT_EQ(rectangle["kind"], "Rectangle");
    EXPECT_EQ(rectangle["fill"], "#3f8effff");
    EXPECT_EQ(rectangle["frame"][2], 20);
    // Stable: the same tree dumps the same text.
    EXPECT_EQ(json.dump(), query::dump(laidOut(view, {155, 155})).dump());
}

TEST_F(QueryTests, NodesMadeByNameStillResolve) {
    // The seed form of views (string attributes) lays out like the typed one.
    View legacy =
        View::make("frame", {{"maxWidth", "inf"}, {"minWidth", "0"}, {"alignment", "leading"}}, {Text::verbatim("12")});
    auto tree = laidOut(legacy.modified("HandGestureShortcut", {{"shortcut", "primaryAction"}}), {155, 40});
    EXPECT_EQ(tree.frame.width(), 155);
    const auto& text = *query::findOne(tree, query::kind("Text"));
    EXPECT_EQ(text.frame.minX(), 0);
    EXPECT_EQ(query::shownText(tree), "12");
}

TEST_F(QueryTests, CopiedAndMovedTreesKeepTheirLinks) {
    std::optional<platform::ResolvedNode> copy;
    {
        auto original = laidOut(sample(testsupport::referenceDate()), {329, 155});
        copy = original;  // the original goes at the end of the block
    }
    auto moved = std::move(*copy);
    copy.reset();
    const auto& start = *query::findOne(moved, query::text("Start"));
    EXPECT_EQ(query::linkURL(start)->path(), "/start-focus");
    EXPECT_EQ(query::linkURL(one(moved, "timer"))->path(), "/home");
}

// Each text says what is drawn of it and with which face; a frame is where the view
// is drawn, its offsets included; a trimmed shape gives its trim.
TEST_F(QueryTests, DumpTellsWhatEachTextDrawsAndWhere) {
    platform::StrokeStyle style;
    style.lineWidth = 2;
    View view = ui::VStack(
        platform::HorizontalAlignment::leading, 0,
        {Text::verbatim("Checking Every").font(Font::systemFont(17, Font::Weight::semibold)).view().lineLimit(1),
         Text::verbatim("Checking Every 12:30").font(Font::systemFont(17)).view().lineLimit(1).frame(60, 30),
         ui::Stroke(platform::Shape::circle().trim(0.25, 0.75), platform::Paint(platform::DynamicColor(Color::black())),
                    style)
             .frame(20, 20)
             .offset(7, -3)});
    auto tree = laidOut(view, {155, 155});
    auto json = query::dump(tree);
    const auto& texts = json["children"];
    const auto& whole = texts[0];
    EXPECT_EQ(whole["shown"], "Checking Every");
    EXPECT_EQ(whole["truncated"], false);
    EXPECT_EQ(whole["scale"], 1);
    EXPECT_EQ(whole["face"], "DorvaneSans-Bold.ttf");  // semibold is drawn bold

    auto cut = query::findAll(tree, query::textContaining("12:30"));
    ASSERT_EQ(cut.size(), 1u);
    std::string dumped = query::dump(*cut.front()).dump();
    auto cutJSON = query::dump(*cut.front());
    EXPECT_EQ(cutJSON["truncated"], true) << dumped;
    EXPECT_TRUE(cutJSON["shown"].get<std::string>().ends_with("…")) << dumped;
    EXPECT_EQ(cutJSON["text"], "Checking Every 12:30");

    const auto& moved = texts[2];
    EXPECT_EQ(moved["offset"], (nlohmann::json{7, -3}));
    const auto& shape = moved["children"][0]["children"][0];
    EXPECT_EQ(shape["trim"], (nlohmann::json{0.25, 0.75})) << moved.dump();
    // Where it is drawn: the stack places it at the offset's frame, moved by 7, -3.
    EXPECT_EQ(shape["frame"][0], moved["frame"][0].get<double>() + 7) << moved.dump();
    EXPECT_EQ(shape["frame"][1], moved["frame"][1].get<double>() - 3) << moved.dump();
}
