#include <gtest/gtest.h>

#include "FocusViewSupport.hpp"
#include "core/Extensions/Colors.hpp"
#include "widgets/focus/FocusOfDaysWidget.hpp"
#include "widgets/focus/StartFocusWidget.hpp"
#include "widgets/shell/WidgetAssets.hpp"

using dorvane::FocusEntry;
using dorvane::StartFocusWidget;
using dorvane::WidgetTheme;
using focustest::Look;
using platform::WidgetFamily;
namespace query = platform::query;
using Ids = std::vector<std::string>;

namespace {

class StartFocusWidgetTests : public focustest::FocusWidgetTest {
protected:
    // Tags A to G with rows today, except those in `missing`.
    static void writeRows(const Ids& ids, const Ids& missing = {}) {
        std::vector<dorvane::WidgetTag> tags;
        dorvane::FocusTimeToday today;
        today.date = platform::Date::now();
        for (const auto& id : ids) {
            auto goal = id == "C" ? std::nullopt : std::optional<double>(3600);
            tags.push_back(focustest::tag(id, "Tag " + id, std::nullopt,
                                          goal ? std::optional(dorvane::WidgetFocusGoal{*goal, true}) : std::nullopt));
            if (std::find(missing.begin(), missing.end(), id) == missing.end())
                today.focusTimes.emplace_back(id, std::nullopt, "Tag " + id, 600, goal, focustest::colorOf(id));
        }
        focustest::writeTags(tags);
        focustest::writeToday(today);
    }
    static FocusEntry entry(const Ids& ids, WidgetTheme theme = WidgetTheme::light) {
        return FocusEntry(platform::Date::now(), theme, ids);
    }
    // The URL of the first link in the subtree.
    static std::optional<platform::URL> linkIn(const platform::ResolvedNode& node) {
        auto links = query::findAll(
            node, [](const platform::ResolvedNode& n) { return n.kind == "link" || n.kind == "widgetURL"; });
        if (links.empty()) return std::nullopt;
        return query::linkURL(*links.front());
    }
    // The tag identifiers of the cells, row by row (the pair rows in order).
    static std::vector<Ids> cellRows(const platform::ResolvedNode& root) {
        std::vector<Ids> rows;
        for (const auto* row : query::findAll(root, query::kind("HStack"))) {
            Ids ids;
            for (const auto& child : row->children)
                for (const auto* cell : query::findAll(child, [](const platform::ResolvedNode& n) {
                         return std::holds_alternative<platform::nodes::Identifier>(n.data) &&
                                std::get<platform::nodes::Identifier>(n.data).identifier.rfind("tag.", 0) == 0;
                     }))
                    ids.push_back(std::get<platform::nodes::Identifier>(cell->data).identifier.substr(4));
            if (!ids.empty() && ids.size() == row->children.size()) rows.push_back(ids);
        }
        return rows;
    }
};

}  // namespace

TEST_F(StartFocusWidgetTests, RowListsDropTagsWithoutARowAndLookOnlyAtTheFirstIdentifiers) {
    writeRows({"A", "B", "C", "D", "E"}, {"B"});
    auto e = entry({"A", "B", "C", "D", "E"});
    auto ids = [](const std::vector<StartFocusWidget::Row>& rows) {
        Ids out;
        for (const auto& row : rows) out.push_back(row.tagId());
        return out;
    };
    EXPECT_EQ(ids(StartFocusWidget::rowList(e, 4)), (Ids{"A", "C", "D"}));
    EXPECT_EQ(ids(StartFocusWidget::rowList(e, 6)), (Ids{"A", "C", "D", "E"}));

    auto medium = tree(StartFocusWidget::content(e), WidgetFamily::systemMedium);
    EXPECT_EQ(cellRows(medium), (std::vector<Ids>{{"A", "C"}, {"D"}}));
    auto large = tree(StartFocusWidget::content(e), WidgetFamily::systemLarge);
    EXPECT_EQ(cellRows(large), (std::vector<Ids>{{"A", "C"}, {"D", "E"}}));
    EXPECT_TRUE(query::findOne(large, query::identifier("stretch")));
}

