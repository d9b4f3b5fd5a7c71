#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "ScheduleTestSupport.hpp"
#include "catalogues/quotes/Quote.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "schedules/QuellaneQuotesCenter.hpp"
#include "shared/AppGroupKeys.hpp"

using namespace dorvane;

namespace {
using QuellaneQuotesTests = testsupport::ScheduleTest;

const char* kSelectedKey = "Dorvane.quellaneSelectedQuotesCategories";
const char* kCustomKey = "Dorvane.quellaneCustomQuotes";

platform::PropertyList stringArray(std::vector<std::string> values) {
    platform::PlistArray array;
    for (auto& value : values) array.push_back(platform::PropertyList(std::move(value)));
    return array;
}

std::vector<std::string> builtInTexts(const std::set<std::string>& categories) {
    std::vector<std::string> texts;
    for (const auto& quote : Quote::quotes())
        if (categories.count(quote->categories().front().rawValue())) texts.push_back(quote->localized());
    return texts;
}
}  // namespace

TEST_F(QuellaneQuotesTests, WithNothingStoredDrawsFromInspirationProductiveAndLife) {
    QuellaneQuotesCenter quotes;
    EXPECT_EQ(quotes.categories(), QuoteCategory::allCases());
    EXPECT_EQ(
        quotes.selectedCategories(),
        (std::vector<QuoteCategory>{QuoteCategory::inspiration(), QuoteCategory::productive(), QuoteCategory::life()}));
    EXPECT_TRUE(quotes.customQuotes().empty());
    const auto expected = builtInTexts({"inspiration", "productive", "life"});
    EXPECT_EQ(expected.size(), 67u + 61u + 20u);
    EXPECT_EQ(quotes.candidates(), expected);
    for (int i = 0; i < 20; ++i) {
        auto drawn = quotes.randomQuote("Mail");
        EXPECT_NE(std::find(expected.begin(), expected.end(), drawn), expected.end()) << drawn;
    }
    // Loading wrote nothing.
    EXPECT_TRUE(appGroupSuite()->dictionaryRepresentation().empty());
}

TEST_F(QuellaneQuotesTests, StoredValuesLoadWithUnknownNamesDropped) {
    appGroupSuite()->set(kSelectedKey, stringArray({"love", "Focus", "wisdom", "LIFE"}));
    appGroupSuite()->set(kCustomKey, stringArray({"Mine first", "Mine second"}));
    QuellaneQuotesCenter quotes;
    EXPECT_EQ(quotes.selectedCategories(),
              (std::vector<QuoteCategory>{QuoteCategory::love(), QuoteCategory::wisdom()}));
    auto candidates = quotes.candidates();
    ASSERT_EQ(candidates.size(), 2u + 16u + 47u);
    EXPECT_EQ(candidates[0], "Mine first");
    EXPECT_EQ(candidates[1], "Mine second");
    EXPECT_EQ(candidates[2], Quote::defaultQuote()->text());  // catalogue order: wisdom before love

    // An empty stored selection leaves only the user's own quotes.
    appGroupSuite()->set(kSelectedKey, stringArray({}));
    QuellaneQuotesCenter onlyMine;
    EXPECT_EQ(onlyMine.candidates(), (std::vector<std::string>{"Mine first", "Mine second"}));
    std::set<std::string> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(onlyMine.randomQuote(""));
    EXPECT_EQ(drawn, (std::set<std::string>{"Mine first", "Mine second"}));
}

TEST_F(QuellaneQuotesTests, NothingToDrawFromGivesTheEmptyText) {
    QuellaneQuotesCenter quotes;
    quotes.setSelectedCategories({});
    EXPECT_EQ(quotes.randomQuote("Mail"), "");
}

TEST_F(QuellaneQuotesTests, TheAppNameReplacesEveryToken) {
    QuellaneQuotesCenter quotes;
    quotes.setSelectedCategories({});
    quotes.setCustomQuotes({"Close [app] now; [app] will wait."});
    EXPECT_EQ(quotes.randomQuote("Mail"), "Close Mail now; Mail will wait.");
    EXPECT_EQ(quotes.randomQuote(""), "Close  now;  will wait.");
    // A name that holds the token is put in once, not expanded again.
    EXPECT_EQ(quotes.randomQuote("[app]"), "Close [app] now; [app] will wait.");
}

TEST_F(QuellaneQuotesTests, AFullWidthCommaBreaksTheLineOfBuiltInTextsOnly) {
    platform::SystemInfo::setPreferredLanguages({"zh-Hans"});
    QuellaneQuotesCenter quotes;
    quotes.setSelectedCategories({QuoteCategory::productive()});
    quotes.setCustomQuotes({"我的话，不变"});
    auto candidates = quotes.candidates();
    ASSERT_EQ(candidates.size(), 62u);
    EXPECT_EQ(candidates[0], "我的话，不变");
    EXPECT_EQ(candidates[1], "趁头脑清醒\n先做最难的事。");
    // Untranslated texts come through in English.
    EXPECT_EQ(candidates[2], "One tab, one task, one goal.");
}

TEST_F(QuellaneQuotesTests, SettingsAreStoredWholeAndSeenByTheNextCentre) {
    QuellaneQuotesCenter quotes;
    quotes.setCategories({QuoteCategory::love()});
    EXPECT_TRUE(appGroupSuite()->dictionaryRepresentation().empty());

    quotes.setSelectedCategories({QuoteCategory::love(), QuoteCategory::wisdom()});
    EXPECT_EQ(appGroupSuite()->object(kSelectedKey), stringArray({"love", "wisdom"}));
    quotes.updateCustomQuotes([](std::vector<std::string>& list) { list.push_back("Breathe first."); });
    quotes.updateSelectedCategories([](std::vector<QuoteCategory>& list) { list.pop_back(); });
    EXPECT_EQ(appGroupSuite()->object(kCustomKey), stringArray({"Breathe first."}));

    QuellaneQuotesCenter next;
    EXPECT_EQ(next.selectedCategories(), std::vector<QuoteCategory>{QuoteCategory::love()});
    EXPECT_EQ(next.customQuotes(), std::vector<std::string>{"Breathe first."});
    EXPECT_EQ(next.categories(), QuoteCategory::allCases());
    EXPECT_EQ(&QuellaneQuotesCenter::shared(), &QuellaneQuotesCenter::shared());
}
