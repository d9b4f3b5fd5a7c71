#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "catalogues/quotes/QuilmetStrings.hpp"
#include "catalogues/quotes/Quote.hpp"
#include "platform/foundation/SystemInfo.hpp"
#include "support/TestSupport.hpp"

using namespace dorvane;

namespace {
class QuoteCatalogueTests : public testsupport::PlatformTest {
protected:
    void TearDown() override {
        platform::SystemInfo::reset();
        PlatformTest::TearDown();
    }
    // The library's bundle without resources, as when the strings bundle is not shipped.
    static void withoutStringsBundle() {
        platform::Bundle::registerBundle(platform::Bundle(QuilmetStrings::libraryBundleIdentifier(), ""));
    }
};

std::size_t indexOf(const std::vector<Quote::Ref>& all, const Quote::Ref& quote) {
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), quote) - all.begin());
}
}  // namespace

TEST_F(QuoteCatalogueTests, TheFiveListsInTheirFixedOrderAndSizes) {
    const auto all = Quote::quotes();
    ASSERT_EQ(all.size(), 211u);
    const std::vector<std::pair<QuoteCategory, std::size_t>> sizes{{QuoteCategory::wisdom(), 47},
                                                                   {QuoteCategory::inspiration(), 67},
                                                                   {QuoteCategory::productive(), 61},
                                                                   {QuoteCategory::life(), 20},
                                                                   {QuoteCategory::love(), 16}};
    std::size_t from = 0;
    for (const auto& [category, size] : sizes) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            const bool inRange = i >= from && i < from + size;
            EXPECT_EQ(all[i]->categories() == std::vector<QuoteCategory>{category}, inRange)
                << category.rawValue() << " at " << i;
        }
        from += size;
    }
    // One category list is shared by every quote of a list.
    EXPECT_EQ(&all[0]->categories(), &all[46]->categories());
    EXPECT_NE(&all[0]->categories(), &all[47]->categories());
}

TEST_F(QuoteCatalogueTests, TextsArePlainUniqueAndOfTheRightLength) {
    std::set<std::string> seen;
    for (const auto& quote : Quote::quotes()) {
        const auto& text = quote->text();
        EXPECT_GE(text.size(), 8u) << text;
        EXPECT_LE(text.size(), 129u) << text;
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
        EXPECT_EQ(text.find("[app]"), std::string::npos) << text;
        EXPECT_TRUE(seen.insert(text).second) << "repeated: " << text;
    }
    EXPECT_LT(Quote::defaultShortQuote()->text().size(), 30u);
    EXPECT_LT(Quote::defaultSuperShortQuote()->text().size(), 20u);
}

TEST_F(QuoteCatalogueTests, DefaultsAreTheSameObjectsAsTheirPlacesInTheCatalogue) {
    // The short defaults first, so that they are built before the whole catalogue.
    const auto shortQuote = Quote::defaultShortQuote();
    const auto superShort = Quote::defaultSuperShortQuote();
    const auto first = Quote::quotes();
    const auto second = Quote::quotes();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(first, second);  // the same objects, in the same order
    EXPECT_EQ(indexOf(first, Quote::defaultQuote()), 0u);
    EXPECT_EQ(indexOf(first, shortQuote), 47u);
    EXPECT_EQ(indexOf(first, superShort), 48u);
}

TEST_F(QuoteCatalogueTests, CategoriesComeOnlyFromTheirExactRawValues) {
    std::vector<std::string> raw;
    for (const auto& category : QuoteCategory::allCases()) raw.push_back(category.rawValue());
    EXPECT_EQ(raw, (std::vector<std::string>{"wisdom", "inspiration", "productive", "life", "love"}));
    EXPECT_EQ(QuoteCategory::fromRawValue("life"), QuoteCategory::life());
    for (const char* text : {"Life", "", "focus", "life "}) EXPECT_FALSE(QuoteCategory::fromRawValue(text)) << text;
}

TEST_F(QuoteCatalogueTests, TranslationsComeFromTheQuoteTableWithTheTextAsFallback) {
    platform::SystemInfo::setPreferredLanguages({"de-DE"});
    EXPECT_EQ(QuoteCategory::productive().title(), "Produktiv");
    EXPECT_EQ(Quote::defaultSuperShortQuote()->localized(), "Fokus beginnt jetzt.");
    // Untranslated in German: the English table, then the text itself.
    const auto love = Quote::quotes().back();
    EXPECT_EQ(love->localized(), love->text());
    platform::SystemInfo::setPreferredLanguages({"en"});
    EXPECT_EQ(QuoteCategory::productive().title(), "Productive");
    for (const auto& quote : Quote::quotes()) EXPECT_EQ(quote->localized(), quote->text());
}

TEST_F(QuoteCatalogueTests, WithoutTheStringsBundleEveryKeyReadsAsItself) {
    withoutStringsBundle();
    platform::SystemInfo::setPreferredLanguages({"de"});
    EXPECT_FALSE(QuilmetStrings::stringsBundle());
    EXPECT_EQ(QuoteCategory::productive().title(), "productive");
    EXPECT_EQ(Quote::defaultQuote()->localized(), Quote::defaultQuote()->text());
}