TEST_F(StartFocusWidgetTests, SixOrMoreRowsFillTheLargeLayoutAndASeventhIsNeverShown) {
    writeRows({"A", "B", "C", "D", "E", "F", "G"});
    auto seven = tree(StartFocusWidget::content(entry({"A", "B", "C", "D", "E", "F", "G"})), WidgetFamily::systemLarge);
    EXPECT_EQ(cellRows(seven), (std::vector<Ids>{{"A", "B"}, {"C", "D"}, {"E", "F"}}));
    EXPECT_FALSE(query::findOne(seven, query::identifier("stretch")));
    EXPECT_FALSE(query::findOne(seven, query::identifier("tag.G")));

    auto five = tree(StartFocusWidget::content(entry({"A", "B", "C", "D", "E"})), WidgetFamily::systemLarge);
    EXPECT_EQ(cellRows(five), (std::vector<Ids>{{"A", "B"}, {"C", "D"}, {"E"}}));  // an odd count

    auto three = tree(StartFocusWidget::content(entry({"A", "B", "C"})), WidgetFamily::systemMedium);
    EXPECT_EQ(cellRows(three), (std::vector<Ids>{{"A", "B"}, {"C"}}));
}

TEST_F(StartFocusWidgetTests, TagCellsShowTheRowAndStartAFocusOfTheirTag) {
    writeRows({"A", "C"});
    auto e = entry({"A", "C"});
    auto a = StartFocusWidget::tagCell(*StartFocusWidget::tagRow(e, 0), e);
    EXPECT_EQ(a.title, "Tag A");
    EXPECT_EQ(a.value.timeIntervalValue(), 600);
    ASSERT_TRUE(a.totalValue);
    EXPECT_EQ(a.totalValue->timeIntervalValue(), 3600);
    ASSERT_TRUE(a.progressTintColors);
    EXPECT_EQ(a.progressTintColors->regular, platform::DynamicColor(dorvane::colorFromHex(focustest::colorOf("A"))));
    EXPECT_EQ(a.progressTintColors->bold, a.progressTintColors->regular);
    EXPECT_EQ(a.theme, WidgetTheme::light);
    auto c = StartFocusWidget::tagCell(*StartFocusWidget::tagRow(e, 1), e);
    EXPECT_FALSE(c.totalValue);  // a tag without a goal

    auto medium = tree(StartFocusWidget::content(e), WidgetFamily::systemMedium);
    const auto* cell = query::findOne(medium, query::identifier("tag.C"));
    ASSERT_TRUE(cell);
    auto url = linkIn(*cell);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), "/start-focus");
    EXPECT_EQ(queryOf(*url), (std::map<std::string, std::string>{
                                 {"tagId", "C"}, {"widget_name", "StartFocusWidget"}, {"widget_family", "medium"}}));
    EXPECT_EQ(query::shownText(*cell), "Tag C 10M");
}

TEST_F(StartFocusWidgetTests, TheLargeHeaderShowsTodaysTotalAndTheQuoteAndOpensTheFocusView) {
    writeRows({"A", "C"});
    focustest::writeToday(focustest::day(platform::Date::now(), {{"A", 600}, {"C", 1200}, {"other", 3000}}));
    auto e = entry({"A"});
    auto large = tree(StartFocusWidget::content(e), WidgetFamily::systemLarge);
    const auto* header = query::findOne(large, query::identifier("header"));
    ASSERT_TRUE(header);
    auto url = linkIn(*header);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), "/view-focus-time");
    EXPECT_EQ(queryOf(*url),
              (std::map<std::string, std::string>{{"widget_name", "StartFocusWidget"}, {"widget_family", "large"}}));
    auto shown = query::shownText(*header);
    EXPECT_NE(shown.find("1H20M"), std::string::npos) << shown;  // every tag of the day, shown or not
    EXPECT_NE(shown.find(e.quote->text()), std::string::npos) << shown;

    dorvane::AppGroupKeys::focusTimeToday().reset();
    auto noRecord = tree(StartFocusWidget::content(entry({"A"})), WidgetFamily::systemLarge);
    EXPECT_TRUE(cellRows(noRecord).empty());
    EXPECT_TRUE(query::findOne(noRecord, query::identifier("stretch")));
}

