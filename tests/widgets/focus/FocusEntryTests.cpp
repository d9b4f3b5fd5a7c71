#include <set>

#include <gtest/gtest.h>

#include "FocusTestSupport.hpp"
#include "widgets/focus/FocusEntry.hpp"

using dorvane::FocusEntry;
using dorvane::FocusTimeOfDaysConfigurationIntent;
using dorvane::FocusWidgetTag;
using dorvane::ViewFocusWidgetIntent;
using dorvane::WidgetTheme;
using focustest::tag;
using Ids = std::vector<std::string>;

namespace {

class FocusEntryTests : public testsupport::PlatformTest {};

std::optional<std::vector<FocusWidgetTag>> options(std::optional<Ids> ids) {
    if (!ids) return std::nullopt;
    std::vector<FocusWidgetTag> tags;
    for (const auto& id : *ids) tags.emplace_back(id, id);
    return tags;
}

ViewFocusWidgetIntent configured(std::optional<Ids> ids, WidgetTheme theme = WidgetTheme::unknown) {
    ViewFocusWidgetIntent intent;
    intent.setTheme(theme);
    intent.setTags(options(std::move(ids)));
    return intent;
}

}  // namespace

TEST_F(FocusEntryTests, TagIdsComeFromTheConfigurationElseFromTheStoredTags) {
    struct Case {
        const char* name;
        std::optional<Ids> configured;
        std::optional<Ids> stored;  // none: never written
        std::optional<Ids> expected;
    };
    const std::vector<Case> cases = {
        {"order and duplicates kept", Ids{"B", "A", "B"}, Ids{"A", "B"}, Ids{"B", "A", "B"}},
        {"a deleted tag stays", Ids{"gone", "A"}, Ids{"A"}, Ids{"gone", "A"}},
        {"empty takes the stored list", Ids{}, Ids{"A", "B"}, Ids{"A", "B"}},
        {"absent takes the stored list", std::nullopt, Ids{"B", "A"}, Ids{"B", "A"}},
        {"absent over an empty stored list", std::nullopt, Ids{}, Ids{}},
        {"absent, never written", std::nullopt, std::nullopt, std::nullopt},
        {"empty, never written", Ids{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        dorvane::AppGroupKeys::widgetTags().reset();
        if (c.stored) {
            std::vector<dorvane::WidgetTag> tags;
            for (const auto& id : *c.stored) tags.push_back(tag(id, id + " title", std::nullopt));
            dorvane::IntentDatabase::setTags(tags);
        } else {
            platform::UserDefaults::suite("group.app.dorvane")->removeObject("IntentDatabase.Tags");
        }
        FocusEntry fromView(platform::Date(5), configured(c.configured, WidgetTheme::dark));
        EXPECT_EQ(fromView.tagIds, c.expected) << c.name;
        EXPECT_EQ(fromView.configurationTheme, WidgetTheme::dark) << c.name;
        EXPECT_EQ(fromView.date, platform::Date(5));

        FocusTimeOfDaysConfigurationIntent ofDays;
        ofDays.setMainTags(options(c.configured));
        ofDays.setChartTags(std::vector{FocusWidgetTag("A", "A").withDateRange(dorvane::DateRange::monthly)});
        EXPECT_EQ(FocusEntry(platform::Date(5), ofDays).tagIds, c.expected) << c.name << " (of days)";
    }
}

TEST_F(FocusEntryTests, OptionsWithoutIdentifierAreSkippedAndAllMissingFallsBack) {
    focustest::writeTags({tag("A", "a", std::nullopt), tag("B", "b", std::nullopt)});
    ViewFocusWidgetIntent intent;
    intent.setTags(
        std::vector{FocusWidgetTag(std::nullopt, "x"), FocusWidgetTag("B", "b"), FocusWidgetTag(std::nullopt, "y")});
    EXPECT_EQ(FocusEntry(platform::Date(0), intent).tagIds, (Ids{"B"}));
    intent.setTags(std::vector{FocusWidgetTag(std::nullopt, "x")});
    EXPECT_EQ(FocusEntry(platform::Date(0), intent).tagIds, (Ids{"A", "B"}));
}

TEST_F(FocusEntryTests, WithoutIntentTheSystemThemeAndTheDefaultTags) {
    focustest::writeTags({tag("A", "a", std::nullopt)});
    FocusEntry entry(platform::Date(9), std::optional<ViewFocusWidgetIntent>());
    EXPECT_EQ(entry.configurationTheme, WidgetTheme::system);
    EXPECT_EQ(entry.tagIds, (Ids{"A"}));
    EXPECT_EQ(entry.widgetEnvironment, dorvane::WidgetEnvironmentValues::default_());
}

TEST_F(FocusEntryTests, TodaysRecordIsReadWhenTheEntryIsBuilt) {
    focustest::writeTags(focustest::fixtureTags());
    FocusEntry before(platform::Date(0), configured(Ids{"work"}));
    EXPECT_FALSE(before.data);
    EXPECT_EQ(before.tagIds, (Ids{"work"}));

    focustest::writeToday(focustest::day(platform::Date(0), {{"work", 600}, {"read", 60}}));
    FocusEntry after(platform::Date(0), configured(Ids{"work"}));
    ASSERT_TRUE(after.data);
    EXPECT_EQ(after.data->totalTime(), 660);
    EXPECT_FALSE(before.data);
}

TEST_F(FocusEntryTests, ThePlaceholderIsBuiltOnceFromTheStoredTags) {
    focustest::writeTags({tag("A", "a", std::nullopt), tag("B", "b", std::nullopt)});
    const FocusEntry& first = FocusEntry::placeholder();
    EXPECT_EQ(first.tagIds, (Ids{"A", "B"}));
    EXPECT_EQ(first.configurationTheme, WidgetTheme::unknown);
    EXPECT_EQ(first.date, testsupport::referenceDate());
    auto quote = first.quote;

    focustest::writeTags({tag("C", "c", std::nullopt)});
    focustest::writeToday(focustest::day(platform::Date(0), {{"C", 600}}));
    clock->advance(3600);
    const FocusEntry& again = FocusEntry::placeholder();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.tagIds, (Ids{"A", "B"}));
    EXPECT_EQ(again.quote, quote);
    EXPECT_FALSE(again.data);
    EXPECT_EQ(again.date, testsupport::referenceDate());
}

TEST_F(FocusEntryTests, EveryEntryDrawsItsQuoteFromTheSeededSource) {
    auto draw = [] {
        std::vector<std::string> texts;
        for (int i = 0; i < 40; ++i)
            texts.push_back(FocusEntry(platform::Date(0), WidgetTheme::system, Ids{"A"}).quote->text());
        return texts;
    };
    FocusEntry::seedQuoteSource(42);
    auto first = draw();
    FocusEntry::seedQuoteSource(42);
    EXPECT_EQ(draw(), first);
    FocusEntry::seedQuoteSource(43);
    EXPECT_NE(draw(), first);

    // Every entry draws anew: forty entries show many quotes, each from the catalogue.
    std::set<std::string> distinct(first.begin(), first.end());
    EXPECT_GT(distinct.size(), 25u);
    std::set<std::string> catalogue;
    for (const auto& quote : dorvane::Quote::quotes()) catalogue.insert(quote->text());
    for (const auto& text : distinct) EXPECT_TRUE(catalogue.count(text)) << text;
}

TEST_F(FocusEntryTests, DrawsReachEveryQuoteOfTheCatalogue) {
    FocusEntry::seedQuoteSource(7);
    auto quotes = dorvane::Quote::quotes();
    std::set<std::string> seen;
    for (int i = 0; i < 4000; ++i) seen.insert(FocusEntry::drawQuote()->text());
    EXPECT_EQ(seen.size(), quotes.size());
}