TEST_F(StartFocusWidgetTests, TheTotalPanelKeepsItsTextsReadable) {
    focustest::writeFixtureSuite();
    dorvane::FocusTimeOfDaysConfigurationIntent ofDaysIntent;
    const dorvane::FocusOfDaysEntry ofDays(platform::Date::now(), ofDaysIntent);
    struct Case {
        std::string name;
        platform::View content;
        WidgetFamily family;
        Look look;
    } cases[] = {
        {"start focus, large", StartFocusWidget::content(entry({"work"})), WidgetFamily::systemLarge, Look::light},
        {"start focus, large, StandBy", StartFocusWidget::content(entry({"work"})), WidgetFamily::systemLarge,
         Look::standBy},
        {"focus of days, extra large", dorvane::FocusOfDaysWidget::content(ofDays), WidgetFamily::systemExtraLarge,
         Look::dark},
    };
    for (const auto& c : cases) {
        auto root = tree(c.content, c.family, c.look);
        const auto* panel = query::findOne(root, query::component("TotalTimeView"));
        ASSERT_TRUE(panel) << c.name;
        EXPECT_EQ(panel->frame.height(), 90) << c.name;
        const auto* caption = query::findOne(*panel, query::identifier("total.caption"));
        const auto* figure = query::findOne(*panel, query::identifier("total.figure"));
        ASSERT_TRUE(caption && figure) << c.name;
        EXPECT_EQ(query::shownText(*caption), "Focus Time Today") << c.name;
        const auto* captionText = query::findAll(*caption, query::kind("Text")).front();
        const auto* figureText = query::findAll(*figure, query::kind("Text")).front();
        // The 28-point figure fits the panel at full size; the caption may shrink a
        // little to fit the panel's width, never to a few points.
        EXPECT_GE(captionText->textSetting.scale, 0.7) << c.name;
        EXPECT_GE(figureText->textSetting.scale, 0.9) << c.name;
        EXPECT_GE(figure->frame.height(), 28) << c.name;
        EXPECT_GE(caption->frame.minY(), panel->frame.minY() - 0.5) << c.name;
        EXPECT_LE(caption->frame.maxY(), figure->frame.minY() + 0.5) << c.name;
        EXPECT_LE(figure->frame.maxY(), panel->frame.maxY() + 0.5) << c.name;
    }
}

TEST_F(StartFocusWidgetTests, TheSmallWidgetOpensTheFirstTagOrNone) {
    writeRows({"A", "B"}, {"A"});
    auto withRow = tree(StartFocusWidget::content(entry({"B", "A"})), WidgetFamily::systemSmall);
    auto urls = query::findAll(withRow, query::kind("widgetURL"));
    ASSERT_EQ(urls.size(), 1u);
    auto url = query::linkURL(*urls.front());
    EXPECT_EQ(queryOf(*url), (std::map<std::string, std::string>{
                                 {"tagId", "B"}, {"widget_name", "StartFocusWidget"}, {"widget_family", "small"}}));
    EXPECT_NE(query::shownText(withRow).find("Tag B"), std::string::npos);

    // The first tag has no row: an empty cell at 0, not the second tag.
    auto without = tree(StartFocusWidget::content(entry({"A", "B"})), WidgetFamily::systemSmall);
    auto emptyURL = query::linkURL(*query::findAll(without, query::kind("widgetURL")).front());
    EXPECT_EQ(queryOf(*emptyURL),
              (std::map<std::string, std::string>{{"widget_name", "StartFocusWidget"}, {"widget_family", "small"}}));
    EXPECT_EQ(query::shownText(without), "0S");
}

TEST_F(StartFocusWidgetTests, StandByDrawsDarkAndSaysSoInEveryLink) {
    writeRows({"A", "B"});
    auto e = entry({"A", "B"}, WidgetTheme::light);
    auto standBy = tree(StartFocusWidget::content(e), WidgetFamily::systemLarge, Look::standBy);
    auto links = query::findAll(standBy, query::kind("link"));
    ASSERT_EQ(links.size(), 3u);  // the header and two cells
    for (const auto* link : links) EXPECT_EQ(queryOf(*query::linkURL(*link))["widget_family"], "stand_by");
    for (const auto* cell : query::findAll(standBy, query::component("DataEntryWithProgressView")))
        EXPECT_EQ(cell->children.empty(), false);
    // Light-themed texts take the dark theme's colour in StandBy.
    auto text = query::foregroundColor(*query::findOne(standBy, query::identifier("tag.A")));
    auto lightText = query::foregroundColor(
        *query::findOne(tree(StartFocusWidget::content(e), WidgetFamily::systemLarge), query::identifier("tag.A")));
    ASSERT_TRUE(text && lightText);
    EXPECT_EQ(*text, dorvane::WidgetAssets::color("text-dark").dark());
    EXPECT_NE(*text, *lightText);

    auto live = e;
    live.widgetEnvironment.isStandBy = true;
    EXPECT_EQ(StartFocusWidget::viewTheme(live), WidgetTheme::dark);
    EXPECT_EQ(StartFocusWidget::viewTheme(e), WidgetTheme::light);
}

TEST_F(StartFocusWidgetTests, ProviderAndDeclaration) {
    focustest::writeTags({focustest::tag("A", "a", std::nullopt), focustest::tag("B", "b", std::nullopt)});
    StartFocusWidget::Provider provider;
    dorvane::ViewFocusWidgetIntent intent;
    std::vector<platform::Timeline<FocusEntry>> timelines;
    for (int i = 0; i < 2; ++i) provider.getTimeline(intent, {}, [&](auto t) { timelines.push_back(std::move(t)); });
    ASSERT_EQ(timelines.size(), 2u);
    for (const auto& timeline : timelines) {
        ASSERT_EQ(timeline.entries.size(), 1u);
        EXPECT_EQ(timeline.entries[0].date, platform::Date::now());
        EXPECT_EQ(timeline.policy, platform::TimelineReloadPolicy::atEnd());
        EXPECT_EQ(timeline.entries[0].tagIds, (Ids{"A", "B"}));
    }
    EXPECT_NE(timelines[0].entries[0].quote, timelines[1].entries[0].quote);

    std::optional<FocusEntry> snapshot;
    provider.getSnapshot(intent, {}, [&](FocusEntry e) { snapshot = e; });
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->tagIds, (Ids{"A", "B"}));

    FocusEntry placeholder = provider.placeholder({});
    focustest::writeTags({focustest::tag("C", "c", std::nullopt)});
    clock->advance(60);
    EXPECT_EQ(provider.placeholder({}).quote, placeholder.quote);
    EXPECT_EQ(provider.placeholder({}).date, placeholder.date);
    EXPECT_EQ(provider.placeholder({}).tagIds, (Ids{"A", "B"}));

    auto configuration = StartFocusWidget{"FocusWidget"}.body();
    EXPECT_EQ(configuration.kind(), "FocusWidget");
    EXPECT_EQ(configuration.intentKind(), "ViewFocusWidgetIntent");
    EXPECT_EQ(configuration.displayName(), "Focus Widget");
    EXPECT_EQ(configuration.description(), "Start focus with single tap.");
    EXPECT_EQ(
        configuration.families(),
        (std::vector<WidgetFamily>{WidgetFamily::systemSmall, WidgetFamily::systemMedium, WidgetFamily::systemLarge}));
    EXPECT_TRUE(configuration.contentMarginsAreDisabled());
    useSystem("16.4");
    EXPECT_FALSE(StartFocusWidget{"FocusWidget"}.body().contentMarginsAreDisabled());
}

TEST_F(StartFocusWidgetTests, TheWholeContentIsPrivacySensitiveFromIOS15) {
    writeRows({"A"});
    auto e = entry({"A"});
    auto redacted = tree(StartFocusWidget::content(e), WidgetFamily::systemMedium, Look::redacted);
    EXPECT_TRUE(query::findOne(redacted, query::identifier("tag.A"))->privacySensitive);
    auto old = tree(StartFocusWidget::content(e), WidgetFamily::systemMedium, Look::redacted, "14.8");
    EXPECT_FALSE(query::findOne(old, query::identifier("tag.A"))->privacySensitive);
}
